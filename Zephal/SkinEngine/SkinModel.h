#pragma once
// The skin model: the live model behind a skin or model file. Parameters, curves, surfaces,
// strings, actions and collections (and the companions made from them) are registered under
// string identifiers, and widgets, links and formulas find them again by identifier.
//
// Registration. Each value object is offered to the overload of its kind (AddParam,
// AddConstParam, AddCurve, ... below, one overload per accepted type) with an exposure mask
// (ISkinModelExposure: 1 the object, 2 its info companions, 4/8/16 its ".default", ".min",
// ".max" companions, params only) and an ownership flag:
// - with bit 1 the object is entered in the all-objects dictionary as a dynamic object that
//   offers the object's faces (value-changed, read-only, writable where the accepted type is,
//   refresh time for timer proxies); an identifier already taken makes the call answer false
//   (and logs the duplicate error in the model's message log) and no companion is made;
// - with ownership 1 the model owns the object (also when its identifier was refused), unless
//   the mask is 0: then the object is deleted at once and nothing is registered;
// - wrappers (IDisconnect) go on the disconnect list and proxies (IProxyValueUpdate) on the
//   proxy list when the registration succeeded; an owned wrapper whose registration failed is
//   put on the disconnect list all the same, so that Disconnect reaches everything the model
//   will destroy. Timer proxies go on no list.
// Actions and collections take no mask (they are registered with mask 7, without companions).
//
// Lifetime. Disconnect switches the model off and cuts every link, wrapper and collection
// loose (pause and disconnect lists); Clear disconnects, empties the three dictionaries and
// then deletes the owned objects newest first (an object handed over later goes earlier, so
// companions and property parameters go before the objects they follow). The five fallback
// objects (name "?", descriptions "Parameter not found" and the like) live as long as the
// model.
//
// Persistence. MakePersistent follows the object's value (or item count) and fires the
// persistent-object-changed event, and with notify also the persistent-object-notify event, on
// every change; an object of an item made after a state was applied first takes what that state
// held for it (see ApplyState). Serialize writes the persistent values as the object "state"
// (CState); DeSerialize reads such a state and applies it (nothing is applied when the read
// fails). The saved state and everything a restore does are defined in SkinModelState.cpp, the
// objects, links and exposure in SkinModel.cpp.
//
// Ownership: the timer provider, the thread invoker and the message log are not owned. Objects
// on the pause, disconnect and proxy lists are not owned by the lists.
//
// Threads: a model is used on one thread, the one that builds it and whose timer provider and
// thread invoker it was given. No operation takes a lock; values reach another model's thread
// only through cross-thread proxies (on the proxy list).

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Destroy.h"
#include "Zephal/Core/Disconnect.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/MessageLog.h"
#include "Zephal/DataModel/CaptureObjectWrapper.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureObjectProxy.h"
#include "Zephal/DataModel/Objects/CaptureObjectTimerProxy.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/DataModel/Objects/DisconnectAndPause.h"
#include "Zephal/DataModel/Objects/ProxyValueUpdate.h"
#include "Zephal/Serialization/SerializableNamedValue.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/SkinEngine/ConstCollection.h"
#include "Zephal/SkinEngine/DynamicObjectsDictionary.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"
#include "Zephal/System/ThreadInvoker.h"
#include "Zephal/System/TimerProvider.h"

#include <deque>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

// The accepted types of the registration overloads.
typedef DataModel::TICaptureObjectWrapper<float, DataModel::Objects::IConstParamInfo>
    TICaptureParamWrapper;
typedef DataModel::TICaptureObjectProxy<TIConstCaptureParam, TICaptureParam> TICaptureParamProxy;
typedef DataModel::TICaptureObjectTimerProxy<TIConstCaptureParam> TICaptureParamTimerProxy;
typedef DataModel::TIConstCaptureObjectWrapper<float, DataModel::Objects::IConstParamInfo>
    TIConstCaptureParamWrapper;
typedef DataModel::TIConstCaptureObjectProxy<TIConstCaptureParam> TIConstCaptureParamProxy;
typedef DataModel::TIConstCaptureObjectTimerProxy<TIConstCaptureParam>
    TIConstCaptureParamTimerProxy;

