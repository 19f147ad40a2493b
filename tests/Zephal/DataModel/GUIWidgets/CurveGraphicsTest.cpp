/*
 * Checks how a curve is sampled and drawn as a line or as bars, horizontally and vertically, with
 * whole-pixel and anti-aliased coordinates. A fixture puts a function of x into a curve, builds
 * the viewer widget on it and sizes the drawer. Sampling and placement then follow the viewer's
 * axis configs and the drawer's own settings. Most tests draw on a recording surface and compare
 * calls and points; some read pixels from a canvas instead. Others cover hit testing, change
 * events, the caps on samples and coordinates, and the data the drawer keeps between draws.
 */
#include "Zephal/DataModel/GUIWidgets/CurveGraphics.h"
#include "Zephal/DataModel/GUIWidgets/GUICurveViewer.h"

#include "GraphTestSupport.h"
#include "Zephal/Graphics/DrawerEvents.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Zephal;
using DataModel::GUIWidgets::CCurveGraphics;
using DataModel::GUIWidgets::CGUICurveViewer;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CParamInfo;
using Graphics::CColor;
using Testing::CGraphRecordingSurface;
using Testing::CLambdaFunction;
using Testing::CPixelCanvas;

namespace
{
// A curve graph over a curve y = f(x) with both axes 0..1 (Y default yDefault).
struct CCurveGraphFixture
{
    explicit CCurveGraphFixture(std::function<float(float)> f, int width, int height,
                                float yDefault = 0.0f)
    {
        // Both axis records are in place before the widget is built, so the viewer starts with the
        // 0..1 ranges.
        curve.GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "x", "", ""));
        curve.GetInfo().SetYInfo(CParamInfo(2, 0, 1, yDefault, "y", "", ""));
        curve.SetValue(CLambdaFunction(std::move(f)));
        widget.reset(new CGUICurveViewer(curve));
        Graphics().SetSize(Core::C2DSize(width, height));
    }
    CCurveGraphics& Graphics() { return widget->GetCurveGraphics(); }
    DataModel::Controls::CCurveViewer& Viewer() { return widget->GetViewer(); }

    // Declared before the widget, which is built on it, so the curve is destroyed last.
    CCaptureCurve curve;
    std::unique_ptr<CGUICurveViewer> widget;
};

// A constant curve: with Y from 0 to 1 on 101 rows it lies on row (1 - 0.5) * 100 = 50.
float Half(float)
{
    return 0.5f;
}
float Identity(float x)
{
    return x;
}
} // namespace

TEST(CCurveGraphicsTest, IntegerLineAtHalfLightsOneRow)
{
    // An odd row count puts 0.5 exactly on a pixel row, so no rounding blurs the expected result.
    CCurveGraphFixture graph(Half, 200, 101);
    graph.Graphics().SetColor(CColor(255, 0, 0));
    CPixelCanvas canvas(200, 101);
    graph.Graphics().Draw(canvas.Surface(), nullptr);
    for (int x = 0; x < 200; ++x)
    {
        EXPECT_EQ(CColor(255, 0, 0), canvas.At(x, 50)) << x;
        EXPECT_TRUE(canvas.IsBlack(x, 49)) << x;
        EXPECT_TRUE(canvas.IsBlack(x, 51)) << x;
    }
}

TEST(CCurveGraphicsTest, AntiAliasedLineBetweenRowsSharesTheColour)
{
    CCurveGraphFixture graph(Half, 200, 100);
    graph.Graphics().SetColor(CColor(255, 255, 255));
    graph.Graphics().SetAntiAlias(true);
    CPixelCanvas canvas(200, 100);
    graph.Graphics().Draw(canvas.Surface(), nullptr);
    // y = 49.5: the line lies half on row 49 and half on row 50.
    for (int x = 1; x < 199; ++x)
    {
        EXPECT_EQ(109, canvas.At(x, 49).R) << x;
        EXPECT_EQ(109, canvas.At(x, 50).R) << x;
        EXPECT_TRUE(canvas.IsBlack(x, 48)) << x;
        EXPECT_TRUE(canvas.IsBlack(x, 51)) << x;
    }
    // The line starts and ends in these columns, so they are covered less and come out darker than
    // the rest, still equally on both rows.
    for (int x : {0, 199})
    {
        EXPECT_EQ(62, canvas.At(x, 49).R) << x;
        EXPECT_EQ(62, canvas.At(x, 50).R) << x;
    }
}

