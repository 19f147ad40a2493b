/*
 * Turns serializable objects into XML text and back, and gathers the two texts that must match for
 * a state to survive. A round trip saves, obtains the object to restore into, reads the text there
 * and saves again. The skin model variant wraps that path with a sorted snapshot of the live
 * values before and after, and lists their differences. Saving and the first snapshot come before
 * the fresh load, because that load may reuse the very object under test.
 */
#include "Zephal/SkinEngine/StateRoundTrip.h"

#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/SkinEngine/SkinModel.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>

namespace Zephal
{
namespace SkinEngine
{

std::string SaveStateText(const Serialization::ISerializable& object)
{
    Serialization::CXmlDataObject document("State", 0);
    if (!object.Serialize(document))
    {
        return std::string();
    }
    char* text = nullptr;
    if (!document.SaveToString(text) || text == nullptr)
    {
        // The array the document hands out is freed here; after a failed save it may be null,
        // which delete[] accepts.
        delete[] text;
        return std::string();
    }
    std::string result(text);
    delete[] text;
    return result;
}

bool LoadStateText(Serialization::ISerializable& object, const std::string& text)
{
    Serialization::CXmlDataObject document("State", 0);
    // The object is asked to read only after the text has parsed, so a parse failure leaves it
    // untouched.
    return document.LoadFromMemory(text.data(), static_cast<int>(text.size())) &&
           object.DeSerialize(document);
}

SStateRoundTrip RoundTripState(const Serialization::ISerializable& loaded,
                               const std::function<Serialization::ISerializable*()>& freshLoad)
{
    SStateRoundTrip result;
    result.saved = SaveStateText(loaded);
    // freshLoad runs even when the save came back empty; restored then stays false and savedAgain
    // empty.
    Serialization::ISerializable* fresh = freshLoad ? freshLoad() : nullptr;
    if (fresh == nullptr || result.saved.empty())
    {
        return result;
    }
    result.restored = LoadStateText(*fresh, result.saved);
    result.savedAgain = SaveStateText(*fresh);
    return result;
}

// Takes collection counts from the whole dictionary first, then values from the persistent
// objects. A persistent object of none of the tested kinds gives no line.
SLiveModel ReadLiveModel(const CSkinModel& model)
{
    using Runtime::GetObjectAs;
    namespace Ids = Runtime::InterfaceIds;
    SLiveModel live;
    const CDynamicObjectsDictionary& all = model.GetAllObjects();
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(all.NewNamesIterator());
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> objects(
        all.NewConstIterator());
    // Both iterators move in step and must share one order, so that a name belongs to its object;
    // the end is tested on the names alone.
    for (names->First(), objects->First(); !names->IsDone(); names->Next(), objects->Next())
    {
        if (const DataModel::IConstCollection* collection =
                GetObjectAs<DataModel::IConstCollection>(objects->Get(), Ids::kIConstCollection))
        {
            live.values.push_back(std::string(names->Get()) +
                                  ".count=" + std::to_string(collection->GetCount()));
        }
    }
    const CDynamicObjectsDictionary& persistent = model.GetPersistentObjects();
    names.reset(persistent.NewNamesIterator());
    objects.reset(persistent.NewConstIterator());
    for (names->First(), objects->First(); !names->IsDone(); names->Next(), objects->Next())
    {
        const std::string id(names->Get());
        const Runtime::IDynamicObject& object = objects->Get();
        if (const TIConstCaptureParam* param =
                GetObjectAs<TIConstCaptureParam>(object, Ids::kTIConstCaptureObjectParam))
        {
            char value[32];
            // Nine significant digits tell any two different floats apart: 0.1f prints as
            // 0.100000001. The longest such text stays well within 32 chars.
            std::snprintf(value, sizeof(value), "%.9g", static_cast<double>(param->GetValue()));
            live.values.push_back(id + "=" + value);
        }
        else if (const TIConstCaptureString* text =
                     GetObjectAs<TIConstCaptureString>(object, Ids::kTIConstCaptureObjectString))
        {
            const char* value = text->GetValue();
            live.values.push_back(id + "=\"" + (value != nullptr ? value : "") + "\"");
        }
        else if (GetObjectAs<TIConstCaptureCurve>(object, Ids::kTIConstCaptureObjectCurve) !=
                     nullptr ||
                 GetObjectAs<TIConstCaptureSurface>(object, Ids::kTIConstCaptureObjectSurface) !=
                     nullptr)
        {
            // The name alone shows that a curve or surface is present; changed contents give the
            // same line.
            live.values.push_back(id);
        }
    }
    std::sort(live.values.begin(), live.values.end());
    live.waiting = model.GetWaitingValueIds();
    std::sort(live.waiting.begin(), live.waiting.end());
    return live;
}

// Both snapshots must be sorted, as ReadLiveModel leaves them, or set_difference gives wrong
// results. A changed value counts as lost and gained: gain=0.5 becoming gain=0.25 gives a "before"
// line and an "after" line.
std::string CompareLiveModels(const SLiveModel& before, const SLiveModel& after)
{
    std::string difference;
    std::vector<std::string> lost;
    std::set_difference(before.values.begin(), before.values.end(), after.values.begin(),
                        after.values.end(), std::back_inserter(lost));
    std::vector<std::string> gained;
    std::set_difference(after.values.begin(), after.values.end(), before.values.begin(),
                        before.values.end(), std::back_inserter(gained));
    std::vector<std::string> waiting;
    // Taken in one direction: an identifier that waited before and no longer does is not reported.
    std::set_difference(after.waiting.begin(), after.waiting.end(), before.waiting.begin(),
                        before.waiting.end(), std::back_inserter(waiting));
    for (const std::string& line : lost)
        difference += "before: " + line + "\n";
    for (const std::string& line : gained)
        difference += "after: " + line + "\n";
    for (const std::string& id : waiting)
        difference += "waits for its item after the restore: " + id + "\n";
    return difference;
}

SStateRoundTrip RoundTripModelState(const CSkinModel& loaded,
                                    const std::function<CSkinModel*()>& freshLoad)
{
    const SLiveModel before = ReadLiveModel(loaded);
    CSkinModel* fresh = nullptr;
    SStateRoundTrip result = RoundTripState(loaded,
                                            [&]() -> Serialization::ISerializable*
                                            {
                                                // Keeps the typed pointer for the live comparison,
                                                // since RoundTripState sees just the serializable
                                                // base. The wrapper is never empty, so an empty
                                                // freshLoad is caught here.
                                                fresh = freshLoad ? freshLoad() : nullptr;
                                                return fresh;
                                            });
    if (fresh != nullptr && result.restored)
    {
        result.liveDifference = CompareLiveModels(before, ReadLiveModel(*fresh));
    }
    return result;
}

} // namespace SkinEngine
} // namespace Zephal
