/*
 * Registers the objects of a skin under identifiers and tears them down in a fixed order. The Add
 * methods for named objects wrap each one in a dynamic object that lists its interfaces, enter
 * that in the dictionary of all objects, and note on side lists what must be disconnected or
 * deleted later. MakePersistent and Expose enter the same dynamic object, unowned, in two further
 * dictionaries. Link records tie an identifier to the users of its object, so that RemoveObject
 * can release them first. Disconnect cuts connections but keeps the objects; Clear also empties
 * the dictionaries and deletes what the model owns.
 */
#include "Zephal/SkinEngine/SkinModel.h"

#include "Zephal/CoreUtilities/DestroyAdapter.h"
#include "Zephal/SkinEngine/SkinModelCompanions.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace Zephal
{
namespace SkinEngine
{

namespace
{

using Runtime::InterfaceIds::kICollection;
using Runtime::InterfaceIds::kIConstAction;
using Runtime::InterfaceIds::kIConstCollection;
using Runtime::InterfaceIds::kIRefreshTime;
using Runtime::InterfaceIds::kIValueChangedEventProvider;

// What a value kind registers: its two faces and its info companions.
struct SParamKind
{
    typedef TIConstCaptureParam Const;
    typedef TICaptureParam Writable;
    static constexpr bool kHasDerivedValues = true;
    static bool RegisterInfos(Const& object, const char* id, ISkinDynamicObjectsDictionary& all)
    {
        return RegisterParamInfo(object, id, all);
    }
};

struct SCurveKind
{
    typedef TIConstCaptureCurve Const;
    typedef TICaptureCurve Writable;
    static constexpr bool kHasDerivedValues = false;
    static bool RegisterInfos(Const& object, const char* id, ISkinDynamicObjectsDictionary& all)
    {
        return RegisterCurveInfos(object, id, all);
    }
};

struct SSurfaceKind
{
    typedef TIConstCaptureSurface Const;
    typedef TICaptureSurface Writable;
    static constexpr bool kHasDerivedValues = false;
    static bool RegisterInfos(Const& object, const char* id, ISkinDynamicObjectsDictionary& all)
    {
        return RegisterSurfaceInfos(object, id, all);
    }
};

struct SStringKind
{
    typedef TIConstCaptureString Const;
    typedef TICaptureString Writable;
    static constexpr bool kHasDerivedValues = false;
    // Strings have no info companions.
    static bool RegisterInfos(Const&, const char*, ISkinDynamicObjectsDictionary&) { return true; }
};

// The extra list of an accepted type.
enum EList
{
    kNoList,
    kDisconnectList,
    kProxyList
};

const int kDerivedBits =
    ISkinModelExposure::kDefaultUsed | ISkinModelExposure::kMinUsed | ISkinModelExposure::kMaxUsed;

// The dynamic object of a model object offers at most a handful of interfaces: its table is
// sized for them (53 buckets) rather than for a hundred, which in a model of thousands of
// parameters is most of what each one costs.
const uint32_t kObjectFaces = 16;

} // namespace

// ---------------------------------------------------------------------------------------------
// CSkinModel

CSkinModel::CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
                       Core::IMessageLog* log)
    : m_FallbackAction(nullptr, false), m_TimerProvider(timerProvider),
      m_ThreadInvoker(threadInvoker), m_PersistentObjects(nullptr), m_ExposedObjects(nullptr),
      m_AllObjects(log), m_ChangeListener(this, &CSkinModel::OnPersistentObjectChanged),
      m_NotifyListener(this, &CSkinModel::OnPersistentObjectNotify), m_Enabled(false)
{
    // One placeholder info serves the param and each axis of the curve and the surface. The
    // descriptions are set on the fallbacks' own infos, so scratch keeps its "?" texts.
    DataModel::Objects::CParamInfo scratch(DataModel::Objects::IConstParamInfo::kReal, 0.0f, 0.0f,
                                           0.0f, "?", "?", nullptr);

    m_FallbackParam.GetInfo() = scratch;
    m_FallbackParam.GetInfo().SetDescription("Parameter not found");

    DataModel::Objects::CCurveInfo& curveInfo = m_FallbackCurve.GetInfo();
    curveInfo.SetName("?");
    curveInfo.SetDescription("Curve not found");
    curveInfo.SetXInfo(scratch);
    curveInfo.SetYInfo(scratch);

    DataModel::Objects::CSurfaceInfo& surfaceInfo = m_FallbackSurface.GetInfo();
    surfaceInfo.SetName("?");
    surfaceInfo.SetDescription("Surface not found");
    surfaceInfo.SetXInfo(scratch);
    surfaceInfo.SetYInfo(scratch);
    surfaceInfo.SetZInfo(scratch);

    m_FallbackString.GetInfo().SetName("?");
    m_FallbackString.GetInfo().SetDescription("String not found");
    m_FallbackString.SetValue("?");

    m_FallbackAction.GetActionInfo().SetName("?");
    m_FallbackAction.GetActionInfo().SetDescription("Action not found");
}

// Disconnect runs first while the link records and held values are still there. Clear runs it
// again, which catches whatever a called object added to the lists in the meantime.
CSkinModel::~CSkinModel()
{
    Disconnect();
    Clear();
}

const char* CSkinModel::GetName() const
{
    return m_Name.GetString();
}

void CSkinModel::SetName(const char* name)
{
    m_Name = name;
}

// The fallbacks are members handed out by non-const reference: one shared object per kind, valid
// as long as the model, and a write to it shows for everyone who holds it.
DataModel::Objects::CCaptureParam& CSkinModel::GetFallbackParam()
{
    return m_FallbackParam;
}

DataModel::Objects::CCaptureCurve& CSkinModel::GetFallbackCurve()
{
    return m_FallbackCurve;
}

DataModel::Objects::CCaptureString& CSkinModel::GetFallbackString()
{
    return m_FallbackString;
}

DataModel::Objects::CCaptureSurface& CSkinModel::GetFallbackSurface()
{
    return m_FallbackSurface;
}

DataModel::Objects::CAction& CSkinModel::GetFallbackAction()
{
    return m_FallbackAction;
}

System::ITimerProvider* CSkinModel::GetTimerProvider() const
{
    return m_TimerProvider;
}

System::IThreadInvoker* CSkinModel::GetThreadInvoker() const
{
    return m_ThreadInvoker;
}

// The registration of every value kind. List says which extra list the accepted type goes on.
template <class Kind, class Accepted>
bool CSkinModel::AddValueObject(const char* id, Accepted* object, int mask, int ownership)
{
    if (object == nullptr)
    {
        return false;
    }
    // Chosen at compile time, and the first match wins. A type with a refresh time goes on no list
    // even if it can also be disconnected; one that is both disconnectable and a proxy goes on the
    // disconnect list only.
    constexpr EList list = std::is_base_of<Core::IRefreshTime, Accepted>::value  ? kNoList
                           : std::is_base_of<Core::IDisconnect, Accepted>::value ? kDisconnectList
                           : std::is_base_of<DataModel::IProxyValueUpdate, Accepted>::value
                               ? kProxyList
                               : kNoList;
    typedef typename Kind::Const Const;
    typedef typename Kind::Writable Writable;
    Const* constFace = object;

    // A null identifier is refused like a taken one.
    bool registered = id != nullptr;
    // registered tells whether the identifier may be used further, result is the answer to the
    // caller. Without kUsed the object itself is not entered, yet its infos still can be.
    bool result = registered;
    if (registered && (mask & ISkinModelExposure::kUsed) != 0)
    {
        Runtime::CDynamicObject* dynamicObject = new Runtime::CDynamicObject(kObjectFaces);
        dynamicObject->AddInterface(static_cast<Core::IValueChangedEventProvider*>(object),
                                    kIValueChangedEventProvider);
        dynamicObject->AddInterface(constFace, TDynamicObjectKind<Const>::GetInterfaceId());
        if constexpr (std::is_base_of<Writable, Accepted>::value)
        {
            dynamicObject->AddInterface(static_cast<Writable*>(object),
                                        TDynamicObjectKind<Writable>::GetInterfaceId());
        }
        if constexpr (std::is_base_of<Core::IRefreshTime, Accepted>::value)
        {
            dynamicObject->AddInterface(static_cast<Core::IRefreshTime*>(object), kIRefreshTime);
        }
        // The 1 hands the dynamic object to the dictionary; nothing here touches it afterwards,
        // even when the identifier is refused.
        registered = m_AllObjects.Add(id, dynamicObject, 1);
        result = registered;
    }
    if (registered && (mask & ISkinModelExposure::kInfoUsed) != 0)
    {
        result = Kind::RegisterInfos(*constFace, id, m_AllObjects);
    }
    // Ownership passes whatever result says: after a refused identifier the caller must still not
    // delete the object. With mask 0 it is destroyed before the return, so it must not be used
    // afterwards, although the answer is true for a non-null identifier.
    if (ownership == 1)
    {
        if (mask == 0)
        {
            // Nothing refers to it.
            delete object;
            return result;
        }
        // Owned before the derived values are registered, so that anything they give the model to
        // own lies ahead of this object and is deleted before it.
        Own(new CoreUtilities::TDestroyAdapter<Accepted>(object));
    }
    if constexpr (Kind::kHasDerivedValues)
    {
        if (result && (mask & kDerivedBits) != 0)
        {
            // Tests for this exact type, not for a writable base: writable wrappers and proxies
            // take the const path.
            if constexpr (std::is_same<Accepted, DataModel::Objects::CCaptureParam>::value)
            {
                result = RegisterWritableDerivedValues(*this, id, *object, mask);
            }
            else
            {
                result = RegisterDerivedValues(*this, id, *constFace, mask);
            }
        }
    }
    if constexpr (list == kDisconnectList)
    {
        // An owned wrapper is disconnected before anything is destroyed, registered or not.
        if (mask != 0 && (result || ownership == 1))
        {
            // An unowned object gets here only when result is true; a refused one stays wholly
            // with the caller, who may destroy it at any time.
            m_DisconnectList.push_back(object);
        }
    }
    else if constexpr (list == kProxyList)
    {
        if (mask != 0 && result)
        {
            m_ProxyList.push_back(object);
        }
    }
    return result;
}

// Takes dynamicObject in every case, to the dictionary or to deletion, because the callers build
// it before object and id are checked. With ownership 1 object becomes the model's even when the
// identifier is refused. disconnect is the same object seen as IDisconnect, or null to keep it off
// the disconnect list.
template <class Accepted>
bool CSkinModel::AddOtherObject(const char* id, Accepted* object, int ownership,
                                Runtime::CDynamicObject* dynamicObject,
                                Core::IDisconnect* disconnect)
{
    if (object == nullptr)
    {
        delete dynamicObject;
        return false;
    }
    bool result = false;
    if (id != nullptr)
    {
        result = m_AllObjects.Add(id, dynamicObject, 1);
    }
    else
    {
        delete dynamicObject;
    }
    if (ownership == 1)
    {
        Own(new CoreUtilities::TDestroyAdapter<Accepted>(object));
    }
    if (disconnect != nullptr && (result || ownership == 1))
    {
        m_DisconnectList.push_back(disconnect);
    }
    return result;
}

// The overloads matter for their parameter types: list, faces and derived values follow from the
// declared type of the pointer, not from the run-time type. A wrapper passed through a plain base
// pointer is registered by the rules of that base.
bool CSkinModel::AddParam(const char* id, DataModel::Objects::CCaptureParam* object, int mask,
                          int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

bool CSkinModel::AddParam(const char* id, TICaptureParamWrapper* object, int mask, int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

bool CSkinModel::AddParam(const char* id, TICaptureParamProxy* object, int mask, int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

bool CSkinModel::AddParam(const char* id, TICaptureParamTimerProxy* object, int mask, int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstParam(const char* id, TIConstCaptureParam* object, int mask, int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstParam(const char* id, TIConstCaptureParamWrapper* object, int mask,
                               int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstParam(const char* id, TIConstCaptureParamProxy* object, int mask,
                               int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstParam(const char* id, TIConstCaptureParamTimerProxy* object, int mask,
                               int ownership)
{
    return AddValueObject<SParamKind>(id, object, mask, ownership);
}

// For curves the derived bits of mask register nothing, but they still make the mask non-zero, so
// an owned object is kept rather than deleted at once. Strings and surfaces behave the same way.
bool CSkinModel::AddCurve(const char* id, TICaptureCurve* object, int mask, int ownership)
{
    return AddValueObject<SCurveKind>(id, object, mask, ownership);
}

bool CSkinModel::AddCurve(const char* id, TICaptureCurveProxy* object, int mask, int ownership)
{
    return AddValueObject<SCurveKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstCurve(const char* id, TIConstCaptureCurve* object, int mask, int ownership)
{
    return AddValueObject<SCurveKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstCurve(const char* id, TIConstCaptureCurveWrapper* object, int mask,
                               int ownership)
{
    return AddValueObject<SCurveKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstCurve(const char* id, TIConstCaptureCurveProxy* object, int mask,
                               int ownership)
{
    return AddValueObject<SCurveKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstCurve(const char* id, TIConstCaptureCurveTimerProxy* object, int mask,
                               int ownership)
{
    return AddValueObject<SCurveKind>(id, object, mask, ownership);
}

// kInfoUsed alone enters nothing for a string, yet the call answers true for a non-null
// identifier, because SStringKind reports success.
bool CSkinModel::AddString(const char* id, TICaptureString* object, int mask, int ownership)
{
    return AddValueObject<SStringKind>(id, object, mask, ownership);
}

bool CSkinModel::AddString(const char* id, TICaptureStringWrapper* object, int mask, int ownership)
{
    return AddValueObject<SStringKind>(id, object, mask, ownership);
}

bool CSkinModel::AddString(const char* id, TICaptureStringProxy* object, int mask, int ownership)
{
    return AddValueObject<SStringKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstString(const char* id, TIConstCaptureString* object, int mask,
                                int ownership)
{
    return AddValueObject<SStringKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstString(const char* id, TIConstCaptureStringWrapper* object, int mask,
                                int ownership)
{
    return AddValueObject<SStringKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstString(const char* id, TIConstCaptureStringProxy* object, int mask,
                                int ownership)
{
    return AddValueObject<SStringKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstString(const char* id, TIConstCaptureStringTimerProxy* object, int mask,
                                int ownership)
{
    return AddValueObject<SStringKind>(id, object, mask, ownership);
}

bool CSkinModel::AddSurface(const char* id, TICaptureSurfaceProxy* object, int mask, int ownership)
{
    return AddValueObject<SSurfaceKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstSurface(const char* id, TIConstCaptureSurface* object, int mask,
                                 int ownership)
{
    return AddValueObject<SSurfaceKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstSurface(const char* id, TIConstCaptureSurfaceWrapper* object, int mask,
                                 int ownership)
{
    return AddValueObject<SSurfaceKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstSurface(const char* id, TIConstCaptureSurfaceProxy* object, int mask,
                                 int ownership)
{
    return AddValueObject<SSurfaceKind>(id, object, mask, ownership);
}

bool CSkinModel::AddConstSurface(const char* id, TIConstCaptureSurfaceTimerProxy* object, int mask,
                                 int ownership)
{
    return AddValueObject<SSurfaceKind>(id, object, mask, ownership);
}

// Passes no IDisconnect, so an action does not go on the disconnect list, even when owned.
bool CSkinModel::AddAction(const char* id, DataModel::Objects::IConstAction* object, int ownership)
{
    Runtime::CDynamicObject* dynamicObject = new Runtime::CDynamicObject(kObjectFaces);
    dynamicObject->AddInterface(object, kIConstAction);
    return AddOtherObject(id, object, ownership, dynamicObject, nullptr);
}

// kICollection is not offered, so FindChangeEvent finds no count event through this entry: the
// collection can be made persistent, but its changes are not reported.
bool CSkinModel::AddConstCollection(const char* id, DataModel::IConstCollection* object,
                                    int ownership)
{
    Runtime::CDynamicObject* dynamicObject = new Runtime::CDynamicObject(kObjectFaces);
    dynamicObject->AddInterface(object, kIConstCollection);
    return AddOtherObject(id, object, ownership, dynamicObject, object);
}

bool CSkinModel::AddCollection(const char* id, DataModel::ICollection* object, int ownership)
{
    Runtime::CDynamicObject* dynamicObject = new Runtime::CDynamicObject(kObjectFaces);
    dynamicObject->AddInterface(static_cast<DataModel::IConstCollection*>(object),
                                kIConstCollection);
    dynamicObject->AddInterface(object, kICollection);
    return AddOtherObject(id, object, ownership, dynamicObject, object);
}

// A pausable has no identifier, so RemoveObject cannot reach it; it stays listed until Disconnect,
// which runs this list after the whole disconnect list. An unowned one must live that long.
void CSkinModel::AddPausable(DataModel::IDisconnectAndPause* object, int ownership)
{
    if (object == nullptr)
    {
        return;
    }
    m_PauseList.push_back(object);
    if (ownership == 1)
    {
        Own(new CoreUtilities::TDestroyAdapter<DataModel::IDisconnectAndPause>(object));
    }
}

void CSkinModel::AddDisconnectable(Core::IDisconnect* object, int ownership)
{
    if (object == nullptr)
    {
        return;
    }
    m_DisconnectList.push_back(object);
    if (ownership == 1)
    {
        Own(new CoreUtilities::TDestroyAdapter<Core::IDisconnect>(object));
    }
}

void CSkinModel::Own(Core::IDestroy* object)
{
    if (object != nullptr)
    {
        // Newest first: after owning A, B and C the list reads C, B, A, and Clear deletes in that
        // order, so an object goes before the older ones it may refer to.
        m_OwnedList.push_front(object);
    }
}

CSkinModelExposure& CSkinModel::GetExposure()
{
    return m_Exposure;
}

// The value event is tried first, then the count event of a writable collection. Null is a normal
// answer, for example for an action, which is registered with neither face; callers then skip the
// listeners.
Core::IEventProvider* CSkinModel::FindChangeEvent(Runtime::IDynamicObject& object)
{
    if (Core::IValueChangedEventProvider* value =
            Runtime::GetObjectAs<Core::IValueChangedEventProvider>(object,
                                                                   kIValueChangedEventProvider))
    {
        return &value->GetValueChangedEvent();
    }
    if (DataModel::ICollection* collection =
            Runtime::GetObjectAs<DataModel::ICollection>(object, kICollection))
    {
        return &collection->GetCountChangedEvent();
    }
    return nullptr;
}

// False for an unknown identifier and for one that is already persistent, which also keeps the
// listeners from being added twice. The 0 leaves the dynamic object with m_AllObjects.
bool CSkinModel::MakePersistent(const char* id, bool notify)
{
    Runtime::IDynamicObject* object = m_AllObjects.Find(id);
    if (object == nullptr || !m_PersistentObjects.Add(id, object, 0))
    {
        return false;
    }
    // An item made after the state was applied takes what the state held for it, before its
    // changes are heard (a restored value is no edit of the user).
    if (!m_UnmadeIds.empty() && m_UnmadeIds.erase(id) > 0)
    {
        RestoreUnmadeValues(id);
    }
    Core::IEventProvider* changeEvent = FindChangeEvent(*object);
    if (changeEvent == nullptr)
    {
        return true;
    }
    changeEvent->AddListener(m_ChangeListener);
    if (notify)
    {
        changeEvent->AddListener(m_NotifyListener);
    }
    return true;
}

// No listener is added. Like MakePersistent it borrows the dynamic object, so the entry must leave
// before m_AllObjects frees it.
bool CSkinModel::Expose(const char* id)
{
    Runtime::IDynamicObject* object = m_AllObjects.Find(id);
    return object != nullptr && m_ExposedObjects.Add(id, object, 0);
}

const CDynamicObjectsDictionary& CSkinModel::GetExposedObjects() const
{
    return m_ExposedObjects;
}

CDynamicObjectsDictionary& CSkinModel::GetExposedObjects()
{
    return m_ExposedObjects;
}

const CDynamicObjectsDictionary& CSkinModel::GetPersistentObjects() const
{
    return m_PersistentObjects;
}

CDynamicObjectsDictionary& CSkinModel::GetPersistentObjects()
{
    return m_PersistentObjects;
}

const CDynamicObjectsDictionary& CSkinModel::GetAllObjects() const
{
    return m_AllObjects;
}

CDynamicObjectsDictionary& CSkinModel::GetAllObjects()
{
    return m_AllObjects;
}

// Releases the users of the object, stops listening to it, then drops the identifier from the
// three dictionaries. The model object itself is not deleted here: when owned, it stays on
// m_OwnedList until Clear.
void CSkinModel::RemoveObject(const char* id)
{
    if (id == nullptr)
    {
        return;
    }
    // The identifier may be a dictionary's own key, which the first removal frees.
    const Core::CCharString key(id);
    // Linkers that hold the object let go of it before it can be destroyed. One at a time, the
    // record looked up afresh each time: a linker's Disconnect may delete items (a FOREACH that
    // loses its source) whose own records ForgetObjectLinks drops meanwhile.
    for (;;)
    {
        auto chain = m_ObjectLinksById.find(key.GetString());
        if (chain == m_ObjectLinksById.end())
        {
            break;
        }
        Core::IDisconnect* linker = chain->second.first->linker;
        // The record goes before the call, with the linker saved in a local. The call may come
        // back into this model, and the loop must find the record gone or it would run the same
        // linker again.
        DropObjectLink(chain->second.first);
        linker->Disconnect();
    }
    if (Runtime::IDynamicObject* object = m_AllObjects.Find(key.GetString()))
    {
        if (Core::IEventProvider* changeEvent = FindChangeEvent(*object))
        {
            changeEvent->RemoveListener(&m_ChangeListener);
            changeEvent->RemoveListener(&m_NotifyListener);
        }
    }
    // The two borrowing dictionaries go first, because m_AllObjects owns the dynamic object they
    // point to.
    m_ExposedObjects.Remove(key.GetString());
    m_PersistentObjects.Remove(key.GetString());
    m_AllObjects.Remove(key.GetString());
}

Core::IEventProvider& CSkinModel::GetPersistentObjectChangedEvent()
{
    return m_PersistentObjectChangedEvent;
}

Core::IEventProvider& CSkinModel::GetPersistentObjectNotifyEvent()
{
    return m_PersistentObjectNotifyEvent;
}

// Leaves the dictionary entries and the owned objects in place. It may run more than once: the
// lists are emptied each time, and a disabled model fires no second enable event.
void CSkinModel::Disconnect()
{
    Enable(false);
    {
        // The inner scope ends the iterator before the Disconnect calls below, which may change
        // the dictionary.
        std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(
            m_PersistentObjects.NewIterator());
        for (objects->First(); !objects->IsDone(); objects->Next())
        {
            if (Core::IEventProvider* changeEvent = FindChangeEvent(objects->Get()))
            {
                changeEvent->RemoveListener(&m_ChangeListener);
                changeEvent->RemoveListener(&m_NotifyListener);
            }
        }
    }
    // Taken off the model first: a Disconnect that calls back into the model finds the lists
    // already empty.
    std::vector<Core::IDisconnect*> disconnectList;
    std::vector<DataModel::IDisconnectAndPause*> pauseList;
    disconnectList.swap(m_DisconnectList);
    pauseList.swap(m_PauseList);
    m_ProxyList.clear();
    // Runs in order of registration, oldest first, the opposite of the deletion in Clear.
    for (Core::IDisconnect* object : disconnectList)
    {
        object->Disconnect();
    }
    for (DataModel::IDisconnectAndPause* object : pauseList)
    {
        object->Disconnect();
    }
}

// Notes that linker uses the object named id on behalf of the model owner. Each record hangs in
// two doubly linked chains, one per identifier for RemoveObject and one per owner for
// ForgetObjectLinks, so either can drop it without searching the other chain.
void CSkinModel::AddObjectLink(const char* id, Core::IDisconnect* linker, const ISkinModel* owner)
{
    if (id == nullptr || linker == nullptr)
    {
        return;
    }
    m_ObjectLinks.emplace_back();
    SObjectLink& link = m_ObjectLinks.back();
    link.id = id;
    link.linker = linker;
    link.owner = owner;
    // The chains hold raw pointers to the record, so records must keep their address; self lets
    // DropObjectLink erase this one directly.
    link.self = std::prev(m_ObjectLinks.end());
    SObjectLinkChain& ofId = m_ObjectLinksById[link.id];
    // Appended at the end. With A already in the chain, B gets A as prevOfId, and A's nextOfId and
    // the chain's last become B. In an empty chain last is null, so first is set instead.
    link.prevOfId = ofId.last;
    (ofId.last != nullptr ? ofId.last->nextOfId : ofId.first) = &link;
    ofId.last = &link;
    SObjectLinkChain& ofOwner = m_ObjectLinksByOwner[owner];
    link.prevOfOwner = ofOwner.last;
    (ofOwner.last != nullptr ? ofOwner.last->nextOfOwner : ofOwner.first) = &link;
    ofOwner.last = &link;
}

// Unlinks the record from both chains and frees it, without calling the linker. Where a neighbour
// is missing, the chain's own first or last is updated: in A, B, C dropping A makes B first, and
// dropping B joins A and C.
void CSkinModel::DropObjectLink(SObjectLink* link)
{
    auto ofId = m_ObjectLinksById.find(link->id);
    (link->prevOfId != nullptr ? link->prevOfId->nextOfId : ofId->second.first) = link->nextOfId;
    (link->nextOfId != nullptr ? link->nextOfId->prevOfId : ofId->second.last) = link->prevOfId;
    // An emptied chain leaves the map, so a chain that is found has a first record. The loops in
    // RemoveObject and ForgetObjectLinks end on this and use first unchecked.
    if (ofId->second.first == nullptr)
    {
        m_ObjectLinksById.erase(ofId);
    }
    auto ofOwner = m_ObjectLinksByOwner.find(link->owner);
    (link->prevOfOwner != nullptr ? link->prevOfOwner->nextOfOwner : ofOwner->second.first) =
        link->nextOfOwner;
    (link->nextOfOwner != nullptr ? link->nextOfOwner->prevOfOwner : ofOwner->second.last) =
        link->prevOfOwner;
    if (ofOwner->second.first == nullptr)
    {
        m_ObjectLinksByOwner.erase(ofOwner);
    }
    // Comes last, because the id and owner of the record are read above and the record is gone
    // after this.
    m_ObjectLinks.erase(link->self);
}

// The linkers are not called. CSkinCollectionItem uses this when an item leaves its parent. owner
// serves only as a key and is not dereferenced, so its address is all that counts.
void CSkinModel::ForgetObjectLinks(const ISkinModel* owner)
{
    for (;;)
    {
        auto chain = m_ObjectLinksByOwner.find(owner);
        if (chain == m_ObjectLinksByOwner.end())
        {
            break;
        }
        DropObjectLink(chain->second.first);
    }
}

void CSkinModel::Clear()
{
    // The records go without a call to their linkers, and before Disconnect, so that a
    // RemoveObject reached from there finds none to run. The two maps point into m_ObjectLinks and
    // are emptied before it.
    m_ObjectLinksById.clear();
    m_ObjectLinksByOwner.clear();
    m_ObjectLinks.clear();
    m_HeldCounts.clear();
    m_HeldValues.Clear();
    m_UnmadeValues.Clear();
    m_UnmadeIds.clear();
    Disconnect();
    // Borrowers first, owner last, as in RemoveObject. All three are emptied before the objects
    // are deleted, so that no entry is left pointing to a deleted object.
    m_ExposedObjects.Clear();
    m_PersistentObjects.Clear();
    m_AllObjects.Clear();
    std::deque<Core::IDestroy*> owned;
    // Swapped out so that a destructor that reaches Own cannot alter the deque being walked.
    owned.swap(m_OwnedList);
    for (Core::IDestroy* object : owned)
    {
        delete object;
    }
}

bool CSkinModel::IsEnabled() const
{
    return m_Enabled;
}

// The flag is set before the event, so a listener that asks IsEnabled gets the new state. Setting
// the same state again is silent.
void CSkinModel::Enable(bool enable)
{
    if (enable == m_Enabled)
    {
        return;
    }
    m_Enabled = enable;
    m_EnabledChangedEvent.Notify();
}

Core::IEventProvider& CSkinModel::GetEnableChangedEvent()
{
    return m_EnabledChangedEvent;
}

Core::IMessageLog* CSkinModel::SetMessageLog(Core::IMessageLog* log)
{
    return m_AllObjects.SetMessageLog(log);
}

// Relays the change without saying which object it came from; the event carries no argument.
// Objects made persistent with notify raise the other event as well.
void CSkinModel::OnPersistentObjectChanged()
{
    m_PersistentObjectChangedEvent.Notify();
}

void CSkinModel::OnPersistentObjectNotify()
{
    m_PersistentObjectNotifyEvent.Notify();
}

} // namespace SkinEngine
} // namespace Zephal