TEST(CCurveGraphicsTest, SamplesFollowRateAndPositionsAndCloseToTheEdge)
{
    {
        // Rate 0.5: 100 samples 2 pixels apart, then a segment to the last column.
        CCurveGraphFixture graph(Identity, 200, 50);
        graph.Graphics().SetSampleRate(0.5f);
        CGraphRecordingSurface surface;
        graph.Graphics().Draw(surface, nullptr);
        ASSERT_EQ(1u, surface.Calls("polyline").size());
        // 200 columns at rate 0.5 give 100 samples at x = 0, 2, ... 198. Column 199 has no sample
        // of its own, hence the separate line below.
        EXPECT_EQ("polyline 100", surface.Calls("polyline")[0]);
        ASSERT_EQ(100u, surface.m_Points.size());
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(2 * i, surface.m_Points[i].x) << i;
        const std::vector<std::string> lines = surface.Calls("line");
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("line 198,0 199,0", lines[0]);
    }
    {
        // Two X positions on 101 pixels: x = 0 and x = 100, nothing to close.
        CCurveGraphFixture graph(Identity, 101, 50);
        graph.Viewer().GetXConfig().SetPositionsCount(2);
        CGraphRecordingSurface surface;
        graph.Graphics().Draw(surface, nullptr);
        ASSERT_EQ(2u, surface.m_Points.size());
        EXPECT_EQ(0, surface.m_Points[0].x);
        // Y grows upwards while rows count downwards: value 0 is on the last row, 49, and value 1
        // on row 0.
        EXPECT_EQ(49, surface.m_Points[0].y);
        EXPECT_EQ(100, surface.m_Points[1].x);
        EXPECT_EQ(0, surface.m_Points[1].y);
        EXPECT_TRUE(surface.Calls("line").empty());
    }
}

// The drawer keeps its point arrays from draw to draw: a draw with fewer samples than the one
// before hands over only its own points, and one with more than ever before draws them all,
// in both forms (whole pixels and anti-aliased), exactly as a drawer that never drew before.
TEST(CCurveGraphicsTest, TheKeptPointArraysHoldOnlyTheDrawnSamples)
{
    struct SStep
    {
        int positions; // -1: continuous X
        float rate;
    };
    // On 200 columns these steps take 200, 3, 100, 400 and 5 samples, so the arrays both shrink
    // and grow past their earlier largest size.
    const SStep steps[] = {{-1, 1.0f}, {3, 1.0f}, {-1, 0.5f}, {-1, 2.0f}, {5, 1.0f}};
    for (bool antiAlias : {false, true})
    {
        // Lives through all steps, so its arrays carry over from one draw to the next; the fresh
        // drawer is rebuilt for each step and serves as the reference.
        CCurveGraphFixture kept(Identity, 200, 50);
        kept.Graphics().SetAntiAlias(antiAlias);
        for (const SStep& step : steps)
        {
            SCOPED_TRACE(std::to_string(step.positions) + " positions, rate " +
                         std::to_string(step.rate) + (antiAlias ? ", anti-aliased" : ""));
            CCurveGraphFixture fresh(Identity, 200, 50);
            fresh.Graphics().SetAntiAlias(antiAlias);
            for (CCurveGraphFixture* graph : {&kept, &fresh})
            {
                graph->Viewer().GetXConfig().SetPositionsCount(step.positions);
                graph->Graphics().SetSampleRate(step.rate);
            }
            CGraphRecordingSurface keptSurface;
            CGraphRecordingSurface freshSurface;
            kept.Graphics().Draw(keptSurface, nullptr);
            fresh.Graphics().Draw(freshSurface, nullptr);
            EXPECT_EQ(freshSurface.m_Calls, keptSurface.m_Calls);
            // The call text gives only the number of points in a polyline, so their coordinates
            // are compared separately. The sizes must match first, or the loop would index past
            // the end.
            ASSERT_EQ(freshSurface.m_Points.size(), keptSurface.m_Points.size());
            for (size_t i = 0; i < freshSurface.m_Points.size(); ++i)
            {
                EXPECT_EQ(freshSurface.m_Points[i].x, keptSurface.m_Points[i].x) << i;
                EXPECT_EQ(freshSurface.m_Points[i].y, keptSurface.m_Points[i].y) << i;
            }
        }
    }
}

