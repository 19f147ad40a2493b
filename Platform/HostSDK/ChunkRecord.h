#pragma once
// A state chunk taken from an instance whole, and one given back, over the C interface: the
// one way both hosts of a module do it (plughost's --save-chunk and --load-chunk, the LV2
// shell's state). Taking it asks the size, gets the record and checks that the record's own
// length word lies within that size; giving it back hands the record with its real length.
//
// Threads: the instance's main thread (the C interface's chunk calls).

#include "Platform/HostSDK/PluginModule.h"

#include <cstdint>
#include <vector>

namespace Platform
{
namespace HostSDK
{

// How taking a chunk went.
struct SChunkTaken
{
    enum EResult
    {
        kTaken,    // record holds the record, cut to its own length
        kNoSize,   // GetChunkSize failed: status
        kTooSmall, // the size asked (size) is too small for a record's length word
        kNotGot,   // GetChunk failed: status
        kBadLength // the record's length word (written) does not lie within size
    } result = kNoSize;
    int32_t status = PlugSDK_NoError;
    int32_t size = 0;
    int32_t written = 0;
};

SChunkTaken TakeChunk(const SPlugSDKFunctions& api, PlugSDK_Instance* instance, uint32_t id,
                      std::vector<unsigned char>& record);

// The chunk id a record names (bytes 20-23), 0 for a record too short to name one.
uint32_t ChunkIDOfRecord(const unsigned char* record, size_t length);

// Hands the record to the instance under the id it names; the status SetChunk answers
// (PlugSDK_ErrChunkRefused for a record shorter than a header or longer than any record).
int32_t GiveChunk(const SPlugSDKFunctions& api, PlugSDK_Instance* instance,
                  const unsigned char* record, size_t length);

} // namespace HostSDK
} // namespace Platform
