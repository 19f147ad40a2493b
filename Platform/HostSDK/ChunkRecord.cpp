#include "Platform/HostSDK/ChunkRecord.h"

#include "Platform/HostSDK/PlugInChunk.h"

#include <cstring>

namespace Platform
{
namespace HostSDK
{

namespace
{

// A chunk record's first word: the record's length, its own bytes included.
constexpr int32_t kLengthWordBytes = 4;
constexpr size_t kIDOffset = 20;
// Times the size is asked again when the state grew past it.
constexpr int kAttempts = 8;

} // namespace

SChunkTaken TakeChunk(const SPlugSDKFunctions& api, PlugSDK_Instance* instance, uint32_t id,
                      std::vector<unsigned char>& record)
{
    SChunkTaken taken;
    // The state can grow between the size and the record (the audio thread applies a control
    // the host set meanwhile, and its text is longer): the plug-in then finds no room in the
    // record and the size is asked again, a bounded number of times.
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        record.clear();
        taken = SChunkTaken();
        taken.status = api.PlugSDK_GetChunkSize(instance, id, &taken.size);
        if (taken.status != PlugSDK_NoError)
            return taken;
        if (taken.size < kLengthWordBytes)
        {
            taken.result = SChunkTaken::kTooSmall;
            return taken;
        }
        record.resize(static_cast<size_t>(taken.size));
        taken.status = api.PlugSDK_GetChunk(instance, id, record.data(), taken.size);
        if (taken.status != PlugSDK_ErrChunkWrite)
            break;
    }
    if (taken.status != PlugSDK_NoError)
    {
        taken.result = SChunkTaken::kNotGot;
        record.clear();
        return taken;
    }
    // The record starts with its own length: the plug-in's word, which must lie within the
    // room its size asked for.
    std::memcpy(&taken.written, record.data(), sizeof(taken.written));
    if (taken.written < kLengthWordBytes || taken.written > taken.size)
    {
        taken.result = SChunkTaken::kBadLength;
        record.clear();
        return taken;
    }
    record.resize(static_cast<size_t>(taken.written));
    taken.result = SChunkTaken::kTaken;
    return taken;
}

uint32_t ChunkIDOfRecord(const unsigned char* record, size_t length)
{
    uint32_t id = 0;
    if (record != nullptr && length >= kIDOffset + sizeof(id))
        std::memcpy(&id, record + kIDOffset, sizeof(id));
    return id;
}

int32_t GiveChunk(const SPlugSDKFunctions& api, PlugSDK_Instance* instance,
                  const unsigned char* record, size_t length)
{
    if (record == nullptr || length < static_cast<size_t>(kChunkHeaderSize) ||
        length > static_cast<size_t>(kMaxChunkSize))
        return PlugSDK_ErrChunkRefused;
    return api.PlugSDK_SetChunk(instance, ChunkIDOfRecord(record, length), record,
                                static_cast<int32_t>(length));
}

} // namespace HostSDK
} // namespace Platform