// The drawer keeps the X value of each sample between draws; every change of the X axis is
// followed at the next draw exactly as by a drawer that never drew before: zoom and offset, a
// logarithmic scale, a new range of the curve's own X record (no event tells that one) and
// a new sample rate.
TEST(CCurveGraphicsTest, TheKeptXValuesFollowEveryChangeOfTheAxis)
{
    struct SStep
    {
        const char* name;
        std::function<void(CCurveGraphFixture&)> change;
    };
    // The order matters: each change stays in force for the steps after it. The range step moves X
    // to 0.5..8 while zoom, offset and log scale are already set.
    const SStep steps[] = {
        {"zoom", [](CCurveGraphFixture& g) { g.Viewer().GetXConfig().SetZoom(4.0f); }},
        {"offset", [](CCurveGraphFixture& g) { g.Viewer().GetXConfig().SetOffset(0.5f); }},
        {"log", [](CCurveGraphFixture& g) { g.Viewer().GetXConfig().SetLogScale(true); }},
        {"range", [](CCurveGraphFixture& g)
         { g.curve.GetInfo().SetXInfo(CParamInfo(2, 0.5f, 8, 1, "x", "", "")); }},
        {"rate", [](CCurveGraphFixture& g) { g.Graphics().SetSampleRate(2.0f); }},
    };
    // Draws once and returns the points as pairs, which can be compared as whole vectors.
    auto points = [](CCurveGraphFixture& g)
    {
        CGraphRecordingSurface surface;
        g.Graphics().Draw(surface, nullptr);
        std::vector<std::pair<double, double>> drawn;
        for (const auto& p : surface.m_Points)
            drawn.emplace_back(p.x, p.y);
        return drawn;
    };
    // Stays within 0..1 but bends with x, so an outdated X value shows up as a different height; a
    // constant curve would hide it.
    auto wave = [](float x) { return 0.5f + 0.5f * std::sin(7.0f * x); };
    CCurveGraphFixture kept(wave, 200, 100);
    // The result is dropped on purpose: this draw fills the kept X values, so that the first
    // change has something to make outdated.
    points(kept);
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change(kept);
        // A fresh drawer with every change so far.
        CCurveGraphFixture fresh(wave, 200, 100);
        for (const SStep& earlier : steps)
        {
            earlier.change(fresh);
            // Stops after the current step. The comparison is by address, so both loops must go
            // over the same array by reference; a copied element would never match.
            if (&earlier == &step)
                break;
        }
        const auto expected = points(fresh);
        // Two empty results would compare equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, points(kept));
    }
}

TEST(CCurveGraphicsTest, DegenerateSetupsDrawNothing)
{
    struct SCase
    {
        const char* name;
        int width;
        int height;
        int positions; // 0: continuous
        float rate;
        // When set, the X axis runs down the rows, so the height is what limits the samples.
        bool vertical;
    };
    const SCase cases[] = {
        {"one column, two positions", 1, 50, 2, 1.0f, false},
        {"one column, rate 2", 1, 50, 0, 2.0f, false},
        {"one row vertical, rate 2", 50, 1, 0, 2.0f, true},
        {"rate 0", 200, 50, 0, 0.0f, false},
        {"empty", 0, 0, 0, 1.0f, false},
        {"one position", 100, 50, 1, 1.0f, false},
        {"discrete, one row", 100, 1, 3, 1.0f, false},
    };
    for (const SCase& c : cases)
    {
        for (int style : {0, 1})
        {
            for (bool antiAlias : {false, true})
            {
                CCurveGraphFixture graph(Identity, c.width, c.height);
                // With 0 the count is left untouched and the axis stays continuous.
                if (c.positions > 0)
                    graph.Viewer().GetXConfig().SetPositionsCount(c.positions);
                graph.Viewer().SetVertical(c.vertical);
                graph.Graphics().SetSampleRate(c.rate);
                graph.Graphics().SetGraphStyle(style);
                graph.Graphics().SetAntiAlias(antiAlias);
                CGraphRecordingSurface surface;
                graph.Graphics().Draw(surface, nullptr);
                // Not even a save or a clip may be recorded: the drawer has to give up before its
                // first call.
                EXPECT_TRUE(surface.m_Calls.empty()) << c.name << " style " << style;
                // Only the one-column horizontal cases demand a miss. For the others the condition
                // is false whatever HitTest returns, and the call just has to come back.
                EXPECT_FALSE(graph.Graphics().HitTest(Core::C2DPoint(0, 0)) && c.width == 1 &&
                             !c.vertical)
                    << c.name;
            }
        }
    }
}

