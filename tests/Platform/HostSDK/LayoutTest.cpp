/*
 * Pins the packing of four-character codes and the byte offsets of the chunk and MIDI records, by
 * comparing their fields with raw memory.
 */
#include "Platform/HostSDK/EffectMIDIOtherBufferedNode.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/PlugInChunk.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Platform::HostSDK;

TEST(HostSDKLayoutTest, FourCharCodesPutTheFirstCharacterHigh)
{
    // 'k' is 0x6B and lands in bits 24 to 31, 'r' is 0x72 and lands in the lowest byte.
    static_assert(MakeFourCharCode("kwtr") == 0x6B777472u, "compile-time code");
    EXPECT_EQ(0x71733774u, MakeFourCharCode("qs7t"));
    EXPECT_EQ(MakeFourCharCode('S', 'E', 'T', 'V'), MakeFourCharCode("SETV"));
    EXPECT_EQ(0xFF000000u, MakeFourCharCode('\xFF', '\0', '\0', '\0'));
}

TEST(HostSDKLayoutTest, ChunkAndMIDIRecordsKeepTheirOffsets)
{
    unsigned char bytes[64] = {};
    int32_t size = 1057;
    uint32_t id = MakeFourCharCode("kwtr");
    std::memcpy(bytes, &size, 4);
    // The id sits at byte 20, after the size and 16 bytes left zero.
    std::memcpy(bytes + 20, &id, 4);
    SFicPlugInChunk chunk;
    std::memcpy(&chunk, bytes, 60);
    EXPECT_EQ(1057, chunk.fSize);
    EXPECT_EQ(id, chunk.fChunkID);
    EXPECT_EQ(56, kChunkHeaderSize);

    SMIDIEventRecord event = {};
    event.data[0] = 0xB2;
    event.data[1] = 7;
    event.data[2] = 127;
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&event);
    // The MIDI bytes start at offset 8 of the 16.
    EXPECT_EQ(0xB2, raw[8]);
    EXPECT_EQ(7, raw[9]);
    EXPECT_EQ(127, raw[10]);
    EXPECT_EQ(16u, sizeof(SMIDIEventRecord));
}
