#include "Zephal/SkinEngine/SkinModel.h"

// The saved state of the skin model and everything a restore does: capturing, the counts, the
// held item values, the values of items not made yet, and applying a state.

#include "Zephal/Core/Limits.h"
#include "Zephal/CoreUtilities/CharStringHash.h"
#include "Zephal/Serialization/VectorSerializer.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/SkinCollection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

namespace
{

using Runtime::InterfaceIds::kICollection;

// A curve or surface item of a state that deletes the function it made when its read fails
// as a whole (the list reader then drops the item).
template <class F>
class TFunctionStateReader : public Serialization::TSerializableNamedTypedPointer<F>
{
public:
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const bool result = Serialization::TSerializableNamedTypedPointer<F>::DeSerialize(stream);
        if (!result)
        {
            delete this->Detach();
        }
        return result;
    }
};

// A parameter item of a state whose stored value is there but gives no finite number ("nan",
// "abc") is kept with a NaN value: restoring skips it, so the parameter keeps its own value,
// and the items after it are still read. An item without name or value fails as before.
class CParamStateReader : public CSkinModel::CState::ParamState
{
public:
    CParamStateReader() { SetValue(std::numeric_limits<float>::quiet_NaN()); }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Core::CCharString name;
        if (!Serialization::Detail::ReadName(stream, name))
        {
            return false;
        }
        SetName(name.GetString());
        float value = std::numeric_limits<float>::quiet_NaN();
        if (!stream.ReadFloat("value", value))
        {
            char* text = nullptr;
            if (!stream.ReadString("value", text))
            {
                return false;
            }
            delete[] text;
            value = std::numeric_limits<float>::quiet_NaN();
        }
        SetValue(value);
        return true;
    }
};

typedef std::unordered_set<Core::CCharString, CoreUtilities::CCharStringHash,
                           CoreUtilities::CCharStringEquals>
    IdentifierSet;

template <class List> void AddNames(IdentifierSet& names, const List& list)
{
    for (const auto& item : list)
    {
        names.insert(Core::CCharString(item.GetName()));
    }
}

// Whether a stored value has anything to set: a curve or a surface read back without its
// function has not.
template <class T> bool HoldsValue(const Serialization::TSerializableNamedValue<T>&)
{
    return true;
}

template <class T> bool HoldsValue(const Serialization::TSerializableNamedTypedPointer<T>& value)
{
    return value.GetObject() != nullptr;
}

// Sets the stored values of one kind on their objects (on a retry only those whose objects
// were missing before); the indices of the values whose objects are not there go to `still`.
// `set` gets the object and the stored value.
template <class Object, class List, class FSet>
void ApplyValuesOfKind(const ISkinDynamicObjectsDictionary& objects, const List& values,
                       const std::vector<size_t>& missing, bool retry, std::vector<size_t>& still,
                       FSet set)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        if ((retry && !std::binary_search(missing.begin(), missing.end(), i)) ||
            !HoldsValue(values[i]))
            continue;
        Object* object = FindDynamicObject<Object>(objects, values[i].GetName(), true);
        if (object == nullptr)
            still.push_back(i);
        else
            set(*object, values[i]);
    }
}

template <class Item, class List>
bool ReadList(const Serialization::IReadDataStream& stream, const char* key, List& list,
              const char* itemName)
{
    Serialization::TStdContainerDeSerializer<Item, List> reader(list, itemName);
    return stream.ReadObject(key, reader);
}

template <class List>
bool WriteList(Serialization::IWriteDataStream& stream, const char* key, const List& list,
               const char* itemName)
{
    const Serialization::TStdContainerSerializer<List> writer(list, itemName);
    return stream.WriteObject(key, writer);
}

// The item levels an identifier goes through: "c[2].i[1].p" is two deep.
int ItemDepth(const char* id)
{
    int depth = 0;
    for (const char* at = id; *at != '\0'; ++at)
    {
        depth += *at == '[' ? 1 : 0;
    }
    return depth;
}

// Identifier order with runs of digits compared as numbers ("c[2]" before "c[10]").
bool NaturalLess(const char* a, const char* b)
{
    while (*a != '\0' && *b != '\0')
    {
        const bool digitA = *a >= '0' && *a <= '9';
        const bool digitB = *b >= '0' && *b <= '9';
        if (digitA && digitB)
        {
            while (*a == '0')
                ++a;
            while (*b == '0')
                ++b;
            size_t lengthA = 0;
            size_t lengthB = 0;
            while (a[lengthA] >= '0' && a[lengthA] <= '9')
                ++lengthA;
            while (b[lengthB] >= '0' && b[lengthB] <= '9')
                ++lengthB;
            if (lengthA != lengthB)
                return lengthA < lengthB;
            const int order = std::strncmp(a, b, lengthA);
            if (order != 0)
                return order < 0;
            a += lengthA;
            b += lengthB;
            continue;
        }
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
        ++a;
        ++b;
    }
    if (*a != '\0' || *b != '\0')
        return *a == '\0';
    return false;
}

