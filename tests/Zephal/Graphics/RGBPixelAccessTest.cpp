/*
 * Pins the byte-level behaviour of the 8, 16, 24 and 32-bit pixel iterators. One test goes through
 * the IRGBPixelAccess interface to see where a pixel lands, the other calls Blend directly on
 * one-pixel pictures. The expected bytes assume a little-endian machine, lowest byte first.
 */
#include "Zephal/Graphics/RGBPixelAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Graphics
{
namespace
{

using Core::C2DPoint;

// Each layout over raw memory with guard bytes: pixel (2, 1) of a 3 x 2 picture lands at the
// byte offset of the layout's own stride, and nothing outside the picture changes.
TEST(PixelIterators, LayoutsOverRawMemory)
{
    struct Case
    {
        // Rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and get
        // 12, three 16-bit pixels take 6 and get 8.
        const char* name;
        size_t rowBytes, offset;
        std::vector<unsigned char> written; // bytes at the offset after SetPixel(2, 1, (200, 100, 50))
        CColor read;
    } const cases[] = {
        {"32", 12, 12 + 8, {50, 100, 200, 255}, {200, 100, 50}},
        {"24", 12, 12 + 6, {50, 100, 200}, {200, 100, 50}},
        {"16", 8, 8 + 4, {0x86, 0x65}, {206, 99, 49}}, // 25/12/6 → 0x6586
        {"8", 4, 4 + 2, {112}, {112, 112, 112}},       // (200 + 200 + 50) >> 2
    };
    for (const Case& c : cases)
    {
        const size_t guard = 16;
        std::vector<unsigned char> memory(guard + 2 * c.rowBytes + guard, 0xEE);
        unsigned char* pixels = memory.data() + guard;
        std::fill(pixels, pixels + 2 * c.rowBytes, 0);
        std::unique_ptr<IRGBPixelAccess> access;
        std::string name = c.name;
        if (name == "32")
            access.reset(new TDIBPixelAccess<CDIB32BGRIterator>(pixels, 3, 2));
        else if (name == "24")
            access.reset(new TDIBPixelAccess<CDIB24BGRIterator>(pixels, 3, 2));
        else if (name == "16")
            access.reset(new TDIBPixelAccess<CDIB16BGRIterator>(pixels, 3, 2));
        else
            access.reset(new TDIBPixelAccess<CDIB8MonoIterator>(pixels, 3, 2));
        access->SetPixel(C2DPoint(2, 1), CColor(200, 100, 50));
        // With no range check, x = 3 would land in the row padding (in the trailing guard for 32
        // bits) and y = 2 on the first guard byte.
        access->SetPixel(C2DPoint(3, 1), CColor(255, 255, 255)); // outside: ignored
        access->SetPixel(C2DPoint(0, 2), CColor(255, 255, 255));
        for (size_t i = 0; i < c.written.size(); ++i)
            EXPECT_EQ(c.written[i], pixels[c.offset + i]) << c.name << " byte " << i;
        EXPECT_EQ(c.read, access->GetPixel(C2DPoint(2, 1))) << c.name;
        // The picture was zeroed above, so a non-zero byte is a changed one, padding included.
        size_t changed = 0;
        for (size_t i = 0; i < 2 * c.rowBytes; ++i)
            changed += pixels[i] != 0;
        EXPECT_LE(changed, c.written.size()) << c.name;
        for (size_t i = 0; i < guard; ++i)
            EXPECT_TRUE(memory[i] == 0xEE && memory[memory.size() - 1 - i] == 0xEE) << c.name;
    }
}

TEST(PixelIterators, BlendMovesTowardTheSourceWithAnArithmeticShift)
{
    // The step is (to - from) * coverage >> 8, rounded down. From 0 to 255 at 255 it is 65025 >> 8
    // = 254, one short of the target; from 255 to 0 it is -255 and reaches 0. For the same reason
    // 10 never climbs to 11, yet 11 drops to 10.
    struct Case
    {
        int from, to, coverage, result;
    } const cases[] = {{0, 255, 255, 254}, {255, 0, 255, 0}, {200, 100, 128, 150}, {100, 200, 128, 150},
                       {10, 11, 255, 10},  {11, 10, 255, 10}, {50, 200, 0, 50},    {0, 255, 1, 0}};
    for (const Case& c : cases)
    {
        unsigned char grey[4] = {static_cast<unsigned char>(c.from)};
        CDIB8MonoIterator mono(grey, 1, 1);
        mono.Blend(0, 0, CColor(c.to, c.to, c.to), c.coverage);
        EXPECT_EQ(c.result, grey[0]) << c.from << "→" << c.to << " @" << c.coverage;

        unsigned char bgr[4] = {static_cast<unsigned char>(c.from), static_cast<unsigned char>(c.from),
                                static_cast<unsigned char>(c.from)};
        CDIB24BGRIterator rgb(bgr, 1, 1);
        rgb.Blend(0, 0, CColor(c.to, c.to, c.to), c.coverage);
        EXPECT_EQ(c.result, bgr[0]);
        EXPECT_EQ(c.result, bgr[2]);

        // The word starts with a zero top byte, and blending sets it to 0xFF even at coverage 0.
        uint32_t word = 0x00010101u * uint32_t(c.from);
        CDIB32BGRIterator argb(&word, 1, 1);
        argb.Blend(0, 0, CColor(c.to, c.to, c.to), c.coverage);
        EXPECT_EQ(0xFF000000u | 0x00010101u * uint32_t(c.result), word);
    }
    // 16-bit: each field blends in place and stays in its bits.
    uint16_t half = 0;
    CDIB16BGRIterator fields(&half, 1, 1);
    // Fields hold 0 to 31: 31 * 255 >> 8 = 30. At coverage 128 the 30s then fall by 15, and green
    // rises by 31 * 128 >> 8 = 15.
    fields.Blend(0, 0, CColor(255, 0, 255), 255);
    EXPECT_EQ((30u << 10) | 30u, half);
    fields.Blend(0, 0, CColor(0, 255, 0), 128);
    EXPECT_EQ((15u << 10) | (15u << 5) | 15u, half);
}

} // namespace
} // namespace Graphics
} // namespace Zephal
