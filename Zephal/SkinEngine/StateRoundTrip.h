#pragma once
// The round trip every saved state must survive: what the product saves, it restores and saves
// again unchanged. RoundTripState saves an object (a skin model, a skin window, a plug-in
// instance: anything serializable) into a document, asks the caller for a fresh load to restore
// it into, restores the document there and saves that again; the two documents, as text, must
// be equal. Tests and fuzz targets use it as an oracle.
//
// Documents are XML data objects (root "State", the object's keys at the root), as text.
//
// Text alone misses a restore that loses items: the values stored for items that are not there
// wait for them and are saved again unchanged. For a skin model the round trip therefore also
// compares the live model (ReadLiveModel: the count of every collection and the value of every
// persistent object) before saving and after restoring, and holds only when they are the same
// and nothing waits for an item after the restore that did not wait before. A skin whose counts
// follow what no state holds (the audio, a value that is not persistent) differs there by
// design: compare it before such a count moves.
//
// Threads: the thread of the objects saved and restored; nothing is shared.

#include "Zephal/Serialization/Serialize.h"

#include <functional>
#include <string>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

class CSkinModel;

struct SStateRoundTrip
{
    // The first document, and the fresh load's after restoring the first (empty when a save
    // failed).
    std::string saved;
    std::string savedAgain;
    // Whether the fresh load read the first document back.
    bool restored = false;
    // For a skin model (RoundTripModelState): how the live model after the restore differs from
    // the one saved (CompareLiveModels); empty when it does not, or when nothing was compared.
    std::string liveDifference;

    bool Holds() const
    {
        return restored && !saved.empty() && saved == savedAgain && liveDifference.empty();
    }
};

// What a skin model shows now: "<collection>.count=<n>" for every collection (persistent or
// not), "<id>=<value>" for every persistent parameter and string (curves and surfaces by
// name), in name order; and the identifiers of the stored values that wait for their items
// (CSkinModel::GetWaitingValueIds), in name order.
struct SLiveModel
{
    std::vector<std::string> values;
    std::vector<std::string> waiting;
};
SLiveModel ReadLiveModel(const CSkinModel& model);
// Empty when after shows every count and value before showed, and nothing waits for an item
// after that did not wait before; otherwise the differences, one a line.
std::string CompareLiveModels(const SLiveModel& before, const SLiveModel& after);

// The object's document as text; empty when the object or the document refused the save.
std::string SaveStateText(const Serialization::ISerializable& object);
// Reads a document saved by SaveStateText into the object; false when the text is no document
// or the object refused it.
bool LoadStateText(Serialization::ISerializable& object, const std::string& text);

// Saves loaded, calls freshLoad once (it answers the object to restore into: the same object
// after a new load, or another one; null when no fresh load could be made), restores the first
// document there and saves it again.
SStateRoundTrip RoundTripState(const Serialization::ISerializable& loaded,
                               const std::function<Serialization::ISerializable*()>& freshLoad);
// RoundTripState of a skin model, which also compares the live models (liveDifference): the
// loaded one before saving, the fresh one after restoring.
SStateRoundTrip RoundTripModelState(const CSkinModel& loaded,
                                    const std::function<CSkinModel*()>& freshLoad);

} // namespace SkinEngine
} // namespace Zephal