// Outer objects before the objects of their items, then natural order.
bool OuterFirstLess(const char* a, const char* b)
{
    const int depthA = ItemDepth(a);
    const int depthB = ItemDepth(b);
    if (depthA != depthB)
        return depthA < depthB;
    if (NaturalLess(a, b))
        return true;
    if (NaturalLess(b, a))
        return false;
    return std::strcmp(a, b) < 0; // "c[02]" and "c[2]" still have an order
}

template <class List> void OrderList(List& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b)
                     { return OuterFirstLess(a.GetName(), b.GetName()); });
}

// The count items of a state, outer collections before the collections of their items (the
// state's own order otherwise).
std::vector<const CSkinModel::CState::CollectionCountState*>
OuterFirst(const std::vector<CSkinModel::CState::CollectionCountState>& items)
{
    std::vector<const CSkinModel::CState::CollectionCountState*> ordered;
    ordered.reserve(items.size());
    for (const auto& item : items)
        ordered.push_back(&item);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b)
                     { return ItemDepth(a->GetName()) < ItemDepth(b->GetName()); });
    return ordered;
}

// The objects a restore set: the persistent objects whose values the state holds, and the
// counts of the persistent collections it holds, each known by its whole address.
class CRestoredObjects : public DataModel::IRestoredObjects
{
public:
    bool IsRestored(const void* object) const override
    {
        return object != nullptr && m_Objects.count(object) != 0;
    }
    template <class Object> void Add(const ISkinDynamicObjectsDictionary& objects, const char* id)
    {
        if (Object* object = FindDynamicObject<Object>(objects, id, false))
            m_Objects.insert(dynamic_cast<const void*>(object));
    }

private:
    std::unordered_set<const void*> m_Objects;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// CCollectionCountState

bool CSkinModel::CCollectionCountState::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = true;
    if (m_IsCount)
    {
        written = Serialization::TSerializableNamedValue<int>::Serialize(stream);
    }
    else
    {
        const bool nameWritten = stream.WriteString("name", GetName());
        const bool valueWritten = stream.WriteString("value", m_Text.c_str());
        written = nameWritten && valueWritten;
    }
    if (m_Shown >= 0)
    {
        written &= stream.WriteInt("shown", m_Shown);
    }
    return written;
}

bool CSkinModel::CCollectionCountState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Core::CCharString name;
    if (!Serialization::Detail::ReadName(stream, name))
    {
        return false;
    }
    SetName(name.GetString());
    int shown = -1;
    m_Shown = stream.ReadInt("shown", shown) && Core::Limits::IsValidCount(shown) ? shown : -1;
    // A text document holds every value as text: the text is read, so that "1e3" or "7abc" is
    // no count of 1 or 7. A memory stream holds an int as an int.
    char* text = nullptr;
    if (stream.ReadString("value", text))
    {
        const std::string stored = text != nullptr ? text : "";
        delete[] text;
        int64_t count = 0;
        m_IsCount = ReadWholeNumber(stored.c_str(), count) && Core::Limits::IsValidCount(count);
        m_Text = m_IsCount ? std::string() : stored;
        SetValue(m_IsCount ? static_cast<int>(count) : 0);
        return true;
    }
    int count = 0;
    if (!stream.ReadInt("value", count))
    {
        return false;
    }
    m_IsCount = Core::Limits::IsValidCount(count);
    m_Text = m_IsCount ? std::string() : std::to_string(count);
    SetValue(m_IsCount ? count : 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CState

CSkinModel::CState::CState() {}

CSkinModel::CState::~CState()
{
    Clear();
}

void CSkinModel::CState::Clear()
{
    for (CurveState& item : m_CurveStates)
    {
        delete item.Detach();
    }
    for (SurfaceState& item : m_SurfaceStates)
    {
        delete item.Detach();
    }
    m_ParamStates.clear();
    m_CurveStates.clear();
    m_SurfaceStates.clear();
    m_StringStates.clear();
    m_CollectionCountStates.clear();
}

bool CSkinModel::CState::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", kVersion);
    result = WriteList(stream, "paramStates", m_ParamStates, "param") && result;
    result = WriteList(stream, "curveStates", m_CurveStates, "curve") && result;
    result = WriteList(stream, "surfaceStates", m_SurfaceStates, "surface") && result;
    result = WriteList(stream, "stringStates", m_StringStates, "string") && result;
    result =
        WriteList(stream, "collectionCountStates", m_CollectionCountStates, "collection") && result;
    return result;
}

bool CSkinModel::CState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Clear();
    int version = 0;
    if (!stream.ReadInt("version", version))
    {
        version = 0;
    }
    bool result = ReadList<CParamStateReader>(stream, "paramStates", m_ParamStates, "param");
    result = ReadList<TFunctionStateReader<Math::IFunction>>(stream, "curveStates", m_CurveStates,
                                                             "curve") &&
             result;
    result = ReadList<TFunctionStateReader<Math::IBinaryFunction>>(stream, "surfaceStates",
                                                                   m_SurfaceStates, "surface") &&
             result;
    result = ReadList<StringState>(stream, "stringStates", m_StringStates, "string") && result;
    if (version >= 2)
    {
        result = ReadList<CollectionCountState>(stream, "collectionCountStates",
                                                m_CollectionCountStates, "collection") &&
                 result;
    }
    return result;
}

