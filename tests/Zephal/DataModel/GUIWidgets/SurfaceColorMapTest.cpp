#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMap.h"

#include "GraphTestSupport.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Graphics/DrawerEvents.h"
#include "Zephal/Graphics/HSVColorRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>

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

// Every sample of the map is the viewer's value at its position, on logarithmic, zoomed and
// offset axes and a surface that depends on both coordinates (the axis mappings are made once
// per column and row, kept rows included when a second map has fewer of them).
TEST(CGUISurfaceColorMapDrawerTest, EverySampleIsTheViewersValueAtItsPosition)
{
    CMapFixture fixture(
        [](float x, float y) { return 0.5f + 0.5f * std::sin(9.0f * x * y + 3.0f * y); }, 60, 40);
    fixture.surface.GetInfo().SetYInfo(CParamInfo(2, 10, 22000, 10, "y", "Hz", ""));
    auto& viewer = fixture.map->GetViewer();
    viewer.GetYConfig().SetLogScale(true);
    viewer.GetXConfig().SetZoom(2.0f);
    viewer.GetXConfig().SetOffset(0.25f);
    for (int rows : {40, 17})
    {
        SCOPED_TRACE(rows);
        viewer.GetYConfig().SetPositionsCount(rows);
        fixture.Record();
        Graphics::CHSVColorRange range;
        range.SetLowColor(CColor(0, 0, 0));
        range.SetHighColor(CColor(255, 255, 255));
        const int nx = 60;
        for (int i = 0; i < nx; i += 7)
            for (int j = 0; j < rows; j += 3)
            {
                float px = 0.0f, py = 0.0f;
                for (int k = 0; k < i; ++k)
                    px += 1.0f / float(nx - 1);
                for (int k = 0; k < j; ++k)
                    py += 1.0f / float(rows - 1);
                CColor color;
                range.GetColorAt(viewer.GetPositionValue(px, py, true), color);
                EXPECT_EQ(color.ToOpaquePixel(), fixture.Word(i, rows - 1 - j)) << i << "," << j;
            }
    }
}

