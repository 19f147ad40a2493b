#pragma once
// Tables that depend only on how they are built and on a length (the work tables of a transform
// size, a window of a kind and length) are the same for every analyzer and channel of the
// process: each is built once, on its first asking, and then shared.
//
// Get builds a table under a lock (it allocates and computes: call it off the audio thread, at
// a Reserve) and hands out a pointer to it; from then on the table is never written, so any
// thread may read it through that pointer without a lock. Tables live as long as the module
// that holds this store (they are freed when it is unloaded, after its last instance is gone).
//
// Threads: Get may be called from any thread at once; the tables are read-only.

#include <cstddef>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class CSharedTables
{
public:
    // Writes the table of length n into the room given (as many bytes as Get was told).
    typedef void (*Builder)(void* table, int n);

    // The table builder makes for n: built now, into `bytes` zeroed bytes aligned for any
    // vector type, when no table was built for this builder and n, otherwise the one built
    // before (the same pointer). Null when the memory cannot be had.
    static const void* Get(Builder builder, int n, size_t bytes);

    // The number of tables built so far, for every builder.
    static int GetCount();
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