void CSkinModel::CState::AddParamState(const char* id, float value)
{
    m_ParamStates.emplace_back(id, value);
}

void CSkinModel::CState::AddCurveState(const char* id, Math::IFunction* function)
{
    if (function != nullptr)
    {
        m_CurveStates.emplace_back(id, function);
    }
}

void CSkinModel::CState::AddSurfaceState(const char* id, Math::IBinaryFunction* function)
{
    if (function != nullptr)
    {
        m_SurfaceStates.emplace_back(id, function);
    }
}

void CSkinModel::CState::AddStringState(const char* id, const char* text)
{
    m_StringStates.emplace_back(id, Core::CCharString(text));
}

void CSkinModel::CState::AddCollectionCountState(const char* id, int count, int shown)
{
    m_CollectionCountStates.emplace_back(id, count, shown);
}

void CSkinModel::CState::AddCollectionCountText(const char* id, const char* text, int shown)
{
    m_CollectionCountStates.emplace_back(id, text, shown);
}

namespace
{
// The identifier of the object a state item names: a count item names its collection.
std::string ObjectOf(const char* name, bool count)
{
    std::string id(name);
    if (count && id.size() >= 6)
        id.resize(id.size() - 6);
    return id;
}

template <class List> void MoveNamed(List& from, List& into, const std::string& id, bool count)
{
    auto keep = std::stable_partition(from.begin(), from.end(),
                                      [&](const auto& item)
                                      { return ObjectOf(item.GetName(), count) != id; });
    into.insert(into.end(), keep, from.end());
    from.erase(keep, from.end());
}
} // namespace

void CSkinModel::CState::MoveItemsOf(const char* id, CState& into)
{
    const std::string object(id != nullptr ? id : "");
    MoveNamed(m_ParamStates, into.m_ParamStates, object, false);
    MoveNamed(m_CurveStates, into.m_CurveStates, object, false);
    MoveNamed(m_SurfaceStates, into.m_SurfaceStates, object, false);
    MoveNamed(m_StringStates, into.m_StringStates, object, false);
    MoveNamed(m_CollectionCountStates, into.m_CollectionCountStates, object, true);
}

void CSkinModel::CState::Order()
{
    OrderList(m_ParamStates);
    OrderList(m_CurveStates);
    OrderList(m_SurfaceStates);
    OrderList(m_StringStates);
    OrderList(m_CollectionCountStates);
}

// ---------------------------------------------------------------------------------------------
// CSkinModel: saving and restoring

bool CSkinModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    CState state;
    CaptureState(state);
    return stream.WriteObject("state", state);
}

bool CSkinModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CState state;
    if (!stream.ReadObject("state", state))
    {
        return false;
    }
    ApplyState(state);
    return true;
}

namespace
{
// Whether the identifier names an object of an item of the collection ("<collection>[...").
bool IsItemObjectOf(const char* id, const std::string& collection)
{
    return std::strncmp(id, collection.c_str(), collection.size()) == 0 &&
           id[collection.size()] == '[';
}
} // namespace

bool CSkinModel::CouldBeItemObject(const std::string& id, size_t from) const
{
    const size_t bracket = id.find('[', from);
    if (bracket == std::string::npos || bracket == 0)
    {
        return false;
    }
    const std::string outer = id.substr(0, bracket);
    const auto* collection =
        FindDynamicObject<DataModel::IConstCollection>(m_AllObjects, outer.c_str(), false);
    if (collection == nullptr)
    {
        return false;
    }
    // A whole index as items are named (digits, no sign, no leading zero) below the maximum.
    const size_t close = id.find(']', bracket);
    if (close == std::string::npos || close == bracket + 1 ||
        (id[bracket + 1] == '0' && close > bracket + 2))
    {
        return false;
    }
    const auto* built = dynamic_cast<const CSkinCollection*>(collection);
    const long long maximum =
        built != nullptr ? built->GetMaxCount() : CSkinCollectionBase::kMaxCount;
    long long index = 0;
    for (size_t at = bracket + 1; at < close; ++at)
    {
        if (id[at] < '0' || id[at] > '9')
        {
            return false;
        }
        index = index * 10 + (id[at] - '0');
        if (index >= maximum)
        {
            return false;
        }
    }
    // Items are made from one template: the first item shows what each has. With no item
    // there is nothing to compare with, and the value is kept.
    if (collection->GetCount() <= 0)
    {
        return true;
    }
    const std::string first = outer + "[0]" + id.substr(close + 1);
    if (m_PersistentObjects.Find(first.c_str()) != nullptr)
    {
        return true;
    }
    // An object of an item of an item's collection ("c[5].i[2].p"): the next collection.
    const size_t next = bracket + 3;
    return first.find('[', next) != std::string::npos && CouldBeItemObject(first, next);
}

