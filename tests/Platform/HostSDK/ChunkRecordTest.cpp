// A chunk taken whole over the C interface, from a plug-in whose state may grow between the
// size it gives and the record it writes (a control applied meanwhile on the audio thread).

#include "Platform/HostSDK/ChunkRecord.h"

#include <gtest/gtest.h>

#include <cstring>

using Platform::HostSDK::SChunkTaken;
using Platform::HostSDK::SPlugSDKFunctions;
using Platform::HostSDK::TakeChunk;

namespace
{

// A state of g_Length bytes that grows by g_Growth bytes after each size asked, for the first
// g_Growths times.
int32_t g_Length = 0;
int32_t g_Growth = 0;
int g_Growths = 0;
int g_SizesAsked = 0;

int32_t GetSize(PlugSDK_Instance*, uint32_t, int32_t* size)
{
    *size = g_Length;
    ++g_SizesAsked;
    if (g_Growths > 0)
    {
        --g_Growths;
        g_Length += g_Growth;
    }
    return PlugSDK_NoError;
}

int32_t GetChunk(PlugSDK_Instance*, uint32_t, void* record, int32_t capacity)
{
    if (capacity < g_Length)
        return PlugSDK_ErrChunkWrite;
    std::memset(record, 'x', static_cast<size_t>(g_Length));
    std::memcpy(record, &g_Length, sizeof(g_Length));
    return PlugSDK_NoError;
}

SPlugSDKFunctions Api()
{
    SPlugSDKFunctions api;
    api.PlugSDK_GetChunkSize = GetSize;
    api.PlugSDK_GetChunk = GetChunk;
    return api;
}

TEST(ChunkRecord, StateThatGrewMeanwhileIsTakenWhole)
{
    const struct
    {
        int growths;
        SChunkTaken::EResult result;
    } cases[] = {{0, SChunkTaken::kTaken},
                 {1, SChunkTaken::kTaken},
                 {7, SChunkTaken::kTaken},
                 // A state that never holds still is given up, not waited for.
                 {1000, SChunkTaken::kNotGot}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.growths);
        g_Length = 200;
        g_Growth = 3;
        g_Growths = c.growths;
        g_SizesAsked = 0;
        std::vector<unsigned char> record;
        const SChunkTaken taken = TakeChunk(Api(), nullptr, 0, record);
        EXPECT_EQ(c.result, taken.result);
        if (c.result == SChunkTaken::kTaken)
        {
            EXPECT_EQ(static_cast<size_t>(g_Length), record.size());
            EXPECT_EQ(g_Length, taken.written);
        }
        else
        {
            EXPECT_EQ(PlugSDK_ErrChunkWrite, taken.status);
            EXPECT_TRUE(record.empty());
            EXPECT_LE(g_SizesAsked, 8);
        }
    }
}

} // namespace
