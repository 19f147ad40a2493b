#pragma once
// The record of a saved-state chunk: a 56-byte header and the chunk's data. The total size of
// the record (header included) is at bytes 0-3, the chunk id at bytes 20-23, the data starts
// at byte 56. A record is only ever handed to a plug-in together with its real length (see
// CEffectProcess::GetChunkCapacity).
//
// Threads: a record; one thread at a time.

#include <cstddef>
#include <cstdint>

namespace Platform
{
namespace HostSDK
{

struct SFicPlugInChunk
{
    int32_t fSize;            // 0: total size of the record in bytes
    int32_t fVersion;         // 4: record format version (1)
    uint32_t fManufacturerID; // 8
    uint32_t fProductID;      // 12: plug-in type id
    uint32_t fPlugInID;       // 16: plug-in type id
    uint32_t fChunkID;        // 20
    int32_t fChunkNumber;     // 24: the number registered with the chunk
    char fName[28];           // 28: the registered name, NUL-terminated (cut to fit)
    unsigned char fData[1];   // 56: the chunk's data, fSize - 56 bytes
};

constexpr int32_t kChunkHeaderSize = 56;
// Records larger than this are refused (64 MiB is far beyond any plug-in state).
constexpr int32_t kMaxChunkSize = 64 * 1024 * 1024;

static_assert(offsetof(SFicPlugInChunk, fSize) == 0, "chunk layout");
static_assert(offsetof(SFicPlugInChunk, fChunkID) == 20, "chunk layout");
static_assert(offsetof(SFicPlugInChunk, fName) == 28, "chunk layout");
static_assert(offsetof(SFicPlugInChunk, fData) == kChunkHeaderSize, "chunk layout");

} // namespace HostSDK
} // namespace Platform