bool CSkinModel::IsStoredItemValue(const char* name, bool count)
{
    const std::string id = ObjectOf(name, count);
    if (m_PersistentObjects.Find(id.c_str()) != nullptr)
    {
        return false;
    }
    if (CouldBeItemObject(id))
    {
        return true;
    }
    // Of a collection of this model, but no item of it can have it: dropped, and told once.
    const size_t bracket = id.find('[');
    if (bracket != std::string::npos && bracket > 0 &&
        FindDynamicObject<DataModel::IConstCollection>(m_AllObjects, id.substr(0, bracket).c_str(),
                                                       false) != nullptr)
    {
        m_DroppedIds.insert(name);
    }
    return false;
}

void CSkinModel::LogDroppedValues()
{
    Core::IMessageLog* log = m_AllObjects.GetMessageLog();
    if (m_DroppedIds.empty() || log == nullptr)
    {
        m_DroppedIds.clear();
        return;
    }
    Core::CCharString message;
    message.Format("The stored values of %d objects that no collection item can have were "
                   "dropped (the first: '",
                   static_cast<int>(m_DroppedIds.size()));
    AppendQuotedValue(message, m_DroppedIds.begin()->c_str());
    message.Append("')");
    log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
    m_DroppedIds.clear();
}

void CSkinModel::HoldItemValues(const CState& state)
{
    auto held = [this](const char* id, bool count = false)
    {
        for (const SHeldCount& refused : m_HeldCounts)
        {
            if (IsItemObjectOf(id, refused.id))
            {
                return IsStoredItemValue(id, count);
            }
        }
        return false;
    };
    for (const CState::ParamState& item : state.GetParamStates())
    {
        if (held(item.GetName()))
        {
            m_HeldValues.AddParamState(item.GetName(), item.GetValue());
        }
    }
    for (const CState::CurveState& item : state.GetCurveStates())
    {
        if (item.GetObject() != nullptr && held(item.GetName()))
        {
            m_HeldValues.AddCurveState(item.GetName(), item.GetObject()->Clone());
        }
    }
    for (const CState::SurfaceState& item : state.GetSurfaceStates())
    {
        if (item.GetObject() != nullptr && held(item.GetName()))
        {
            m_HeldValues.AddSurfaceState(item.GetName(), item.GetObject()->Clone());
        }
    }
    for (const CState::StringState& item : state.GetStringStates())
    {
        if (held(item.GetName()))
        {
            m_HeldValues.AddStringState(item.GetName(), item.GetValue().GetString());
        }
    }
    for (const CState::CollectionCountState& item : state.GetCollectionCountStates())
    {
        if (held(item.GetName(), true))
        {
            if (item.IsCount())
            {
                m_HeldValues.AddCollectionCountState(item.GetName(), item.GetValue());
            }
            else
            {
                m_HeldValues.AddCollectionCountText(item.GetName(), item.GetText().c_str());
            }
        }
    }
}

void CSkinModel::AppendHeldValues(CState& state, const CState& held,
                                  const std::string& collection) const
{
    // Those of the collection's items, or (no collection) all: each only while its object is
    // not there (the object writes its own value) and once.
    std::unordered_set<std::string> written;
    auto taken = [this, &collection, &written](const char* id, bool count = false)
    {
        return (collection.empty() || IsItemObjectOf(id, collection)) &&
               m_PersistentObjects.Find(ObjectOf(id, count).c_str()) == nullptr &&
               written.insert(std::string(count ? "#" : "") + id).second;
    };
    for (const CState::ParamState& item : held.GetParamStates())
    {
        if (taken(item.GetName()))
        {
            state.AddParamState(item.GetName(), item.GetValue());
        }
    }
    for (const CState::CurveState& item : held.GetCurveStates())
    {
        if (taken(item.GetName()))
        {
            state.AddCurveState(item.GetName(), item.GetObject()->Clone());
        }
    }
    for (const CState::SurfaceState& item : held.GetSurfaceStates())
    {
        if (taken(item.GetName()))
        {
            state.AddSurfaceState(item.GetName(), item.GetObject()->Clone());
        }
    }
    for (const CState::StringState& item : held.GetStringStates())
    {
        if (taken(item.GetName()))
        {
            state.AddStringState(item.GetName(), item.GetValue().GetString());
        }
    }
    for (const CState::CollectionCountState& item : held.GetCollectionCountStates())
    {
        if (taken(item.GetName(), true))
        {
            if (item.IsCount())
            {
                state.AddCollectionCountState(item.GetName(), item.GetValue());
            }
            else
            {
                state.AddCollectionCountText(item.GetName(), item.GetText().c_str());
            }
        }
    }
}