typedef DataModel::TICaptureObjectProxy<TIConstCaptureCurve, TICaptureCurve> TICaptureCurveProxy;
typedef DataModel::TIConstCaptureObjectWrapper<const Math::IFunction&,
                                               DataModel::Objects::IConstCurveInfo>
    TIConstCaptureCurveWrapper;
typedef DataModel::TIConstCaptureObjectProxy<TIConstCaptureCurve> TIConstCaptureCurveProxy;
typedef DataModel::TIConstCaptureObjectTimerProxy<TIConstCaptureCurve>
    TIConstCaptureCurveTimerProxy;

typedef DataModel::TICaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>
    TICaptureStringWrapper;
typedef DataModel::TICaptureObjectProxy<TIConstCaptureString, TICaptureString> TICaptureStringProxy;
typedef DataModel::TIConstCaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>
    TIConstCaptureStringWrapper;
typedef DataModel::TIConstCaptureObjectProxy<TIConstCaptureString> TIConstCaptureStringProxy;
typedef DataModel::TIConstCaptureObjectTimerProxy<TIConstCaptureString>
    TIConstCaptureStringTimerProxy;

typedef DataModel::TICaptureObjectProxy<TIConstCaptureSurface, TICaptureSurface>
    TICaptureSurfaceProxy;
typedef DataModel::TIConstCaptureObjectWrapper<const Math::IBinaryFunction&,
                                               DataModel::Objects::IConstSurfaceInfo>
    TIConstCaptureSurfaceWrapper;
typedef DataModel::TIConstCaptureObjectProxy<TIConstCaptureSurface> TIConstCaptureSurfaceProxy;
typedef DataModel::TIConstCaptureObjectTimerProxy<TIConstCaptureSurface>
    TIConstCaptureSurfaceTimerProxy;

class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
{
public:
    // Empty when none.
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;

    virtual TICaptureParam& GetFallbackParam() = 0;
    virtual TICaptureCurve& GetFallbackCurve() = 0;
    virtual TICaptureString& GetFallbackString() = 0;
    virtual TICaptureSurface& GetFallbackSurface() = 0;
    virtual DataModel::Objects::IAction& GetFallbackAction() = 0;

    virtual System::ITimerProvider* GetTimerProvider() const = 0;
    virtual System::IThreadInvoker* GetThreadInvoker() const = 0;