TEST(CCurveGraphicsTest, SettersRedrawOnlyOnChange)
{
    CCurveGraphFixture graph(Identity, 10, 10);
    Testing::CDrawerEvents events(graph.Graphics());
    // NaN, both infinities and negative rates are refused: the rate keeps its initial 1 and, as
    // the empty event list below shows, nothing is redrawn.
    for (float bad : {std::nanf(""), INFINITY, -INFINITY, -1.0f})
        graph.Graphics().SetSampleRate(bad);
    EXPECT_EQ(1.0f, graph.Graphics().GetSampleRate());
    graph.Graphics().SetSampleRate(1.0f);
    graph.Graphics().SetColor(CColor());
    graph.Graphics().SetPenStyle(0);
    graph.Graphics().SetGraphStyle(0);
    graph.Graphics().SetAntiAlias(false);
    // Covers the refused rates and the five setters given the value already in force, which also
    // pins down the initial settings.
    EXPECT_TRUE(events.m_Events.empty());
    graph.Graphics().SetSampleRate(2.0f);
    graph.Graphics().SetColor(CColor(1, 2, 3));
    graph.Graphics().SetPenStyle(2);
    graph.Graphics().SetGraphStyle(1);
    graph.Graphics().SetAntiAlias(true);
    // One redraw of the whole area for each of the five real changes.
    EXPECT_EQ(5, events.Count("redraw 0,0,10,10"));
    EXPECT_TRUE(graph.Graphics().IsAntiAlias());
    // A new curve value redraws the whole graph.
    graph.curve.SetValue(CLambdaFunction(Half));
    EXPECT_EQ(6, events.Count("redraw 0,0,10,10"));
}

TEST(CCurveGraphicsTest, BarsGrowFromTheDefaultValue)
{
    {
        // A value equal to the Y default leaves one point per bar on the base row.
        CCurveGraphFixture graph([](float) { return 0.25f; }, 5, 9, 0.25f);
        // The base row is (1 - 0.25) * 8 = 6 on 9 rows. The value lies there too, so each bar has
        // no length and is drawn as a point.
        graph.Graphics().SetGraphStyle(1);
        CGraphRecordingSurface surface;
        graph.Graphics().Draw(surface, nullptr);
        EXPECT_TRUE(surface.Calls("line").empty());
        const std::vector<std::string> points = surface.Calls("point");
        ASSERT_EQ(5u, points.size());
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ("point " + std::to_string(x) + ",6", points[x]);
    }
    {
        // Default 0.5 on 11 rows: bars from row 5 up to the value, or down.
        CCurveGraphFixture graph(Identity, 11, 11, 0.5f);
        graph.Graphics().SetGraphStyle(1);
        CGraphRecordingSurface surface;
        graph.Graphics().Draw(surface, nullptr);
        const std::vector<std::string> lines = surface.Calls("line");
        // Eleven columns give only ten lines: in column 5 the value equals the default 0.5 and
        // becomes a point. That is why lines[9] belongs to column 10.
        ASSERT_EQ(10u, lines.size());
        // Each bar is drawn from the base to the value: value 0 goes down to row 10, value 1 up to
        // row 0.
        EXPECT_EQ("line 0,5 0,10", lines[0]);
        EXPECT_EQ("line 10,5 10,0", lines[9]);
        EXPECT_EQ((std::vector<std::string>{"point 5,5"}), surface.Calls("point"));
    }
    {
        // Anti-aliased vertical bars: base column from the default, one bar per row.
        CCurveGraphFixture graph(Identity, 11, 11, 0.0f);
        graph.Viewer().SetVertical(true);
        graph.Graphics().SetGraphStyle(1);
        graph.Graphics().SetAntiAlias(true);
        CGraphRecordingSurface surface;
        graph.Graphics().Draw(surface, nullptr);
        const std::vector<std::string> lines = surface.Calls("fline");
        ASSERT_EQ(10u, lines.size());
        // Vertically the base for default 0 is column 0. Row 10 has value 1 and reaches column 10,
        // while row 0 has value 0 and leaves only the point checked below.
        EXPECT_EQ("fline 0,10 10,10", lines[9]);
        EXPECT_EQ((std::vector<std::string>{"fpoint 0,0"}), surface.Calls("fpoint"));
    }
}