void CSkinModel::CaptureState(CState& state) const
{
    using Runtime::GetObjectAs;
    namespace Ids = Runtime::InterfaceIds;
    state.Clear();
    state.ReserveParamStates(static_cast<size_t>(m_PersistentObjects.GetCount()));
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        m_PersistentObjects.NewNamesIterator());
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> objects(
        m_PersistentObjects.NewConstIterator());

    for (names->First(), objects->First(); !names->IsDone(); names->Next(), objects->Next())
    {
        if (const DataModel::ICollection* collection =
                GetObjectAs<DataModel::ICollection>(objects->Get(), kICollection))
        {
            Core::CCharString id(names->Get());
            const SHeldCount* refused = nullptr;
            for (const SHeldCount& held : m_HeldCounts)
            {
                if (held.id == id.GetString() && held.kept == collection->GetCount())
                {
                    refused = &held;
                    AppendHeldValues(state, m_HeldValues, held.id);
                }
            }
            id.Append(".count");
            // A refused stored value goes out again, with the count shown beside it.
            if (refused != nullptr && !refused->isCount)
            {
                state.AddCollectionCountText(id.GetString(), refused->text.c_str(),
                                             collection->GetCount());
            }
            else if (refused != nullptr)
            {
                state.AddCollectionCountState(id.GetString(), refused->stored,
                                              collection->GetCount());
            }
            else
            {
                state.AddCollectionCountState(id.GetString(), collection->GetCount());
            }
        }
    }
    for (names->First(), objects->First(); !names->IsDone(); names->Next(), objects->Next())
    {
        const char* id = names->Get();
        const Runtime::IDynamicObject& object = objects->Get();
        if (const TICaptureParam* param =
                GetObjectAs<TICaptureParam>(object, Ids::kTICaptureObjectParam))
        {
            state.AddParamState(id, param->GetValue());
        }
        if (const TICaptureCurve* curve =
                GetObjectAs<TICaptureCurve>(object, Ids::kTICaptureObjectCurve))
        {
            state.AddCurveState(id, curve->GetValue().Clone());
        }
        if (const TICaptureSurface* surface =
                GetObjectAs<TICaptureSurface>(object, Ids::kTICaptureObjectSurface))
        {
            state.AddSurfaceState(id, surface->GetValue().Clone());
        }
        if (const TIConstCaptureString* text =
                GetObjectAs<TIConstCaptureString>(object, Ids::kTIConstCaptureObjectString))
        {
            state.AddStringState(id, text->GetValue());
        }
    }
    // Stored values of items that are still not there go out as they came in.
    AppendHeldValues(state, m_UnmadeValues, std::string());
    state.Order();
}

void CSkinModel::RefuseCount(const SHeldCount& refusal, const std::vector<SHeldCount>& before,
                             const Core::CCharString& reason)
{
    m_HeldCounts.push_back(refusal);
    for (const SHeldCount& held : before)
    {
        if (held.id == refusal.id && held.kept == refusal.kept && held.isCount == refusal.isCount &&
            (held.isCount ? held.stored == refusal.stored : held.text == refusal.text))
        {
            return; // already told when the state before was applied
        }
    }
    Core::CCharString outcome;
    outcome.Format("refused; it keeps %d items, and the stored count is saved again", refusal.kept);
    ReportCount(refusal.id, reason, outcome, Core::IMessageLog::kError);
}

void CSkinModel::ReportCount(const std::string& id, const Core::CCharString& reason,
                             const Core::CCharString& outcome, int severity)
{
    Core::IMessageLog* log = m_AllObjects.GetMessageLog();
    if (log == nullptr)
    {
        return;
    }
    Core::CCharString message("Collection '");
    AppendQuotedValue(message, id.c_str());
    message.Append("': ");
    message.AppendString(reason);
    message.Append(" (");
    message.AppendString(outcome);
    message.Append(")");
    log->AddMessage(severity, message.GetString(), 0);
}

