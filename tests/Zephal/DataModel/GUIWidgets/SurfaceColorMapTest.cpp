#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMap.h"

#include "GraphTestSupport.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Graphics/DrawerEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace Zephal;
using DataModel::GUIWidgets::CGUISurfaceColorMap;
using DataModel::GUIWidgets::CGUISurfaceColorMapDrawer;
using DataModel::Objects::CParamInfo;
using Graphics::CColor;
using Testing::CGraphRecordingSurface;
using Testing::CLambdaBinaryFunction;

namespace
{
// A colour map over z = f(x, y), all three axes 0..1.
struct CMapFixture
{
    CMapFixture(std::function<float(float, float)> f, int width, int height)
    {
        surface.GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "x", "", ""));
        surface.GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "y", "", ""));
        surface.GetInfo().SetZInfo(CParamInfo(2, 0, 1, 0, "z", "", ""));
        surface.SetValue(CLambdaBinaryFunction(std::move(f)));
        map.reset(new CGUISurfaceColorMap(surface));
        Drawer().SetSize(Core::C2DSize(width, height));
    }
    CGUISurfaceColorMapDrawer& Drawer() { return map->GetColorMapDrawer(); }
    std::vector<std::string> Record()
    {
        CGraphRecordingSurface recording;
        Drawer().Draw(recording, nullptr);
        return recording.m_Calls;
    }
    uint32_t Word(int x, int y) const
    {
        const Graphics::CDIBBitmap& pixels = map->GetColorMapDrawer().GetPixels();
        const uint32_t* words = static_cast<const uint32_t*>(pixels.GetPixels());
        return words[size_t(y) * pixels.GetSize().width + x];
    }

    DataModel::Objects::CCaptureSurface surface;
    std::unique_ptr<CGUISurfaceColorMap> map;
};

float ByY(float, float y)
{
    return y;
}
} // namespace

TEST(CGUISurfaceColorMapDrawerTest, SamplesAreStretchedOverTheDrawer)
{
    CMapFixture fixture(ByY, 200, 100);
    fixture.Drawer().SetSampleRate(0.5f);
    EXPECT_EQ((std::vector<std::string>{"bitmap 0,0,100,50 -> 0,0,200,100"}), fixture.Record());
    EXPECT_EQ(Core::C2DSize(200, 100), fixture.Drawer().GetPixels().GetSize());
}

TEST(CGUISurfaceColorMapDrawerTest, DiscretePositionsAndRowOrder)
{
    CMapFixture fixture(ByY, 40, 30);
    fixture.map->GetViewer().GetXConfig().SetPositionsCount(4);
    fixture.map->GetViewer().GetYConfig().SetPositionsCount(3);
    EXPECT_EQ((std::vector<std::string>{"bitmap 0,0,4,3 -> 0,0,40,30"}), fixture.Record());
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(0xFFFFFFFFu, fixture.Word(x, 0)) << x; // Y position 1 on top
        EXPECT_EQ(0xFF7F7F7Fu, fixture.Word(x, 1)) << x;
        EXPECT_EQ(0xFF000000u, fixture.Word(x, 2)) << x;
    }
    // On pixels: the top rows white, the bottom rows black.
    Testing::CPixelCanvas canvas(40, 30);
    fixture.Drawer().Draw(canvas.Surface(), nullptr);
    EXPECT_EQ(CColor(255, 255, 255), canvas.At(20, 2));
    EXPECT_EQ(CColor(0, 0, 0), canvas.At(20, 27));
}

TEST(CGUISurfaceColorMapDrawerTest, BitmapGrowsToHoldEverySample)
{
    CMapFixture fixture(ByY, 100, 200);
    fixture.Drawer().SetSampleRate(2.0f);
    EXPECT_EQ((std::vector<std::string>{"bitmap 0,0,200,400 -> 0,0,100,200"}), fixture.Record());
    EXPECT_EQ(Core::C2DSize(200, 400), fixture.Drawer().GetPixels().GetSize());
    // A smaller need keeps the bitmap.
    fixture.Drawer().SetSampleRate(1.0f);
    fixture.Record();
    EXPECT_EQ(Core::C2DSize(200, 400), fixture.Drawer().GetPixels().GetSize());
}

