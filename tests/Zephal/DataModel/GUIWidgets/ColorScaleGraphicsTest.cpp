/*
 * Checks how a colour scale paints its gradient. The drawer fills a strip of pixel words one pixel
 * thick and stretches it over its area as a bitmap. The tests look at this from three sides: the
 * recorded drawing calls, the pixels on a canvas and the words of the strip itself. The scale's
 * config supplies the number of positions, the reversal and the zoom, while size, colours and
 * orientation are set on the drawer.
 */
#include "Zephal/DataModel/GUIWidgets/GUIColorScaleViewer.h"

#include "GraphTestSupport.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Graphics/DrawerEvents.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Zephal;
using DataModel::GUIWidgets::CColorScaleGraphics;
using DataModel::GUIWidgets::CGUIColorScaleViewer;
using DataModel::Objects::CParamInfo;
using Graphics::CColor;
using Testing::CGraphRecordingSurface;
using Testing::CPixelCanvas;

namespace
{
// Holds a parameter record and the scale built on it, with the drawer already sized. The record is
// declared first, so it is constructed before the scale and destroyed after it.
struct CScaleFixture
{
    CScaleFixture(int width, int height, float min = 0.0f, float max = 10.0f)
        : info(2, min, max, min, "v", "", ""), scale(info)
    {
        Graphics().SetSize(Core::C2DSize(width, height));
    }
    CColorScaleGraphics& Graphics() { return scale.GetColorScaleGraphics(); }
    // Draws once and returns the calls in order: save, clip, the bitmap if there is one, restore.
    // Index 2 is therefore the bitmap call whenever a gradient is drawn. The draw also brings the
    // strip up to date for Word.
    std::vector<std::string> Record()
    {
        CGraphRecordingSurface surface;
        Graphics().Draw(surface, nullptr);
        return surface.m_Calls;
    }
    // The strip's pixel word at index i of its (horizontal) row.
    uint32_t Word(int i)
    {
        // Needs a draw beforehand and an index inside the strip; nothing is checked here.
        return static_cast<const uint32_t*>(Graphics().GetStrip().GetPixels())[i];
    }

    CParamInfo info;
    CGUIColorScaleViewer scale;
};
} // namespace

TEST(CColorScaleGraphicsTest, HorizontalGradientFromBlackToWhite)
{
    CScaleFixture fixture(100, 10);
    CPixelCanvas canvas(100, 10);
    fixture.Graphics().Draw(canvas.Surface(), nullptr);
    for (int y : {0, 9})
    {
        EXPECT_EQ(CColor(0, 0, 0), canvas.At(0, y));
        EXPECT_EQ(CColor(255, 255, 255), canvas.At(99, y));
        EXPECT_EQ(CColor(128, 128, 128), canvas.At(50, y));
    }
    // Opaque words, 0xFFRRGGBB.
    EXPECT_EQ(0xFF000000u, fixture.Word(0));
    // Pixel 50 of 100 lies at 50/99 of the range: 255 * 50 / 99 = 128.8, cut down to 128, which is
    // 0x80.
    EXPECT_EQ(0xFF808080u, fixture.Word(50));
    EXPECT_EQ(0xFFFFFFFFu, fixture.Word(99));
    EXPECT_EQ((std::vector<std::string>{"save", "clip 0,0,100,10", "bitmap 0,0,100,1 -> 0,0,100,10",
                                        "restore"}),
              fixture.Record());
}