TEST(CCurveGraphicsTest, VerticalLineRunsDownTheDrawer)
{
    CCurveGraphFixture graph(Identity, 51, 101);
    graph.Viewer().SetVertical(true);
    graph.Graphics().SetSampleRate(0.5f);
    CGraphRecordingSurface surface;
    graph.Graphics().Draw(surface, nullptr);
    // 101 rows at rate 0.5 make 50.5 samples, rounded up to 51, so the last one falls on row 100.
    ASSERT_EQ(51u, surface.m_Points.size());
    for (int i = 0; i < 51; ++i)
    {
        EXPECT_EQ(2 * i, surface.m_Points[i].y) << i;
        // Row 2 * i has the value 2 * i / 100, and across 51 columns that is column 2 * i / 100 *
        // 50 = i.
        EXPECT_EQ(i, surface.m_Points[i].x) << i;
    }
    // The last sample is at row 100, the last row: nothing to close.
    EXPECT_TRUE(surface.Calls("line").empty());
}

TEST(CCurveGraphicsTest, HitTestAroundTheCurve)
{
    struct SCase
    {
        bool vertical;
        int style;
        int offset; // from the curve's pixel, towards larger rows (columns when vertical)
        bool hit;
    };
    // The band that counts as a hit is four pixels wide and not symmetric: offsets -2 to 1 when
    // horizontal and -1 to 2 when vertical. The cases test both edges and the first pixel outside
    // each.
    const SCase cases[] = {
        {false, 0, -2, true}, {false, 0, 1, true}, {false, 0, -3, false},
        {false, 0, 2, false}, {false, 0, 0, true}, {true, 0, 2, true},
        {true, 0, -1, true},  {true, 0, 3, false}, {true, 0, -2, false},
    };
    for (const SCase& c : cases)
    {
        CCurveGraphFixture graph(Half, 101, 101);
        graph.Viewer().SetVertical(c.vertical);
        graph.Graphics().SetGraphStyle(c.style);
        const Core::C2DPoint point =
            c.vertical ? Core::C2DPoint(50 + c.offset, 30) : Core::C2DPoint(30, 50 + c.offset);
        EXPECT_EQ(c.hit, graph.Graphics().HitTest(point))
            << "vertical " << c.vertical << " offset " << c.offset;
    }
    // Bars: between the base (default 0 → row 100) and the value (row 50).
    CCurveGraphFixture bars(Half, 101, 101);
    bars.Graphics().SetGraphStyle(1);
    EXPECT_TRUE(bars.Graphics().HitTest(Core::C2DPoint(10, 50)));
    EXPECT_TRUE(bars.Graphics().HitTest(Core::C2DPoint(10, 99)));
    // A bar ends exactly at its value: row 49 is a miss, although a line through row 50 would be
    // hit there.
    EXPECT_FALSE(bars.Graphics().HitTest(Core::C2DPoint(10, 49)));
    // Bars hanging below a base above them.
    CCurveGraphFixture hanging(Half, 101, 101, 1.0f);
    hanging.Graphics().SetGraphStyle(1);
    EXPECT_TRUE(hanging.Graphics().HitTest(Core::C2DPoint(10, 0)));
    EXPECT_TRUE(hanging.Graphics().HitTest(Core::C2DPoint(10, 50)));
    EXPECT_FALSE(hanging.Graphics().HitTest(Core::C2DPoint(10, 51)));
}

TEST(CCurveGraphicsTest, ExtraPixelsFollowZoomAndSize)
{
    CCurveGraphFixture graph(Identity, 200, 100);
    Testing::CCountingCommand changed;
    graph.Graphics().GetChangedEvents().AddListener(changed);
    graph.Viewer().GetXConfig().SetZoom(3.0f);
    // The extra pixels are size * (zoom - 1): 200 * (3 - 1) = 400 across, and 0 down while the Y
    // zoom is still 1.
    EXPECT_EQ(400.0f, graph.Graphics().GetXExtraPixels());
    EXPECT_EQ(0.0f, graph.Graphics().GetYExtraPixels());
    EXPECT_EQ(1, changed.GetCount());
    graph.Viewer().GetYConfig().SetZoom(2.0f);
    EXPECT_EQ(100.0f, graph.Graphics().GetYExtraPixels());
    EXPECT_EQ(2, changed.GetCount());
    graph.Graphics().SetSize(Core::C2DSize(100, 100));
    // The zoom of 3 still holds, so the halved width gives 100 * 2 = 200, reported by one more
    // event.
    EXPECT_EQ(200.0f, graph.Graphics().GetXExtraPixels());
    EXPECT_EQ(3, changed.GetCount());
    // The listener is a local declared after the graph and ends before it, so it has to be removed
    // here.
    graph.Graphics().GetChangedEvents().RemoveListener(&changed);
}

