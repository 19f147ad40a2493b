#pragma once
// One value shared by any number of undo snapshots: a buffer and the number of snapshot entries
// that hold it. The last holder to let go destroys it (and its buffer, with any nested
// snapshot). Counts are plain integers: snapshots are used by one thread at a time.
//
// Threads: the shared buffer is counted without a lock: share it among objects of one thread.

#include <cstdint>

#include "Zephal/Serialization/IncrementalDataBuffer.h"

namespace Zephal
{
namespace Serialization
{

struct CSharedDataBuffer
{
    explicit CSharedDataBuffer(CIncrementalDataBuffer* owned) : buffer(owned), count(1) {}
    ~CSharedDataBuffer() { delete buffer; }
    CSharedDataBuffer(const CSharedDataBuffer&) = delete;
    CSharedDataBuffer& operator=(const CSharedDataBuffer&) = delete;

    void AddHolder() { ++count; }
    // Drops one holder; destroys the shared buffer when none is left.
    static void ReleaseHolder(CSharedDataBuffer* shared)
    {
        if (shared != nullptr && --shared->count <= 0)
        {
            delete shared;
        }
    }

    CIncrementalDataBuffer* buffer;
    int32_t count;
};

} // namespace Serialization
} // namespace Zephal
