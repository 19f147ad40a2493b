#pragma once
// The typed value cell of an undo snapshot: the same cell as CDataBuffer (same kinds, reads,
// writes and comparisons), whose object kind holds a nested snapshot written against the
// nested snapshot of the same name in the previous step.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include <cstdint>

#include "Zephal/Serialization/DataCell.h"
#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{
class CIncrementalMemDataObject;

template <>
void TDataCell<CIncrementalMemDataObject>::DeleteNested(CIncrementalMemDataObject* nested);

// The plain kinds' reads, writes and comparisons, GetType and GetLength are the cell's
// (TDataCell).
class CIncrementalDataBuffer final : public TDataCell<CIncrementalMemDataObject>
{
public:
    // A buffer of no kind holding size zeroed bytes (a negative size counts as 0).
    explicit CIncrementalDataBuffer(int size = 0);
    ~CIncrementalDataBuffer();
    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;

    using TDataCell::Get;
    bool Get(IDeSerialize& object) const;

    // Lets the source write itself into a new nested snapshot whose reference is previous's
    // nested snapshot (when previous holds one). unchanged tells whether every value the source
    // wrote equals the previous one. Answers the source's Serialize result; the nested snapshot
    // is kept whatever the result.
    bool SetObject(const ISerialize& source, const CIncrementalDataBuffer* previous,
                   bool& unchanged);

    // The nested snapshot of the object kind, null otherwise.
    const CIncrementalMemDataObject* GetObject() const { return GetNested(); }
};

} // namespace Serialization
} // namespace Zephal