TEST(CCurveGraphicsTest, AnyCurveValueStaysInsideTheCoordinateBounds)
{
    // NaN, the infinities and magnitudes up to nearly the largest float, where scaling to pixels
    // can overflow.
    const float values[] = {std::nanf(""), INFINITY, -INFINITY, 1e30f, -1e30f, 3e38f};
    for (float value : values)
    {
        for (bool vertical : {false, true})
        {
            for (int style : {0, 1})
            {
                for (bool antiAlias : {false, true})
                {
                    CCurveGraphFixture graph([value](float) { return value; }, 40, 30, 0.5f);
                    graph.Viewer().SetVertical(vertical);
                    graph.Graphics().SetGraphStyle(style);
                    graph.Graphics().SetAntiAlias(antiAlias);
                    CGraphRecordingSurface surface;
                    graph.Graphics().Draw(surface, nullptr);
                    for (const auto& p : surface.m_Points)
                    {
                        // Coordinates may leave the drawer by at most 16384 pixels on each side. A
                        // NaN coordinate would fail these comparisons as well.
                        EXPECT_GE(p.x, -16384.0);
                        EXPECT_LE(p.x, 40 + 16384.0);
                        EXPECT_GE(p.y, -16384.0);
                        EXPECT_LE(p.y, 30 + 16384.0);
                    }
                    CPixelCanvas canvas(40, 30);
                    graph.Graphics().Draw(canvas.Surface(), nullptr);
                    // No result is expected from the canvas draw or the hit test; they only have
                    // to finish with such values.
                    graph.Graphics().HitTest(Core::C2DPoint(5, 5));
                }
            }
        }
    }
    // A huge zoom puts the values millions of pixels away.
    CCurveGraphFixture zoomed(Identity, 40, 30);
    zoomed.Viewer().GetYConfig().SetZoom(1e9f);
    zoomed.Viewer().GetYConfig().SetOffset(1.0f);
    CGraphRecordingSurface surface;
    zoomed.Graphics().Draw(surface, nullptr);
    ASSERT_EQ(40u, surface.m_Points.size());
    // The first sample has value 0, which this zoom and offset push far below the drawer, so it is
    // held at the lower bound: 30 + 16384 = 16414.
    EXPECT_EQ(30 + 16384.0, surface.m_Points[0].y);
}

TEST(CCurveGraphicsTest, SamplesAreCapped)
{
    CCurveGraphFixture graph(Identity, 1000, 50);
    graph.Graphics().SetSampleRate(1e6f);
    CGraphRecordingSurface surface;
    graph.Graphics().Draw(surface, nullptr);
    // 1000 columns at a rate of a million would ask for a billion samples; the cap holds them at
    // 65536.
    EXPECT_EQ("polyline 65536", surface.Calls("polyline").at(0));
    // The capped samples still span the width (the last one closes the line).
    EXPECT_GT(surface.m_Points.back().x, 990.0);

    CCurveGraphFixture discrete(Identity, 1000, 50);
    discrete.Viewer().GetXConfig().SetPositionsCount(1000000);
    CGraphRecordingSurface surface2;
    discrete.Graphics().Draw(surface2, nullptr);
    EXPECT_EQ("polyline 65536", surface2.Calls("polyline").at(0));
    // Float accumulation over 65,535 steps may drift by a pixel.
    EXPECT_NEAR(999.0, surface2.m_Points.back().x, 1.0);
}

TEST(CGUICurveViewerTest, WidgetFollowsItsDrawer)
{
    CCurveGraphFixture graph(Identity, 20, 10);
    CGUICurveViewer& widget = *graph.widget;
    EXPECT_FALSE(widget.IsMouseSensitive());
    EXPECT_EQ(&widget.GetGraphics(), &graph.Graphics());
    // The fixture sized only the drawer, so the widget must have taken its size from there.
    EXPECT_EQ(Core::C2DSize(20, 10), widget.GetSize());
    // The widget follows its drawer's size.
    Testing::CCountingCommand sizes;
    widget.GetSizeEvents().AddListener(sizes);
    graph.Graphics().SetSize(Core::C2DSize(30, 10));
    // One change of the drawer's size must reach the widget's listeners exactly once.
    EXPECT_EQ(1, sizes.GetCount());
    EXPECT_EQ(Core::C2DSize(30, 10), widget.GetSize());
    widget.GetSizeEvents().RemoveListener(&sizes);
}
