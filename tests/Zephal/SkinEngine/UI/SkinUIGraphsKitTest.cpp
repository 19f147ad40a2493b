// Graph elements drawn in a real skin window over a Kit window: a curve graph of a constant
// formula curve, and a vertical colour scale.
#include "SkinKitFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zephal;

namespace
{

// Skins are written to a file, created in a real window and painted by pumping its messages, after
// which the pixels are read back and compared. IsRed tolerates blended edges by thresholds instead
// of asking for pure red. Loading does not settle the window, so each test pumps until idle before
// its first pixel read.
bool IsRed(uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 100 && g < 80 && b < 80;
}

class SkinUIGraphsKitTest : public SkinUITest::SkinKitTest
{
protected:
    SkinUIGraphsKitTest() : SkinKitTest(Core::C2DSize(100, 50), "skin-graphs") {}

    // The skin of content with the given SKIN attributes, created without settling.
    bool Load(const std::string& content, const std::string& skinAttributes = "")
    {
        return Create(WriteSkin(content, skinAttributes));
    }
};

TEST_F(SkinUIGraphsKitTest, AConstantCurveIsARedLineAcrossTheMiddleRows)
{
    ASSERT_TRUE(
        Load("<MODEL><FORMULA_CURVE id=\"c\" formula=\"0.5\" y_min=\"0\" y_max=\"1\"/></MODEL>"
             "<CURVE_GRAPH curve_id=\"c\" width=\"100\" height=\"50\" color=\"#FF0000\"/>",
             "background_color=\"#000000\" width=\"100\" height=\"50\""))
        << Report();
    m_Driver.PumpUntilIdle();
    for (int y = 0; y < 50; ++y)
    {
        int red = 0;
        for (int x = 0; x < 100; ++x)
            red += IsRed(Pixel(x, y)) ? 1 : 0;
        // The value 0.5 in the range 0 to 1 lies at 0.5 * 50 = 25 pixels, the edge shared by rows
        // 24 and 25, so both carry the line.
        if (y == 24 || y == 25)
        {
            // Slightly fewer than 100 red pixels are accepted, which leaves room for weaker ends.
            EXPECT_GT(red, 90) << "row " << y;
        }
        else
        {
            EXPECT_EQ(0, red) << "row " << y;
            EXPECT_EQ(0u, Pixel(50, y) & 0xFFFFFF) << "the black skin shows through, row " << y;
        }
    }
}

TEST_F(SkinUIGraphsKitTest, AVerticalColorScaleHasItsMaximumAtTheTop)
{
    ASSERT_TRUE(Load("<MODEL><PARAM id=\"p\" min=\"0\" max=\"1\"/></MODEL>"
                     "<COLOR_SCALE param_info_id=\"p.info\" orientation=\"vertical\" width=\"10\""
                     " height=\"50\"/>"))
        << Report();
    m_Driver.PumpUntilIdle();
    const uint32_t top = Pixel(5, 0) & 0xFFFFFF;
    const uint32_t bottom = Pixel(5, 49) & 0xFFFFFF;
    EXPECT_EQ(0xFFFFFFu, top) << std::hex << top;
    EXPECT_EQ(0x000000u, bottom) << std::hex << bottom;
}

} // namespace