    // Writable params. A CCaptureParam gets writable ".default", ".min", ".max" companions
    // (they write its info); every other param read-only ones.
    virtual bool AddParam(const char* id, DataModel::Objects::CCaptureParam* object, int mask,
                          int ownership) = 0;
    virtual bool AddParam(const char* id, TICaptureParamWrapper* object, int mask,
                          int ownership) = 0;
    virtual bool AddParam(const char* id, TICaptureParamProxy* object, int mask, int ownership) = 0;
    virtual bool AddParam(const char* id, TICaptureParamTimerProxy* object, int mask,
                          int ownership) = 0;
    // Read-only params.
    virtual bool AddConstParam(const char* id, TIConstCaptureParam* object, int mask,
                               int ownership) = 0;
    virtual bool AddConstParam(const char* id, TIConstCaptureParamWrapper* object, int mask,
                               int ownership) = 0;
    virtual bool AddConstParam(const char* id, TIConstCaptureParamProxy* object, int mask,
                               int ownership) = 0;
    virtual bool AddConstParam(const char* id, TIConstCaptureParamTimerProxy* object, int mask,
                               int ownership) = 0;
    // Curves.
    virtual bool AddCurve(const char* id, TICaptureCurve* object, int mask, int ownership) = 0;
    virtual bool AddCurve(const char* id, TICaptureCurveProxy* object, int mask, int ownership) = 0;
    virtual bool AddConstCurve(const char* id, TIConstCaptureCurve* object, int mask,
                               int ownership) = 0;
    virtual bool AddConstCurve(const char* id, TIConstCaptureCurveWrapper* object, int mask,
                               int ownership) = 0;
    virtual bool AddConstCurve(const char* id, TIConstCaptureCurveProxy* object, int mask,
                               int ownership) = 0;
    virtual bool AddConstCurve(const char* id, TIConstCaptureCurveTimerProxy* object, int mask,
                               int ownership) = 0;
    // Strings (no companions).
    virtual bool AddString(const char* id, TICaptureString* object, int mask, int ownership) = 0;
    virtual bool AddString(const char* id, TICaptureStringWrapper* object, int mask,
                           int ownership) = 0;
    virtual bool AddString(const char* id, TICaptureStringProxy* object, int mask,
                           int ownership) = 0;
    virtual bool AddConstString(const char* id, TIConstCaptureString* object, int mask,
                                int ownership) = 0;
    virtual bool AddConstString(const char* id, TIConstCaptureStringWrapper* object, int mask,
                                int ownership) = 0;
    virtual bool AddConstString(const char* id, TIConstCaptureStringProxy* object, int mask,
                                int ownership) = 0;
    virtual bool AddConstString(const char* id, TIConstCaptureStringTimerProxy* object, int mask,
                                int ownership) = 0;
    // Surfaces.
    virtual bool AddSurface(const char* id, TICaptureSurfaceProxy* object, int mask,
                            int ownership) = 0;
    virtual bool AddConstSurface(const char* id, TIConstCaptureSurface* object, int mask,
                                 int ownership) = 0;
    virtual bool AddConstSurface(const char* id, TIConstCaptureSurfaceWrapper* object, int mask,
                                 int ownership) = 0;
    virtual bool AddConstSurface(const char* id, TIConstCaptureSurfaceProxy* object, int mask,
                                 int ownership) = 0;
    virtual bool AddConstSurface(const char* id, TIConstCaptureSurfaceTimerProxy* object, int mask,
                                 int ownership) = 0;
    // Actions and collections (mask 7, no companions; collections go on the disconnect list).
    virtual bool AddAction(const char* id, DataModel::Objects::IConstAction* object,
                           int ownership) = 0;
    virtual bool AddConstCollection(const char* id, DataModel::IConstCollection* object,
                                    int ownership) = 0;
    virtual bool AddCollection(const char* id, DataModel::ICollection* object, int ownership) = 0;

    // Appends to the pause (links, animations), respectively disconnect list; with ownership 1
    // the model also owns the object. Null is ignored.
    virtual void AddPausable(DataModel::IDisconnectAndPause* object, int ownership) = 0;
    virtual void AddDisconnectable(Core::IDisconnect* object, int ownership) = 0;
    // The model owns the object from now on (deleted by Clear, before the objects owned
    // earlier). Null is ignored.
    virtual void Own(Core::IDestroy* object) = 0;

    virtual ISkinModelExposure& GetExposure() = 0;

    // Makes a registered object persistent; false when it is not registered or already
    // persistent.
    virtual bool MakePersistent(const char* id, bool notify) = 0;
    // Exposes a registered object; false when it is not registered or already exposed.
    virtual bool Expose(const char* id) = 0;

    virtual const ISkinDynamicObjectsDictionary& GetExposedObjects() const = 0;
    virtual ISkinDynamicObjectsDictionary& GetExposedObjects() = 0;
    virtual const ISkinDynamicObjectsDictionary& GetPersistentObjects() const = 0;
    virtual ISkinDynamicObjectsDictionary& GetPersistentObjects() = 0;
    virtual const ISkinDynamicObjectsDictionary& GetAllObjects() const = 0;
    virtual ISkinDynamicObjectsDictionary& GetAllObjects() = 0;

    // Unregisters the identifier from the three dictionaries (its companions stay). A model
    // that keeps object links (CSkinModel) first disconnects every linker recorded for it.
    virtual void RemoveObject(const char* id) = 0;

    // Records that linker (a link, connection or action built by owner, which may be another
    // model) holds the object registered here under id, so that removing id disconnects the
    // linker before the object goes. ForgetObjectLinks drops the records of an owner that is
    // going away. A model that never removes objects may ignore both.
    virtual void AddObjectLink(const char* id, Core::IDisconnect* linker, const ISkinModel* owner)
    {
        (void)id;
        (void)linker;
        (void)owner;
    }
    virtual void ForgetObjectLinks(const ISkinModel* owner) { (void)owner; }