bool CSkinModel::ApplyCount(const CState::CollectionCountState& item,
                            const std::vector<SHeldCount>& before)
{
    Core::CCharString id(item.GetName());
    const int length = id.GetLength();
    id.Truncate(length >= 6 ? length - 6 : 0);
    DataModel::ICollection* collection =
        FindDynamicObject<DataModel::ICollection>(m_PersistentObjects, id.GetString(), true);
    if (collection == nullptr)
    {
        return false;
    }
    const int count = item.GetValue();
    CSkinCollection* built = dynamic_cast<CSkinCollection*>(collection);
    // A refused stored value keeps the collection at the count shown beside it when the state
    // was captured (an undo or redo, a reopened project: what the editor showed then), where
    // one build makes it; without one it keeps the count it has.
    auto show = [&]()
    {
        const int shown = item.GetShown();
        if (shown < 0 || shown == collection->GetCount() ||
            (built != nullptr && (shown > CSkinCollectionBase::kMaxCount ||
                                  shown > built->GetMaxCount() || shown < built->GetMinCount())))
        {
            return;
        }
        const int had = collection->GetCount();
        collection->SetCount(shown);
        if (built != nullptr && built->IsLastCountShort())
        {
            collection->SetCount(had);
        }
    };
    if (!item.IsCount() || !Core::Limits::IsValidCount(count))
    {
        // A stored value that is no count is refused alone: the rest of the state applies.
        show();
        const std::string text = item.IsCount() ? std::to_string(count) : item.GetText();
        Core::CCharString reason("the stored count '");
        AppendQuotedValue(reason, text.c_str());
        Core::CCharString rest;
        rest.Format("' is not a whole number from 0 to %d", Core::Limits::kMaxStoredItems);
        reason.AppendString(rest);
        RefuseCount(SHeldCount{id.GetString(), 0, collection->GetCount(), false, text}, before,
                    reason);
        return true;
    }
    // A count outside the collection's own range (min_count to max_count) is held to it, as
    // every value is held to its range. The stored count is not taken as it was, as a refused
    // one is not, so the report says so the same way (an error, shown also when a state is
    // restored into a loaded skin): the items beyond the range and their values are not made.
    if (built != nullptr)
    {
        const int held = std::min(std::max(count, built->GetMinCount()), built->GetMaxCount());
        if (held != count)
        {
            Core::CCharString reason;
            reason.Format(held < count ? "the stored count %d is more than its max_count %d"
                                       : "the stored count %d is less than its min_count %d",
                          count, held);
            Core::CCharString outcome;
            outcome.Format("held to it; it has %d items", held);
            ReportCount(id.GetString(), reason, outcome, Core::IMessageLog::kError);
        }
    }
    if (collection->GetCount() == count)
    {
        return true;
    }
    // A count within the collection's own range but beyond what one build makes is refused
    // before anything is built.
    bool refused =
        built != nullptr && count > CSkinCollectionBase::kMaxCount && built->GetMaxCount() >= count;
    if (!refused)
    {
        const int kept = collection->GetCount();
        collection->SetCount(count);
        // Part of a stored count would show items the user never had in that order and save a
        // count they never set: the whole count is refused.
        refused = built != nullptr && built->IsLastCountShort();
        if (refused)
        {
            collection->SetCount(kept);
        }
    }
    if (refused)
    {
        show();
        Core::CCharString reason;
        reason.Format("the stored count %d is more than one build of the skin can make", count);
        RefuseCount(SHeldCount{id.GetString(), count, collection->GetCount(), true, ""}, before,
                    reason);
    }
    return true;
}

void CSkinModel::ResetUnmentioned(const CState& state)
{
    using Runtime::GetObjectAs;
    namespace Ids = Runtime::InterfaceIds;
    IdentifierSet mentioned;
    AddNames(mentioned, state.GetParamStates());
    AddNames(mentioned, state.GetCurveStates());
    AddNames(mentioned, state.GetSurfaceStates());
    AddNames(mentioned, state.GetStringStates());
    AddNames(mentioned, state.GetCollectionCountStates());
    std::vector<Core::CCharString> unmentioned;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        m_PersistentObjects.NewNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
    {
        Core::CCharString id(names->Get());
        if (mentioned.find(id) == mentioned.end())
        {
            unmentioned.push_back(id);
        }
    }
    // Looked up again one by one: setting a value may change the dictionary.
    for (const Core::CCharString& id : unmentioned)
    {
        Runtime::IDynamicObject* object = m_PersistentObjects.Find(id.GetString());
        if (object == nullptr)
        {
            continue;
        }
        if (TICaptureParam* param =
                GetObjectAs<TICaptureParam>(*object, Ids::kTICaptureObjectParam))
        {
            param->SetValue(param->GetInfo().GetDefault());
        }
        else if (TICaptureCurve* curve =
                     GetObjectAs<TICaptureCurve>(*object, Ids::kTICaptureObjectCurve))
        {
            curve->SetValue(curve->GetInfo().GetDefaultFunction());
        }
        else if (TICaptureString* text =
                     GetObjectAs<TICaptureString>(*object, Ids::kTICaptureObjectString))
        {
            text->SetValue(text->GetInfo().GetDefault());
        }
    }
}

void CSkinModel::ApplyValues(const CState& state, SMissing& missing, bool retry)
{
    SMissing still;
    ApplyValuesOfKind<TICaptureParam>(m_PersistentObjects, state.GetParamStates(), missing.params,
                                      retry, still.params,
                                      [](TICaptureParam& param, const CState::ParamState& value)
                                      {
                                          if (std::isfinite(value.GetValue()))
                                              param.SetValue(value.GetValue());
                                      });
    ApplyValuesOfKind<TICaptureCurve>(m_PersistentObjects, state.GetCurveStates(), missing.curves,
                                      retry, still.curves,
                                      [](TICaptureCurve& curve, const CState::CurveState& value)
                                      { curve.SetValue(*value.GetObject()); });
    ApplyValuesOfKind<TICaptureSurface>(
        m_PersistentObjects, state.GetSurfaceStates(), missing.surfaces, retry, still.surfaces,
        [](TICaptureSurface& surface, const CState::SurfaceState& value)
        { surface.SetValue(*value.GetObject()); });
    ApplyValuesOfKind<TICaptureString>(m_PersistentObjects, state.GetStringStates(),
                                       missing.strings, retry, still.strings,
                                       [](TICaptureString& text, const CState::StringState& value)
                                       { text.SetValue(value.GetValue().GetString()); });
    still.counts = std::move(missing.counts);
    missing = std::move(still);
}

