#pragma once
// The round trip every saved state must survive: what the product saves, it restores and saves
// again unchanged. RoundTripState saves an object (a skin model, a skin window, a plug-in
// instance: anything serializable) into a document, asks the caller for a fresh load to restore
// it into, restores the document there and saves that again; the two documents, as text, must
// be equal. Tests and fuzz targets use it as an oracle.
//
// Documents are XML data objects (root "State", the object's keys at the root), as text.
//
// Threads: the thread of the objects saved and restored; nothing is shared.

#include "Zephal/Serialization/Serialize.h"

#include <functional>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

struct SStateRoundTrip
{
    // The first document, and the fresh load's after restoring the first (empty when a save
    // failed).
    std::string saved;
    std::string savedAgain;
    // Whether the fresh load read the first document back.
    bool restored = false;

    bool Holds() const { return restored && !saved.empty() && saved == savedAgain; }
};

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

} // namespace SkinEngine
} // namespace Zephal
