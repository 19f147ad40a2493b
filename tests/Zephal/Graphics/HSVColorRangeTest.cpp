/*
 * Pins down how a colour range blends two colours in hue, saturation and value, and how the text
 * of a named attribute becomes a colour. The range tests go through one helper that seeds the
 * result with a marker colour, so a position the range declines shows up as that marker. The
 * attribute test runs a table of texts through one attribute set, with a fallback colour that no
 * parsed text in the table yields.
 */
#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/Graphics/HSVColorRange.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace Zephal
{
namespace Graphics
{
namespace
{

// The seed 1, 2, 3 survives when GetColorAt writes nothing, which tells an untouched colour from
// black.
CColor At(const CHSVColorRange& range, float x)
{
    CColor c(1, 2, 3);
    range.GetColorAt(x, c);
    return c;
}

TEST(HSVColorRange, InterpolatesInHueSaturationAndValue)
{
    CHSVColorRange range;
    EXPECT_EQ(CColor(127, 127, 127), At(range, 0.5f));
    EXPECT_EQ(CColor(255, 255, 255), At(range, 1.0f));
    EXPECT_EQ(CColor(0, 0, 0), At(range, 0.0f));

    // Red is hue 0 and blue hue 240 degrees, so halfway is 120, pure green. A blend in RGB would
    // give 127, 0, 127.
    range.SetLowColor(CColor(255, 0, 0));
    range.SetHighColor(CColor(0, 0, 255));
    EXPECT_EQ(CColor(0, 255, 0), At(range, 0.5f));

    // White has no saturation and counts as hue 0: halfway from 240 is again 120, now at half
    // saturation.
    range.SetLowColor(CColor(0, 0, 255));
    range.SetHighColor(CColor(255, 255, 255));
    EXPECT_EQ(CColor(127, 255, 127), At(range, 0.5f));

    // Bytes are cut off rather than rounded on the way back from HSV, so a 10 may return as 9.
    struct CCase
    {
        CColor m_In, m_Out;
    } roundTrips[] = {{{10, 20, 30}, {9, 20, 30}},
                      {{255, 128, 0}, {255, 128, 0}},
                      {{77, 77, 77}, {77, 77, 77}},
                      {{0, 0, 0}, {0, 0, 0}},
                      {{255, 0, 255}, {255, 0, 255}}};
    for (const CCase& c : roundTrips)
    {
        range.SetLowColor(c.m_In);
        EXPECT_EQ(c.m_Out, At(range, 0.0f))
            << int(c.m_In.R) << "," << int(c.m_In.G) << "," << int(c.m_In.B);
    }

    float rgb[3] = {-1, -1, -1};
    CHSVColorRange grey;
    grey.GetRGBFloatsAt(0.5f, rgb);
    EXPECT_FLOAT_EQ(0.5f, rgb[0]);
    EXPECT_FLOAT_EQ(0.5f, rgb[2]);
}

TEST(HSVColorRange, PositionsOutsideTheRangeStayInBytes)
{
    CHSVColorRange range;
    range.SetLowColor(CColor(255, 0, 0));
    // Red to yellow spans one 60-degree sector, so position 6.5 falls in sector 6, one past the
    // last, 5.
    range.SetHighColor(CColor(255, 255, 0));
    // A position that is not finite leaves the colour untouched.
    for (float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(CColor(1, 2, 3), At(range, x));
    // Beyond 1 the hue leaves the six sectors (its truncation's low 8 bits count): the colour
    // stays untouched, also beyond the int range.
    EXPECT_EQ(CColor(1, 2, 3), At(range, 6.5f));
    EXPECT_EQ(CColor(1, 2, 3), At(range, 1e10f));
    // Just beyond: components are held to 0…255 rather than wrapping.
    range.SetLowColor(CColor(0, 0, 0));
    range.SetHighColor(CColor(200, 200, 200));
    // Unclamped, the value would be 400 at position 2 and -200 at position -1.
    EXPECT_EQ(CColor(255, 255, 255), At(range, 2.0f));
    EXPECT_EQ(CColor(0, 0, 0), At(range, -1.0f));
}

TEST(ColorAttribute, ReadsHexadecimalAfterTheFirstCharacter)
{
    Containers::CNamedAttributes attributes;
    const CColor fallback(9, 8, 7);
    // A text without # gives the fallback. Otherwise parsing starts at the second character, so
    // x#FF8000 reads #FF8000, finds no digit and gives black. The low 24 bits of the number are
    // the colour: #fff is 0x000FFF, hence 0, 15, 255, and -0xFF is 0xFFFFFF01, hence 255, 255, 1.
    struct CCase
    {
        const char* m_Text;
        CColor m_Color;
    } cases[] = {
        {"#FF8000", {255, 128, 0}},
        {"#fff", {0, 15, 255}},
        {"FF8000", fallback},
        {"x#FF8000", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"#zz", {0, 0, 0}},
        {"# 10", {0, 0, 16}},
        {"#0x102030", {16, 32, 48}},
        {"#123456789", {255, 255, 255}}, // beyond 32 bits: saturates
        {"#-1", {255, 255, 255}},
        {"#-FF", {255, 255, 1}},
        {"#- 1", {0, 0, 0}},
        {"#AABBCCDD", {187, 204, 221}},
    };
    for (const CCase& c : cases)
    {
        attributes.SetValue("color", c.m_Text);
        EXPECT_EQ(c.m_Color, Containers::GetColorAttribute(attributes, "color", fallback))
            << c.m_Text;
    }
    EXPECT_EQ(fallback, Containers::GetColorAttribute(attributes, "missing", fallback));
}

} // namespace
} // namespace Graphics
} // namespace Zephal