    virtual Core::IEventProvider& GetPersistentObjectChangedEvent() = 0;
    virtual Core::IEventProvider& GetPersistentObjectNotifyEvent() = 0;

    ~ISkinModel() override {}
};

class CSkinModel : public virtual ISkinModel
{
public:
    // A collection count item: "name" and "value", the count. A stored value that is no count
    // (not a whole number as ReadWholeNumber reads it, or one outside 0 to the stored-items
    // limit) is kept as its text, with a count of 0: applying the state refuses it alone, and
    // writing the item writes the text as it was read. A value written as an int (memory
    // streams) is read as such. The item of a count the model refused and kept holding also
    // holds "shown", the count the collection had when the state was captured (what the editor
    // showed): applying the state refuses the stored value again but gives the collection that
    // count, so that an undo, a redo or a reopened project shows what was shown then. An item
    // without it (older states, counts that were taken) is read as before.
    class CCollectionCountState : public Serialization::TSerializableNamedValue<int>
    {
    public:
        CCollectionCountState() : m_IsCount(true) {}
        CCollectionCountState(const char* id, int count, int shown = -1)
            : Serialization::TSerializableNamedValue<int>(id, count), m_IsCount(true),
              m_Shown(shown)
        {
        }
        // A stored value that is no count.
        CCollectionCountState(const char* id, const char* text, int shown = -1)
            : Serialization::TSerializableNamedValue<int>(id, 0), m_IsCount(false),
              m_Text(text != nullptr ? text : ""), m_Shown(shown)
        {
        }

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        // False only when "name" or "value" is missing or of no readable kind.
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

        bool IsCount() const { return m_IsCount; }
        // The stored text of a value that is no count (empty for a count).
        const std::string& GetText() const { return m_Text; }
        // The count shown beside a refused stored value, -1 when the item holds none.
        int GetShown() const { return m_Shown; }

    private:
        bool m_IsCount;
        std::string m_Text;
        int m_Shown = -1;
    };

    // The saved state of a model: the values of its persistent writable params, curves and
    // surfaces, of all its persistent strings, and the item counts of its persistent
    // collections, by identifier, each list in the order captured. Stored as
    //     "version" 2, then the lists "paramStates" (items "param"), "curveStates" ("curve"),
    //     "surfaceStates" ("surface"), "stringStates" ("string") and
    //     "collectionCountStates" ("collection", read only from version 2 on),
    // each list a count (paramCount, ...) and the items param0, param1, ...; an item is "name"
    // and "value". Reading refuses negative counts and counts over the stored-items limit, and
    // stops a list at its first unreadable item (a curve or surface item must hold a function
    // of a known class): the read answers false. A collection count item whose value is there
    // but no count (see CCollectionCountState) is read, and refused alone when applied.
    //
    // The state owns the functions of its curve and surface items.
    class CState : public virtual Serialization::ISerializable
    {
    public:
        typedef Serialization::TSerializableNamedValue<float> ParamState;
        typedef Serialization::TSerializableNamedTypedPointer<Math::IFunction> CurveState;
        typedef Serialization::TSerializableNamedTypedPointer<Math::IBinaryFunction> SurfaceState;
        typedef Serialization::TSerializableNamedValue<char*> StringState;
        typedef CCollectionCountState CollectionCountState;

        static constexpr int kVersion = 2;

        CState();
        CState(const CState&) = delete;
        CState& operator=(const CState&) = delete;
        ~CState() override;

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        // Clears the state, then reads it; true only when every list read succeeded.
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;
        // Deletes the functions, then every item.
        void Clear();

        // Appending. A curve or surface item takes the function (a null one is not appended).
        void AddParamState(const char* id, float value);
        void AddCurveState(const char* id, Math::IFunction* function);
        void AddSurfaceState(const char* id, Math::IBinaryFunction* function);
        void AddStringState(const char* id, const char* text);
        // shown: the count the collection showed beside a refused stored value (-1: none).
        void AddCollectionCountState(const char* id, int count, int shown = -1);
        // A stored count value that is no count, kept as its text.
        void AddCollectionCountText(const char* id, const char* text, int shown = -1);
        // Room for that many parameter items, so that a large state is not copied as it grows.
        void ReserveParamStates(size_t count) { m_ParamStates.reserve(count); }
        // Puts every list in the order CaptureState writes: outer objects before the objects
        // of their items (fewer "[...]" item levels first), then by identifier, with numbers
        // compared as numbers ("c[2]" before "c[10]"). Equal models give equal documents,
        // whatever order their objects were made in.
        void Order();
        // Moves the items of one object (for a count item, of the collection it counts) into
        // another state, the functions they hold included.
        void MoveItemsOf(const char* id, CState& into);