bool CSkinModel::IsUnmadeItemObject(const char* id, bool count)
{
    // Not held already for a refused count, and an object some item could have that is not
    // there.
    for (const SHeldCount& refused : m_HeldCounts)
    {
        if (IsItemObjectOf(id, refused.id))
        {
            return false;
        }
    }
    return IsStoredItemValue(id, count);
}

void CSkinModel::HoldUnmadeValues(const CState& state, const SMissing& missing)
{
    const auto& params = state.GetParamStates();
    for (size_t i : missing.params)
        if (std::isfinite(params[i].GetValue()) && IsUnmadeItemObject(params[i].GetName()))
            m_UnmadeValues.AddParamState(params[i].GetName(), params[i].GetValue());
    const auto& curves = state.GetCurveStates();
    for (size_t i : missing.curves)
        if (IsUnmadeItemObject(curves[i].GetName()))
            m_UnmadeValues.AddCurveState(curves[i].GetName(), curves[i].GetObject()->Clone());
    const auto& surfaces = state.GetSurfaceStates();
    for (size_t i : missing.surfaces)
        if (IsUnmadeItemObject(surfaces[i].GetName()))
            m_UnmadeValues.AddSurfaceState(surfaces[i].GetName(), surfaces[i].GetObject()->Clone());
    const auto& strings = state.GetStringStates();
    for (size_t i : missing.strings)
        if (IsUnmadeItemObject(strings[i].GetName()))
            m_UnmadeValues.AddStringState(strings[i].GetName(), strings[i].GetValue().GetString());
    for (const CState::CollectionCountState* item : missing.counts)
    {
        if (!IsUnmadeItemObject(item->GetName(), true))
            continue;
        if (item->IsCount())
            m_UnmadeValues.AddCollectionCountState(item->GetName(), item->GetValue());
        else
            m_UnmadeValues.AddCollectionCountText(item->GetName(), item->GetText().c_str());
    }
    const size_t held =
        m_UnmadeValues.GetParamStates().size() + m_UnmadeValues.GetCurveStates().size() +
        m_UnmadeValues.GetSurfaceStates().size() + m_UnmadeValues.GetStringStates().size() +
        m_UnmadeValues.GetCollectionCountStates().size();
    for (const auto& item : m_UnmadeValues.GetParamStates())
        m_UnmadeIds.insert(item.GetName());
    for (const auto& item : m_UnmadeValues.GetCurveStates())
        m_UnmadeIds.insert(item.GetName());
    for (const auto& item : m_UnmadeValues.GetSurfaceStates())
        m_UnmadeIds.insert(item.GetName());
    for (const auto& item : m_UnmadeValues.GetStringStates())
        m_UnmadeIds.insert(item.GetName());
    for (const auto& item : m_UnmadeValues.GetCollectionCountStates())
        m_UnmadeIds.insert(ObjectOf(item.GetName(), true));
    Core::IMessageLog* log = m_AllObjects.GetMessageLog();
    if (held == 0 || log == nullptr)
    {
        return;
    }
    // One message for the whole state, naming the first such value (a state written for more
    // items than the skin now has may hold thousands). Nothing is lost, so it only informs: a
    // count that follows the audio has no items at each load.
    m_UnmadeValues.Order();
    const char* first = nullptr;
    if (!m_UnmadeValues.GetCollectionCountStates().empty())
        first = m_UnmadeValues.GetCollectionCountStates()[0].GetName();
    else if (!m_UnmadeValues.GetParamStates().empty())
        first = m_UnmadeValues.GetParamStates()[0].GetName();
    else if (!m_UnmadeValues.GetCurveStates().empty())
        first = m_UnmadeValues.GetCurveStates()[0].GetName();
    else if (!m_UnmadeValues.GetSurfaceStates().empty())
        first = m_UnmadeValues.GetSurfaceStates()[0].GetName();
    else
        first = m_UnmadeValues.GetStringStates()[0].GetName();
    Core::CCharString message;
    message.Format("The stored values of %d objects of collection items that are not there "
                   "wait for their items (the first: '",
                   static_cast<int>(held));
    AppendQuotedValue(message, first);
    message.Append("'); they are saved again meanwhile");
    log->AddMessage(Core::IMessageLog::kInformation, message.GetString(), 0);
}

void CSkinModel::RestoreUnmadeValues(const char* id)
{
    CState stored;
    m_UnmadeValues.MoveItemsOf(id, stored);
    const std::vector<SHeldCount> before(m_HeldCounts);
    for (const CState::CollectionCountState& item : stored.GetCollectionCountStates())
    {
        ApplyCount(item, before);
    }
    SMissing missing;
    ApplyValues(stored, missing, false);
}

