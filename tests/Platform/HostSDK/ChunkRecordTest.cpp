#include "Platform/HostSDK/ChunkRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Platform::HostSDK;

namespace
{

// An instance whose state grows between a host's two calls, as a state does when the audio
// thread applies a control the host has just set while the host saves: the first `grows` records
// asked for are one byte longer than the size answered just before.
struct SGrowingState
{
    int32_t size = 100;
    int grows = 0;
    int32_t failure = PlugSDK_ErrChunkWrite; // what GetChunk answers for a record without room
    int gets = 0;
};

SGrowingState g_State;

int32_t FakeSize(PlugSDK_Instance*, uint32_t, int32_t* size)
{
    *size = g_State.size;
    return PlugSDK_NoError;
}

int32_t FakeGet(PlugSDK_Instance*, uint32_t, void* record, int32_t capacity)
{
    ++g_State.gets;
    if (g_State.grows > 0)
    {
        --g_State.grows;
        ++g_State.size;
    }
    if (g_State.size > capacity)
        return g_State.failure;
    std::vector<unsigned char> bytes(static_cast<size_t>(g_State.size), 'x');
    std::memcpy(bytes.data(), &g_State.size, sizeof(g_State.size));
    std::memcpy(record, bytes.data(), bytes.size());
    return PlugSDK_NoError;
}

} // namespace

// A record that outgrew the size just asked is asked for again, a bounded number of times; any
// other failure is not.
TEST(ChunkRecordTest, ARecordThatOutgrewItsSizeIsAskedForAgain)
{
    struct SCase
    {
        int grows;
        int32_t failure;
        SChunkTaken::EResult result;
        int gets;
        int32_t status;
    };
    const SCase cases[] = {
        {0, PlugSDK_ErrChunkWrite, SChunkTaken::kTaken, 1, PlugSDK_NoError},
        {1, PlugSDK_ErrChunkWrite, SChunkTaken::kTaken, 2, PlugSDK_NoError},
        {7, PlugSDK_ErrChunkWrite, SChunkTaken::kTaken, 8, PlugSDK_NoError},
        {100, PlugSDK_ErrChunkWrite, SChunkTaken::kNotGot, 8, PlugSDK_ErrChunkWrite},
        {1, PlugSDK_ErrUnknownChunk, SChunkTaken::kNotGot, 1, PlugSDK_ErrUnknownChunk},
    };
    SPlugSDKFunctions api;
    api.PlugSDK_GetChunkSize = FakeSize;
    api.PlugSDK_GetChunk = FakeGet;
    for (const SCase& c : cases)
    {
        g_State = SGrowingState();
        g_State.grows = c.grows;
        g_State.failure = c.failure;
        std::vector<unsigned char> record;
        const SChunkTaken taken = TakeChunk(api, nullptr, 1, record);
        EXPECT_EQ(c.result, taken.result) << c.grows;
        EXPECT_EQ(c.status, taken.status) << c.grows;
        EXPECT_EQ(c.gets, g_State.gets) << c.grows;
        if (c.result == SChunkTaken::kTaken)
        {
            EXPECT_EQ(static_cast<size_t>(g_State.size), record.size()) << c.grows;
            EXPECT_EQ(g_State.size, taken.written) << c.grows;
        }
        else
            EXPECT_TRUE(record.empty()) << c.grows;
    }
}