TEST(CColorScaleGraphicsTest, PositionsOrientationAndReverse)
{
    {
        CScaleFixture fixture(100, 10);
        fixture.scale.GetConfig().SetPositionsCount(3);
        EXPECT_EQ("bitmap 0,0,3,1 -> 0,0,100,10", fixture.Record()[2]);
        // The middle of three positions is at one half: 127.5 is cut down to 127, which is 0x7F.
        EXPECT_EQ(0xFF7F7F7Fu, fixture.Word(1));
    }
    {
        CScaleFixture fixture(100, 10);
        fixture.scale.GetConfig().SetReverse(true);
        CPixelCanvas canvas(100, 10);
        fixture.Graphics().Draw(canvas.Surface(), nullptr);
        EXPECT_EQ(CColor(255, 255, 255), canvas.At(0, 5));
        EXPECT_EQ(CColor(0, 0, 0), canvas.At(99, 5));
    }
    {
        // Vertical: position 1 at the top; reversed, the low colour is at the top.
        CScaleFixture fixture(10, 50);
        fixture.Graphics().SetVertical(1);
        EXPECT_EQ("bitmap 0,0,1,50 -> 0,0,10,50", fixture.Record()[2]);
        EXPECT_EQ(Core::C2DSize(1, 50), fixture.Graphics().GetStrip().GetSize());
        CPixelCanvas canvas(10, 50);
        fixture.Graphics().Draw(canvas.Surface(), nullptr);
        EXPECT_EQ(CColor(255, 255, 255), canvas.At(5, 0));
        EXPECT_EQ(CColor(0, 0, 0), canvas.At(5, 49));
        fixture.scale.GetConfig().SetReverse(true);
        CPixelCanvas reversed(10, 50);
        fixture.Graphics().Draw(reversed.Surface(), nullptr);
        EXPECT_EQ(CColor(0, 0, 0), reversed.At(5, 0));
    }
}

TEST(CColorScaleGraphicsTest, CountsAndTheStrip)
{
    {
        CScaleFixture fixture(100, 10);
        // A single position spans no gradient, so the clip is set and restored with no bitmap
        // between them.
        fixture.scale.GetConfig().SetPositionsCount(1);
        EXPECT_EQ((std::vector<std::string>{"save", "clip 0,0,100,10", "restore"}),
                  fixture.Record());
    }
    {
        // A million positions: the strip holds at most the bitmap edge limit.
        CScaleFixture fixture(100, 10);
        fixture.scale.GetConfig().SetPositionsCount(1000000);
        EXPECT_EQ("bitmap 0,0,16384,1 -> 0,0,100,10", fixture.Record()[2]);
        EXPECT_EQ(Core::C2DSize(16384, 1), fixture.Graphics().GetStrip().GetSize());
    }
    {
        // The strip grows only when it is too short.
        CScaleFixture fixture(100, 10);
        fixture.Record();
        fixture.Graphics().SetSize(Core::C2DSize(50, 10));
        // 50 pixels fit in the strip of 100 left by the first draw, so its size stays; the later
        // 200 do not fit.
        fixture.Record();
        EXPECT_EQ(Core::C2DSize(100, 1), fixture.Graphics().GetStrip().GetSize());
        fixture.Graphics().SetSize(Core::C2DSize(200, 10));
        fixture.Record();
        EXPECT_EQ(Core::C2DSize(200, 1), fixture.Graphics().GetStrip().GetSize());
    }
    {
        // An empty range reads v - min: the low colour everywhere.
        CScaleFixture fixture(10, 10, 5.0f, 5.0f);
        fixture.Record();
        EXPECT_EQ(0xFF000000u, fixture.Word(9));
    }
}

TEST(CColorScaleGraphicsTest, SettersAndEvents)
{
    CScaleFixture fixture(100, 10);
    Testing::CDrawerEvents events(fixture.Graphics());
    fixture.Graphics().SetVertical(0);
    // The drawer starts out horizontal, so setting 0 again changes nothing and must not redraw.
    EXPECT_EQ(0, events.Count("redraw"));
    fixture.Graphics().SetLowColor(CColor());
    fixture.Graphics().SetHighColor(CColor(255, 0, 0));
    fixture.Graphics().SetVertical(1);
    EXPECT_EQ(3, events.Count("redraw 0,0,100,10"));
    fixture.scale.GetConfig().SetZoom(2.0f);
    // The three redraws above plus one for the zoom, which reaches the drawer through the config.
    EXPECT_EQ(4, events.Count("redraw"));
    EXPECT_FALSE(fixture.scale.IsMouseSensitive());
    EXPECT_FALSE(fixture.Graphics().IsTransparent());
}