void CSkinModel::FindGone(const CState& state, SMissing& missing) const
{
    auto gone = [this](const char* name, bool count = false)
    { return m_PersistentObjects.Find(ObjectOf(name, count).c_str()) == nullptr; };
    auto find = [&gone](const auto& list, std::vector<size_t>& indices)
    {
        indices.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (gone(list[i].GetName()))
                indices.push_back(i);
    };
    find(state.GetParamStates(), missing.params);
    find(state.GetCurveStates(), missing.curves);
    find(state.GetSurfaceStates(), missing.surfaces);
    find(state.GetStringStates(), missing.strings);
    missing.counts.clear();
    for (const CState::CollectionCountState& item : state.GetCollectionCountStates())
        if (gone(item.GetName(), true))
            missing.counts.push_back(&item);
}

std::vector<std::string> CSkinModel::GetWaitingValueIds() const
{
    std::vector<std::string> ids;
    for (const CState* held : {&m_UnmadeValues, &m_HeldValues})
    {
        for (const auto& item : held->GetParamStates())
            ids.emplace_back(item.GetName());
        for (const auto& item : held->GetCurveStates())
            ids.emplace_back(item.GetName());
        for (const auto& item : held->GetSurfaceStates())
            ids.emplace_back(item.GetName());
        for (const auto& item : held->GetStringStates())
            ids.emplace_back(item.GetName());
        for (const auto& item : held->GetCollectionCountStates())
            ids.emplace_back(item.GetName());
    }
    return ids;
}

namespace
{
void FindRestored(const CSkinModel::CState& state, const ISkinDynamicObjectsDictionary& persistent,
                  const ISkinDynamicObjectsDictionary& all, CRestoredObjects& restored)
{
    for (const auto& item : state.GetParamStates())
        if (std::isfinite(item.GetValue()))
            restored.Add<TICaptureParam>(persistent, item.GetName());
    for (const auto& item : state.GetCurveStates())
        if (HoldsValue(item))
            restored.Add<TICaptureCurve>(persistent, item.GetName());
    for (const auto& item : state.GetSurfaceStates())
        if (HoldsValue(item))
            restored.Add<TICaptureSurface>(persistent, item.GetName());
    for (const auto& item : state.GetStringStates())
        restored.Add<TICaptureString>(persistent, item.GetName());
    for (const auto& item : state.GetCollectionCountStates())
        if (persistent.Find(ObjectOf(item.GetName(), true).c_str()) != nullptr)
            restored.Add<TICaptureParam>(all, item.GetName());
}
} // namespace

void CSkinModel::ApplyState(const CState& state)
{
    // Items a restored value removes go once the whole state is in.
    const Core::CDeferredDestruction::CScope deferred;
    Enable(false);
    // Copies: a listener may change the lists while they are walked.
    const std::vector<DataModel::IDisconnectAndPause*> pauseList(m_PauseList);
    for (DataModel::IDisconnectAndPause* object : pauseList)
    {
        object->Pause(true);
    }
    const std::vector<DataModel::IProxyValueUpdate*> proxyList(m_ProxyList);
    for (DataModel::IProxyValueUpdate* object : proxyList)
    {
        object->Update();
    }

    // Counts first, so that the objects of re-created items exist when their values are set;
    // outer counts before inner ones, since an inner count names an item that its outer count
    // makes. The refusals held from the state applied before are not logged again.
    std::vector<SHeldCount> before;
    before.swap(m_HeldCounts);
    m_HeldValues.Clear();
    m_UnmadeValues.Clear();
    m_UnmadeIds.clear();
    m_DroppedIds.clear();
    SMissing missing;
    for (const CState::CollectionCountState* item : OuterFirst(state.GetCollectionCountStates()))
    {
        if (!ApplyCount(*item, before))
        {
            missing.counts.push_back(item);
        }
    }
    if (!m_HeldCounts.empty())
    {
        HoldItemValues(state);
    }
    // Defaults for the persistent objects that the state does not mention.
    ResetUnmentioned(state);
    ApplyValues(state, missing, false);

    // What was saved comes back as saved: while the links resume, they push nothing onto what
    // the state set (a value set apart from its link's source stays), and they follow their
    // sources again at their next change. What the state does not hold takes their pushes.
    {
        CRestoredObjects restored;
        FindRestored(state, m_PersistentObjects, m_AllObjects, restored);
        const DataModel::CRestoreScope scope(restored);
        const std::vector<DataModel::IDisconnectAndPause*> resumeList(m_PauseList);
        for (DataModel::IDisconnectAndPause* object : resumeList)
        {
            object->Pause(false);
        }
        // Resumed links push their values, which may make items (a restored value that drives
        // a count): what named them is set now.
        if (!missing.Empty())
        {
            SMissing counts;
            for (const CState::CollectionCountState* item : missing.counts)
            {
                if (!ApplyCount(*item, before))
                {
                    counts.counts.push_back(item);
                }
            }
            missing.counts = std::move(counts.counts);
            ApplyValues(state, missing, true);
        }
    }
    // They may also remove items the stored counts made (a link that holds a count to a value
    // lowers the count saved while the link was off): the values stored for those items wait
    // for them as the values of any item not there do.
    FindGone(state, missing);
    if (!missing.Empty())
    {
        HoldUnmadeValues(state, missing);
    }
    LogDroppedValues();
    Enable(true);
}

} // namespace SkinEngine
} // namespace Zephal