        const std::vector<ParamState>& GetParamStates() const { return m_ParamStates; }
        const std::vector<CurveState>& GetCurveStates() const { return m_CurveStates; }
        const std::vector<SurfaceState>& GetSurfaceStates() const { return m_SurfaceStates; }
        const std::vector<StringState>& GetStringStates() const { return m_StringStates; }
        const std::vector<CollectionCountState>& GetCollectionCountStates() const
        {
            return m_CollectionCountStates;
        }

    private:
        std::vector<ParamState> m_ParamStates;
        std::vector<CurveState> m_CurveStates;
        std::vector<SurfaceState> m_SurfaceStates;
        std::vector<StringState> m_StringStates;
        std::vector<CollectionCountState> m_CollectionCountStates;
    };

    // Neither the timer provider, the thread invoker nor the message log (of the all-objects
    // dictionary's duplicate errors; null: none) is owned.
    CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
               Core::IMessageLog* log = nullptr);
    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;
    // Disconnect, then Clear.
    ~CSkinModel() override;

    // Captures a fresh state and writes it as the object "state".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads the object "state"; applies it only when the read succeeded.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const char* GetName() const override;
    void SetName(const char* name) override;

    DataModel::Objects::CCaptureParam& GetFallbackParam() override;
    DataModel::Objects::CCaptureCurve& GetFallbackCurve() override;
    DataModel::Objects::CCaptureString& GetFallbackString() override;
    DataModel::Objects::CCaptureSurface& GetFallbackSurface() override;
    DataModel::Objects::CAction& GetFallbackAction() override;

    System::ITimerProvider* GetTimerProvider() const override;
    System::IThreadInvoker* GetThreadInvoker() const override;

    bool AddParam(const char* id, DataModel::Objects::CCaptureParam* object, int mask,
                  int ownership) override;
    bool AddParam(const char* id, TICaptureParamWrapper* object, int mask, int ownership) override;
    bool AddParam(const char* id, TICaptureParamProxy* object, int mask, int ownership) override;
    bool AddParam(const char* id, TICaptureParamTimerProxy* object, int mask,
                  int ownership) override;
    bool AddConstParam(const char* id, TIConstCaptureParam* object, int mask,
                       int ownership) override;
    bool AddConstParam(const char* id, TIConstCaptureParamWrapper* object, int mask,
                       int ownership) override;
    bool AddConstParam(const char* id, TIConstCaptureParamProxy* object, int mask,
                       int ownership) override;
    bool AddConstParam(const char* id, TIConstCaptureParamTimerProxy* object, int mask,
                       int ownership) override;
    bool AddCurve(const char* id, TICaptureCurve* object, int mask, int ownership) override;
    bool AddCurve(const char* id, TICaptureCurveProxy* object, int mask, int ownership) override;
    bool AddConstCurve(const char* id, TIConstCaptureCurve* object, int mask,
                       int ownership) override;
    bool AddConstCurve(const char* id, TIConstCaptureCurveWrapper* object, int mask,
                       int ownership) override;
    bool AddConstCurve(const char* id, TIConstCaptureCurveProxy* object, int mask,
                       int ownership) override;
    bool AddConstCurve(const char* id, TIConstCaptureCurveTimerProxy* object, int mask,
                       int ownership) override;
    bool AddString(const char* id, TICaptureString* object, int mask, int ownership) override;
    bool AddString(const char* id, TICaptureStringWrapper* object, int mask,
                   int ownership) override;
    bool AddString(const char* id, TICaptureStringProxy* object, int mask, int ownership) override;
    bool AddConstString(const char* id, TIConstCaptureString* object, int mask,
                        int ownership) override;
    bool AddConstString(const char* id, TIConstCaptureStringWrapper* object, int mask,
                        int ownership) override;
    bool AddConstString(const char* id, TIConstCaptureStringProxy* object, int mask,
                        int ownership) override;
    bool AddConstString(const char* id, TIConstCaptureStringTimerProxy* object, int mask,
                        int ownership) override;
    bool AddSurface(const char* id, TICaptureSurfaceProxy* object, int mask,
                    int ownership) override;
    bool AddConstSurface(const char* id, TIConstCaptureSurface* object, int mask,
                         int ownership) override;
    bool AddConstSurface(const char* id, TIConstCaptureSurfaceWrapper* object, int mask,
                         int ownership) override;
    bool AddConstSurface(const char* id, TIConstCaptureSurfaceProxy* object, int mask,
                         int ownership) override;
    bool AddConstSurface(const char* id, TIConstCaptureSurfaceTimerProxy* object, int mask,
                         int ownership) override;
    bool AddAction(const char* id, DataModel::Objects::IConstAction* object,
                   int ownership) override;
    bool AddConstCollection(const char* id, DataModel::IConstCollection* object,
                            int ownership) override;
    bool AddCollection(const char* id, DataModel::ICollection* object, int ownership) override;

    void AddPausable(DataModel::IDisconnectAndPause* object, int ownership) override;
    void AddDisconnectable(Core::IDisconnect* object, int ownership) override;
    void Own(Core::IDestroy* object) override;

    CSkinModelExposure& GetExposure() override;

    bool MakePersistent(const char* id, bool notify) override;
    bool Expose(const char* id) override;

    const CDynamicObjectsDictionary& GetExposedObjects() const override;
    CDynamicObjectsDictionary& GetExposedObjects() override;
    const CDynamicObjectsDictionary& GetPersistentObjects() const override;
    CDynamicObjectsDictionary& GetPersistentObjects() override;
    const CDynamicObjectsDictionary& GetAllObjects() const override;
    CDynamicObjectsDictionary& GetAllObjects() override;

    void RemoveObject(const char* id) override;
    void AddObjectLink(const char* id, Core::IDisconnect* linker, const ISkinModel* owner) override;
    void ForgetObjectLinks(const ISkinModel* owner) override;

    Core::IEventProvider& GetPersistentObjectChangedEvent() override;
    Core::IEventProvider& GetPersistentObjectNotifyEvent() override;

    // Switches the model off, stops following the persistent objects, disconnects every entry
    // of the disconnect list, then of the pause list (in the order added) and empties the
    // pause, disconnect and proxy lists.
    virtual void Disconnect();
    // Disconnect, empties the exposed, persistent and all-objects dictionaries, then deletes
    // the owned objects, newest first.
    virtual void Clear();

    bool IsEnabled() const override;
    // Notifies the enable-changed event when the flag changes.
    void Enable(bool enable) override;
    Core::IEventProvider& GetEnableChangedEvent() override;

    // The log of the all-objects dictionary; returns the previous one.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log);

    // Fills the state (cleared first) from the persistent objects, and with what the last
    // applied state held for counts that could not be built and for items not there (see
    // ApplyState), in the order of CState::Order. What a state restores, capturing gives back
    // unchanged. A held value is written only while its object is not there (the object writes
    // its own) and once.
    void CaptureState(CState& state) const;
    // Applies a state: switches the model off, pauses the links, updates the proxies, sets the
    // collection counts (outer collections before the collections of their items, whatever the
    // state's order, since an inner count names an item its outer count makes), resets the
    // persistent writable params, curves and strings the state does not mention to their defaults,
    // sets the stored values (unknown identifiers, objects of another kind, non-finite param values
    // and out-of-range counts are skipped), resumes the links and switches the model on. What
    // was saved comes back as saved: a resumed link pushes nothing onto an object whose value
    // (or count) the state set, so a value set apart from its link's source stays, and the link
    // pushes again at its source's next change; objects the state does not hold (a widget's
    // attribute, a count that is not saved) take the push as before, and so does a count a
    // link holds (a state saved while that link was off gives way to it). A stored
    // count that the skin's build cannot afford (its budget grants fewer items, or runs out while
    // building them), and a stored value that is no count (a text that is not a whole number, or a
    // number outside 0 to the stored-items limit), is refused whole and alone: the collection keeps
    // the count it had, an error naming the collection and what was stored goes to the model's log,
    // and as long as the collection keeps that count the captured state holds what was stored (the
    // count, or the text) and the stored values of the items not built, so that saving again loses
    // nothing of what was stored. Everything else of the state is applied. A refusal already held
    // from the state applied before (the same stored value, the collection still at the count it
    // kept) is not logged again, so an undo or a restore of the same state does not repeat it.
    // Resumed links push their values, which may make items (a restored value driving a
    // count): the stored counts and values that named nothing before are set once more then.
    // They may also remove items the stored counts made (a link holding a count that was saved
    // while the link was off): the values stored for those items wait for them as below.
    // A stored value (or count) of an object of an item that is still not there (a state with
    // more items than the counts now give, "c[5].p" of a collection "c" of 2 items, or a count
    // that follows the audio) is kept: one information message for the whole state goes to
    // the log, the captured state holds it as long as its object is not there, and the object
    // takes it when its item is made (MakePersistent), before its changes are heard. Values of
    // objects that are no item of this model's collections are skipped without a word, as
    // before. Held, for a refused count or for an item not there, is only what some item could
    // take: a whole index as items are named, below the collection's maximum, of an object its
    // items have (as its first item shows; with no item, kept); the values of a collection's
    // items that no item can have ("c[abc].p", "c[-1].p", "c[99999999].p" of a maximum of 8,
    // "c[1].gone") are dropped, and one warning for the whole state names how many and the
    // first.
    void ApplyState(const CState& state);
    // The identifiers of the stored values (and counts) that the last applied state left
    // waiting for their items: of items not there and of the items of refused counts.
    std::vector<std::string> GetWaitingValueIds() const;

