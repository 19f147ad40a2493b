/*
 * Handles the object kind of an undo cell: a write lets the source fill a new nested snapshot that
 * is compared with the previous step's, and a read lets an object load itself from it.
 */
#include "Zephal/Serialization/IncrementalDataBuffer.h"

#include "Zephal/Serialization/IncrementalMemDataObject.h"

namespace Zephal
{
namespace Serialization
{

template <>
void TDataCell<CIncrementalMemDataObject>::DeleteNested(CIncrementalMemDataObject* nested)
{
    delete nested;
}

CIncrementalDataBuffer::CIncrementalDataBuffer(int size) : TDataCell(size) {}

CIncrementalDataBuffer::~CIncrementalDataBuffer() = default;

bool CIncrementalDataBuffer::Get(IDeSerialize& object) const
{
    const CIncrementalMemDataObject* nested = GetNested();
    if (nested == nullptr)
    {
        return false;
    }
    // The guard lives until the return, so its level covers everything the object reads below this
    // one.
    CNestingGuard guard;
    if (!guard.IsAllowed())
    {
        return false;
    }
    return object.DeSerialize(*nested);
}

bool CIncrementalDataBuffer::SetObject(const ISerialize& source,
                                       const CIncrementalDataBuffer* previous, bool& unchanged)
{
    CIncrementalMemDataObject* reference = previous != nullptr ? previous->GetNested() : nullptr;
    CIncrementalMemDataObject* nested = new CIncrementalMemDataObject(reference);
    SetNested(nested);

    bool result = false;
    {
        CNestingGuard guard;
        if (guard.IsAllowed())
        {
            result = source.Serialize(*nested);
        }
        else
        {
            // Deeper than the limit: nothing is written and the write fails.
            nested->ResetUnchanged();
            // Dropping the reference also turns the flag false; otherwise the empty snapshot would
            // pass for an unchanged one and the caller would see no change.
            nested->SetReference(nullptr);
        }
    }
    unchanged = nested->IsUnchanged();
    return result;
}

} // namespace Serialization
} // namespace Zephal
