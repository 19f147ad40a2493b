#pragma once
// ReadCell: the read that both memory data objects answer for every typed Read. Each looks the
// name up in its own store (a null cell for a null or unknown name) and hands the cell it found
// here; the read is then that cell's Get of the arguments, which leaves them untouched when the
// cell holds a value of another kind. Writes differ between the objects (one shares unchanged
// values with a reference) and stay with each.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

namespace Zephal
{
namespace Serialization
{

template <class Cell, class... A> bool ReadCell(const Cell* cell, A&... args)
{
    return cell != nullptr && cell->Get(args...);
}

} // namespace Serialization
} // namespace Zephal