// Runs of one value (a floor held to the low end), undefined values between them and values
// that change after a run: every pixel is the colour of its own sample, none is left over from
// the sample before it.
TEST(CGUISurfaceColorMapDrawerTest, RunsOfOneValueAndUndefinedValuesKeepTheirOwnColours)
{
    CMapFixture fixture(
        [](float x, float y)
        {
            if (y < 0.3f)
                return -5.0f;
            if (y < 0.5f)
                return x < 0.5f ? std::nanf("") : 0.25f;
            if (y < 0.7f)
                return 0.25f;
            return x < 0.5f ? -5.0f : 0.75f;
        },
        9, 11);
    fixture.Record();
    auto& viewer = fixture.map->GetViewer();
    Graphics::CHSVColorRange range;
    range.SetLowColor(CColor(0, 0, 0));
    range.SetHighColor(CColor(255, 255, 255));
    std::set<uint32_t> seen;
    float px = 0.0f;
    for (int i = 0; i < 9; ++i, px += 1.0f / 8.0f)
    {
        float py = 0.0f;
        for (int j = 0; j < 11; ++j, py += 1.0f / 10.0f)
        {
            CColor color;
            range.GetColorAt(viewer.GetPositionValue(px, py, true), color);
            EXPECT_EQ(color.ToOpaquePixel(), fixture.Word(i, 10 - j)) << i << "," << j;
            seen.insert(fixture.Word(i, 10 - j));
        }
    }
    EXPECT_GE(seen.size(), 3u);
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
        // A huge rate: the sampled edge stops at four samples per pixel.
        CMapFixture fixture(ByY, 10, 10);
        fixture.map->GetViewer().GetYConfig().SetPositionsCount(2);
        fixture.Drawer().SetSampleRate(1e9f);
        EXPECT_EQ((std::vector<std::string>{"bitmap 0,0,40,2 -> 0,0,10,10"}), fixture.Record());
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

TEST(CGUISurfaceColorMapDrawerTest, SampleCountsAreBoundedByTheDrawerArea)
{
    // (asked nx, asked ny) on a 300 x 200 drawer -> sampled nx, ny: at most four samples per
    // pixel along an axis and in all; a coarse axis keeps its count.
    struct SCase
    {
        int nx, ny, expectedX, expectedY;
    };
    const SCase cases[] = {
        {300, 200, 300, 200},     // rate 1
        {600, 400, 600, 400},     // rate 2: four per pixel, the most
        {16384, 16384, 600, 400}, // a huge rate: two per pixel each
        {4, 16384, 4, 800},       // 4 discrete X positions stay, Y at most 4 x H
        {4, 3, 4, 3},             // few discrete positions
        {500, 16384, 500, 480},   // the finer axis gives way to the budget
        {1000, 16384, 600, 400},  // both fine: two per pixel each
        {16384, 2, 1200, 2},      // one axis at 4 x W
    };
    for (const SCase& c : cases)
    {
        int nx = c.nx, ny = c.ny;
        CGUISurfaceColorMapDrawer::BoundSampleCounts(300, 200, nx, ny);
        EXPECT_EQ(c.expectedX, nx) << c.nx << "x" << c.ny;
        EXPECT_EQ(c.expectedY, ny) << c.nx << "x" << c.ny;
        EXPECT_LE(int64_t(nx) * ny, 4 * 300 * 200);
    }

    // Through the drawer: a rate of 10^6 or 16,384 positions per axis on 300 x 300 samples at
    // most four times the area, and the bitmap stays within that too.
    for (bool discrete : {false, true})
    {
        CMapFixture fixture(ByY, 300, 300);
        if (discrete)
        {
            fixture.map->GetViewer().GetXConfig().SetPositionsCount(16384);
            fixture.map->GetViewer().GetYConfig().SetPositionsCount(16384);
        }
        else
        {
            fixture.Drawer().SetSampleRate(1e6f);
        }
        EXPECT_EQ((std::vector<std::string>{"bitmap 0,0,600,600 -> 0,0,300,300"}),
                  fixture.Record());
        EXPECT_EQ(600 * 600, fixture.Drawer().GetSampleCount());
        const Core::C2DSize bitmap = fixture.Drawer().GetPixels().GetSize();
        EXPECT_LE(int64_t(bitmap.width) * bitmap.height, 4 * 300 * 300);
    }
}

TEST(CGUISurfaceColorMapDrawerTest, TheMapIsKeptUntilWhatItShowsChanges)
{
    CMapFixture fixture(ByY, 40, 30);
    const int64_t once = 40 * 30;
    fixture.Record();
    EXPECT_EQ(once, fixture.Drawer().GetSampleCount());
    // Redraws for other reasons (a live curve above it, an exposed window) stretch the kept map.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((std::vector<std::string>{"bitmap 0,0,40,30 -> 0,0,40,30"}), fixture.Record());
    EXPECT_EQ(once, fixture.Drawer().GetSampleCount());

    // Each change of what the map shows samples it again, once.
    const std::vector<std::function<void()>> changes = {
        [&] { fixture.surface.SetValue(CLambdaBinaryFunction([](float x, float) { return x; })); },
        [&] { fixture.map->GetViewer().GetZConfig().SetReverse(true); },
        [&] { fixture.map->GetViewer().GetXConfig().SetZoom(2.0f); },
        [&] { fixture.Drawer().SetLowColor(CColor(0, 0, 255)); },
        [&] { fixture.Drawer().SetHighColor(CColor(255, 0, 0)); },
        [&] { fixture.Drawer().SetSampleRate(0.5f); },
        [&] { fixture.Drawer().SetSize(Core::C2DSize(20, 20)); },
    };
    int64_t expected = once;
    for (size_t i = 0; i < changes.size(); ++i)
    {
        changes[i]();
        fixture.Record();
        fixture.Record();
        const Core::C2DSize size = fixture.Drawer().GetSize();
        const float rate = fixture.Drawer().GetSampleRate();
        expected += int64_t(size.width * rate) * int64_t(size.height * rate);
        EXPECT_EQ(expected, fixture.Drawer().GetSampleCount()) << i;
    }

    // Another surface object through the viewer samples again too.
    DataModel::Objects::CCaptureSurface other;
    other.GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "x", "", ""));
    other.GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "y", "", ""));
    other.GetInfo().SetZInfo(CParamInfo(2, 0, 1, 0, "z", "", ""));
    fixture.map->GetViewer().Connect(other);
    fixture.Record();
    EXPECT_LT(expected, fixture.Drawer().GetSampleCount());
    fixture.map->GetViewer().Connect(fixture.surface);
}