private:
    // (identifier, linker, owner) of AddObjectLink; linkers are not owned. Each record is also
    // chained, in the order of AddObjectLink, with the other records of its identifier and with
    // those of its owner: removing an object or forgetting an owner visits only its own records
    // (a collection of thousands of items, each linked to one shared object, drops its items in
    // time proportional to their number).
    struct SObjectLink;
    struct SObjectLinkChain
    {
        SObjectLink* first = nullptr;
        SObjectLink* last = nullptr;
    };
    struct SObjectLink
    {
        std::string id;
        Core::IDisconnect* linker;
        const ISkinModel* owner;
        std::list<SObjectLink>::iterator self;
        SObjectLink* prevOfId = nullptr;
        SObjectLink* nextOfId = nullptr;
        SObjectLink* prevOfOwner = nullptr;
        SObjectLink* nextOfOwner = nullptr;
    };
    // Takes a record out of its chains and frees it.
    void DropObjectLink(SObjectLink* link);
    std::list<SObjectLink> m_ObjectLinks;
    std::unordered_map<std::string, SObjectLinkChain> m_ObjectLinksById;
    std::unordered_map<const ISkinModel*, SObjectLinkChain> m_ObjectLinksByOwner;
    // A refused stored count: the collection's identifier, the count stored and the count the
    // collection kept.
    struct SHeldCount
    {
        std::string id;
        int stored;
        int kept;
        // A stored value that is no count: its text (stored is then unused).
        bool isCount;
        std::string text;
    };
    std::vector<SHeldCount> m_HeldCounts;
    // The stored values of the items that refused counts did not build.
    CState m_HeldValues;
    // The stored values of objects of items no collection has made (see ApplyState), and the
    // identifiers of those objects (of a count: its collection).
    CState m_UnmadeValues;
    std::unordered_set<std::string> m_UnmadeIds;
    // The stored values that no item can have, of the state being applied (ordered: the
    // message names the first).
    std::set<std::string> m_DroppedIds;
    // Applies what the state held for an object of an item made just now.
    void RestoreUnmadeValues(const char* id);
    // The items of a state that named no object when applied (indices into the lists).
    struct SMissing
    {
        std::vector<const CState::CollectionCountState*> counts;
        std::vector<size_t> params;
        std::vector<size_t> curves;
        std::vector<size_t> surfaces;
        std::vector<size_t> strings;
        bool Empty() const
        {
            return counts.empty() && params.empty() && curves.empty() && surfaces.empty() &&
                   strings.empty();
        }
    };
    void HoldItemValues(const CState& state);
    void AppendHeldValues(CState& state, const CState& held, const std::string& collection) const;
    // Applies a stored count; false when it names no persistent collection.
    bool ApplyCount(const CState::CollectionCountState& item,
                    const std::vector<SHeldCount>& before);
    // Keeps the collection at its count, holds the refusal and logs it (reason: what was wrong
    // with the stored count) unless the state applied before held the same refusal.
    void RefuseCount(const SHeldCount& refusal, const std::vector<SHeldCount>& before,
                     const Core::CCharString& reason);
    // The load report's one line about a stored count of a collection: "Collection 'id': "
    // reason " (" outcome ")", at the given severity.
    void ReportCount(const std::string& id, const Core::CCharString& reason,
                     const Core::CCharString& outcome, int severity);
    void ResetUnmentioned(const CState& state);
    // Sets the stored values (with retry, only those missing names) and leaves in missing the
    // values whose objects are not there.
    void ApplyValues(const CState& state, SMissing& missing, bool retry);
    // Whether some item of a collection of this model could have the object: a whole index,
    // as items are named, below the collection's maximum, and an object its items have
    // (nested collections alike). The collection is the one before the first '[' from
    // position from on.
    bool CouldBeItemObject(const std::string& id, size_t from = 0) const;
    // Whether a stored value (or count) of an object that is not there may wait for an item
    // (CouldBeItemObject); one of a collection of this model that no item can have is noted
    // as dropped.
    bool IsStoredItemValue(const char* name, bool count);
    // One warning for the values of the state noted as dropped.
    void LogDroppedValues();
    // Fills missing with the items of the state whose objects are not there now.
    void FindGone(const CState& state, SMissing& missing) const;
    bool IsUnmadeItemObject(const char* id, bool count = false);
    void HoldUnmadeValues(const CState& state, const SMissing& missing);

    template <class Kind, class Accepted>
    bool AddValueObject(const char* id, Accepted* object, int mask, int ownership);
    template <class Accepted>
    bool AddOtherObject(const char* id, Accepted* object, int ownership,
                        Runtime::CDynamicObject* dynamicObject, Core::IDisconnect* disconnect);
    // The event that tells a change of the object (value, or item count); null when none.
    static Core::IEventProvider* FindChangeEvent(Runtime::IDynamicObject& object);
    void OnPersistentObjectChanged();
    void OnPersistentObjectNotify();

    std::vector<DataModel::IDisconnectAndPause*> m_PauseList;
    std::vector<Core::IDisconnect*> m_DisconnectList;
    std::vector<DataModel::IProxyValueUpdate*> m_ProxyList;
    std::deque<Core::IDestroy*> m_OwnedList; // owned; newest first
    DataModel::Objects::CCaptureParam m_FallbackParam;
    DataModel::Objects::CCaptureCurve m_FallbackCurve;
    DataModel::Objects::CCaptureSurface m_FallbackSurface;
    DataModel::Objects::CCaptureString m_FallbackString;
    DataModel::Objects::CAction m_FallbackAction;
    System::ITimerProvider* m_TimerProvider; // not owned
    System::IThreadInvoker* m_ThreadInvoker; // not owned
    CDynamicObjectsDictionary m_PersistentObjects;
    CDynamicObjectsDictionary m_ExposedObjects;
    CDynamicObjectsDictionary m_AllObjects;
    Core::CCharString m_Name;
    Core::CEventProvider m_PersistentObjectNotifyEvent;
    Core::CEventProvider m_PersistentObjectChangedEvent;
    Core::CEventProvider m_EnabledChangedEvent;
    Core::TCommand<CSkinModel> m_ChangeListener;
    Core::TCommand<CSkinModel> m_NotifyListener;
    bool m_Enabled;
    CSkinModelExposure m_Exposure;
};

} // namespace SkinEngine
} // namespace Zephal