TEST(CGUISurfaceColorMapDrawerTest, ValuesBeyondTheZRangeAreClamped)
{
    CMapFixture fixture([](float, float) { return 7.0f; }, 4, 4);
    fixture.Record();
    EXPECT_EQ(0xFFFFFFFFu, fixture.Word(2, 2));
    CMapFixture below([](float, float) { return -INFINITY; }, 4, 4);
    below.Record();
    EXPECT_EQ(0xFF000000u, below.Word(2, 2));
}

TEST(CGUISurfaceColorMapDrawerTest, TooFewSamplesAndCappedEdges)
{
    {
        CMapFixture fixture(ByY, 200, 100);
        fixture.Drawer().SetSampleRate(0.0f);
        EXPECT_TRUE(fixture.Record().empty());
        fixture.Drawer().SetSampleRate(1.0f);
        fixture.map->GetViewer().GetYConfig().SetPositionsCount(1);
        EXPECT_TRUE(fixture.Record().empty());
    }
    {
        // A huge rate: the sampled edge stops at the bitmap limit.
        CMapFixture fixture(ByY, 10, 10);
        fixture.map->GetViewer().GetYConfig().SetPositionsCount(2);
        fixture.Drawer().SetSampleRate(1e9f);
        EXPECT_EQ((std::vector<std::string>{"bitmap 0,0,16384,2 -> 0,0,10,10"}), fixture.Record());
    }
}

TEST(CGUISurfaceColorMapDrawerTest, SettersExtraPixelsAndEvents)
{
    CMapFixture fixture(ByY, 200, 100);
    Testing::CDrawerEvents events(fixture.Drawer());
    Testing::CCountingCommand changed;
    fixture.Drawer().GetChangedEvents().AddListener(changed);
    fixture.Drawer().SetLowColor(CColor(0, 0, 0));
    fixture.Drawer().SetHighColor(CColor(255, 255, 255));
    fixture.Drawer().SetSampleRate(1.0f);
    fixture.Drawer().SetAntiAlias(false);
    for (float bad : {std::nanf(""), INFINITY, -INFINITY, -2.0f})
        fixture.Drawer().SetSampleRate(bad);
    EXPECT_EQ(1.0f, fixture.Drawer().GetSampleRate());
    EXPECT_EQ(0, events.Count("redraw"));
    fixture.Drawer().SetLowColor(CColor(0, 0, 255));
    fixture.Drawer().SetHighColor(CColor(255, 0, 0));
    fixture.Drawer().SetSampleRate(0.5f);
    fixture.Drawer().SetAntiAlias(true);
    EXPECT_EQ(4, events.Count("redraw 0,0,200,100"));
    fixture.map->GetViewer().GetXConfig().SetZoom(3.0f);
    EXPECT_EQ(400.0f, fixture.Drawer().GetXExtraPixels());
    EXPECT_EQ(1, changed.GetCount());
    fixture.map->GetViewer().GetYConfig().SetZoom(2.0f);
    EXPECT_EQ(100.0f, fixture.Drawer().GetYExtraPixels());
    EXPECT_EQ(2, changed.GetCount());
    fixture.Drawer().SetSize(Core::C2DSize(10, 10));
    EXPECT_EQ(3, changed.GetCount());
    fixture.surface.SetValue(CLambdaBinaryFunction(ByY));
    EXPECT_LE(5, events.Count("redraw"));
    fixture.Drawer().GetChangedEvents().RemoveListener(&changed);
    EXPECT_FALSE(fixture.map->IsMouseSensitive());
}
