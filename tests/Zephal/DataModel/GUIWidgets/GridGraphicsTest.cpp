/*
 * Checks where the grid drawer puts its lines, in which order and how many. A fixture sets up a
 * grid with one colour for each kind of line, draws it onto a recording surface, and CGridLines
 * sorts the recorded lines back into lists by colour and direction. The tests then compare those
 * lists with positions worked out by hand, mostly on drawers 101 pixels wide so that the steps
 * come out whole. Others read real pixels, count redraw and change events, or run the grid that
 * takes its axes from a curve.
 */
#include "Zephal/DataModel/GUIWidgets/GUICurveGridViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIGrid.h"

#include "GraphTestSupport.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Graphics/DrawerEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace Zephal;
using DataModel::GUIWidgets::CGridGraphics;
using DataModel::GUIWidgets::CGUICurveGridViewer;
using DataModel::GUIWidgets::CGUIGrid;
using DataModel::Objects::CParamInfo;
using Graphics::CColor;
using Testing::CGraphRecordingSurface;

namespace
{
// The three colours must differ, because a recorded line carries nothing else that tells its kind.
const CColor kMain(255, 0, 0);
const CColor kSubdiv(0, 255, 0);
const CColor kOrigin(0, 0, 255);

// The lines of a recorded draw, by pen colour, in drawing order: vertical lines by x,
// horizontal lines by y.
struct CGridLines
{
    explicit CGridLines(const CGraphRecordingSurface& surface)
    {
        // The pen colour holds for all following lines until the next "color" entry, as on the
        // surface itself.
        CColor color;
        for (const std::string& call : surface.m_Calls)
        {
            std::istringstream in(call);
            std::string kind;
            in >> kind;
            char comma;
            if (kind == "color")
            {
                int r, g, b;
                in >> r >> comma >> g >> comma >> b;
                color = CColor(r, g, b);
            }
            else if (kind == "line")
            {
                int x1, y1, x2, y2;
                in >> x1 >> comma >> y1 >> x2 >> comma >> y2;
                // Equal x at both ends means vertical, so a horizontal line must span at least two
                // x values to be sorted correctly, even on a drawer one pixel wide.
                const bool vertical = x1 == x2;
                // Any colour other than kMain and kSubdiv ends up in the origin lists, so a stray
                // colour shows up as an extra origin line.
                std::vector<int>& list = color == kMain     ? (vertical ? mainX : mainY)
                                         : color == kSubdiv ? (vertical ? subX : subY)
                                                            : (vertical ? originX : originY);
                list.push_back(vertical ? x1 : y1);
                // Main and subdivision lines both give a plain "x" or "y"; only origin lines are
                // marked, as "xo" and "yo".
                order.push_back(std::string(vertical ? "x" : "y") + (color == kOrigin ? "o" : ""));
            }
        }
    }
    std::vector<int> mainX, subX, originX, mainY, subY, originY;
    std::vector<std::string> order;
};

// Both axes run from 0 to 1, and the default value is where the origin line goes: 0.5 on 101
// columns is column 50. Rows count downwards, so a y default of 0 lies on the bottom row.
struct CGridGraphicsFixture
{
    CGridGraphicsFixture(int width, int height, float xDefault = 0.0f, float yDefault = 0.0f)
        : xInfo(2, 0, 1, xDefault, "x", "", ""), yInfo(2, 0, 1, yDefault, "y", "", ""),
          grid(xInfo, yInfo)
    {
        Graphics().SetSize(Core::C2DSize(width, height));
        Graphics().SetColor(kMain);
        Graphics().SetSubdivColor(kSubdiv);
        Graphics().SetOriginColor(kOrigin);
    }
    CGridGraphics& Graphics() { return grid.GetGridGraphics(); }
    CGridLines Draw()
    {
        CGraphRecordingSurface surface;
        Graphics().Draw(surface, nullptr);
        // front() and back() need at least one recorded call, so a drawer that records nothing has
        // to be drawn directly instead of through this method.
        EXPECT_EQ("save", surface.m_Calls.front());
        EXPECT_EQ("restore", surface.m_Calls.back());
        return CGridLines(surface);
    }

    // The two infos come before the grid because it is constructed from them.
    CParamInfo xInfo;
    CParamInfo yInfo;
    CGUIGrid grid;
};

// Counts up or down and includes the end when a step lands on it: Range(40, 0, -10) gives 40, 30,
// 20, 10, 0. The step must not be zero.
std::vector<int> Range(int from, int to, int step)
{
    std::vector<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values.push_back(v);
    return values;
}
} // namespace

TEST(CGridGraphicsTest, VerticalLinesStepFromTheOrigin)
{
    {
        CGridGraphicsFixture fixture(101, 101, 0.0f);
        // Eleven positions make ten steps over 100 pixels, so main lines are 10 apart and a single
        // subdivision falls halfway, at 5.
        fixture.grid.GetXConfig().SetPositionsCount(11);
        fixture.Graphics().SetXSubdivCount(1);
        fixture.Graphics().SetYLinesEnabled(false);
        const CGridLines lines = fixture.Draw();
        // Column 0 is missing here because the origin line takes it.
        EXPECT_EQ(Range(10, 100, 10), lines.mainX);
        EXPECT_EQ(Range(5, 95, 10), lines.subX);
        EXPECT_EQ(std::vector<int>{0}, lines.originX);
        EXPECT_TRUE(lines.mainY.empty() && lines.originY.empty());
    }
    {
        CGridGraphicsFixture fixture(101, 101, 0.5f);
        fixture.grid.GetXConfig().SetPositionsCount(11);
        fixture.Graphics().SetYLinesEnabled(false);
        const CGridLines lines = fixture.Draw();
        // The order matters: the walk to the right of the origin at 50 comes first, then the walk
        // to the left.
        std::vector<int> expected = Range(60, 100, 10);
        for (int x : Range(40, 0, -10))
            expected.push_back(x);
        EXPECT_EQ(expected, lines.mainX);
        EXPECT_EQ(std::vector<int>{50}, lines.originX);
    }
}

TEST(CGridGraphicsTest, HorizontalLinesAndTheOrder)
{
    CGridGraphicsFixture fixture(101, 101);
    fixture.grid.GetXConfig().SetPositionsCount(11);
    fixture.grid.GetYConfig().SetPositionsCount(5);
    const CGridLines lines = fixture.Draw();
    // Five positions on 101 rows are 25 apart, walked upwards from the origin on row 100.
    EXPECT_EQ((std::vector<int>{75, 50, 25, 0}), lines.mainY);
    EXPECT_EQ(std::vector<int>{100}, lines.originY);
    // Vertical lines first, then the horizontal origin and lines, the vertical origin last.
    ASSERT_FALSE(lines.order.empty());
    EXPECT_EQ("x", lines.order.front());
    EXPECT_EQ("xo", lines.order.back());
    // Ten vertical main lines fill entries 0 to 9, so entry 10 is the first horizontal one.
    EXPECT_EQ("yo", lines.order[lines.mainX.size()]);

    // On pixels: the vertical origin line crosses row 50 last.
    Testing::CPixelCanvas canvas(101, 101);
    fixture.Graphics().Draw(canvas.Surface(), nullptr);
    // Row 50 also carries a horizontal main line, so this pixel shows the origin colour only if
    // the vertical origin is drawn after it.
    EXPECT_EQ(kOrigin, canvas.At(0, 50));
    EXPECT_EQ(kMain, canvas.At(5, 50));
    EXPECT_EQ(kMain, canvas.At(10, 70));
    EXPECT_EQ(kOrigin, canvas.At(5, 100));
}

TEST(CGridGraphicsTest, SubdivisionsAndTails)
{
    {
        // Horizontal main lines 20 pixels apart, three subdivisions: 5, 10 and 15 below each.
        CGridGraphicsFixture fixture(50, 101);
        fixture.Graphics().SetXLinesEnabled(false);
        fixture.grid.GetYConfig().SetPositionsCount(6);
        fixture.Graphics().SetYSubdivCount(3);
        const CGridLines lines = fixture.Draw();
        EXPECT_EQ((std::vector<int>{80, 60, 40, 20, 0}), lines.mainY);
        ASSERT_GE(lines.subY.size(), 3u);
        // These belong to the main line on row 80. Three subdivisions cut the 20 pixels down to
        // the origin into four parts of 5.
        EXPECT_EQ((std::vector<int>{85, 90, 95}),
                  std::vector<int>(lines.subY.begin(), lines.subY.begin() + 3));
        EXPECT_TRUE(lines.originX.empty());
    }
    {
        // Main lines 8 pixels apart from x = 0 (11 positions zoomed to 10.625 visible ones on
        // 78 pixels); the next one outside is at W + 2 = 80, so the right tail draws W - 2 and
        // W - 4 but not W.
        CGridGraphicsFixture fixture(78, 10, 0.0f);
        fixture.grid.GetXConfig().SetPositionsCount(11);
        // Ten steps over 77 pixels are 7.7 apart; the zoom of 80/77 stretches that to exactly 8.
        fixture.grid.GetXConfig().SetZoom(80.0f / 77.0f);
        fixture.Graphics().SetXSubdivCount(3);
        fixture.Graphics().SetYLinesEnabled(false);
        const CGridLines lines = fixture.Draw();
        EXPECT_EQ(Range(8, 72, 8), lines.mainX);
        // Nine main lines with three subdivisions each make 27, and the right tail adds 2.
        ASSERT_EQ(29u, lines.subX.size());
        // Each main line's subdivisions run back towards the origin: 8 - 2, 8 - 4, 8 - 6.
        EXPECT_EQ((std::vector<int>{6, 4, 2}),
                  std::vector<int>(lines.subX.begin(), lines.subX.begin() + 3));
        const std::vector<int> tail(lines.subX.begin() + 27, lines.subX.end());
        EXPECT_EQ((std::vector<int>{76, 74}), tail);
    }
}

// At this zoom the origin is about 100 million pixels from the visible part, so a walk that
// started there and took every step would record far more lines than the limits below allow.
TEST(CGridGraphicsTest, FarOriginWalksOnlyAcrossTheDrawer)
{
    for (float xDefault : {0.0f, 1.0f})
    {
        for (int subdivisions : {0, 2})
        {
            for (bool discrete : {false, true})
            {
                CGridGraphicsFixture fixture(101, 101, xDefault, xDefault);
                for (auto* config : {&fixture.grid.GetXConfig(), &fixture.grid.GetYConfig()})
                {
                    if (discrete)
                        config->SetPositionsCount(51);
                    config->SetZoom(1e6f);
                    // The offset goes to the opposite end from the default value, which keeps the
                    // origin out of view in both cases.
                    config->SetOffset(xDefault == 0.0f ? 1.0f : 0.0f);
                }
                fixture.Graphics().SetXSubdivCount(subdivisions);
                fixture.Graphics().SetYSubdivCount(subdivisions);
                const CGridLines lines = fixture.Draw();
                const float visible = fixture.grid.GetXConfig().GetVisiblePositionsCount();
                // A visible count of -1 stands for an axis without set positions; its limit is one
                // line for each of the 101 pixels.
                const size_t n = visible == -1.0f ? 101 : size_t(visible);
                EXPECT_LE(lines.mainX.size(), n + subdivisions + 2);
                EXPECT_LE(lines.mainY.size(), n + subdivisions + 2);
                if (!discrete) // one line per pixel across the drawer
                {
                    EXPECT_GE(lines.mainX.size(), 99u);
                }
                // Only the number of origin lines is checked here, not where the line lies.
                EXPECT_EQ(1u, lines.originX.size());
            }
        }
    }
}

TEST(CGridGraphicsTest, DenseAxesDrawAtMostOneLinePerPixel)
{
    // Counts and subdivisions far above the pixel count: every pixel of the drawer gets its line,
    // no pixel gets a second main line, and the walks take about one step per pixel.
    struct SCase
    {
        // -1 leaves the positions count unset, so that case runs on a continuous axis.
        int count;
        int subdivisions;
        float origin;
    };
    // With 11 positions on 301 columns the main lines are 30 pixels apart, and 16384 subdivisions
    // put roughly 546 of them on each pixel.
    const SCase cases[] = {
        {100000000, 0, 0.0f}, {100000000, 0, 0.5f}, {2000000000, 0, 0.5f},     {11, 16384, 0.0f},
        {11, 16384, 0.3f},    {-1, 16384, 0.5f},    {100000000, 16384, 0.25f},
    };
    for (const SCase& c : cases)
    {
        const int width = 301, height = 201;
        CGridGraphicsFixture fixture(width, height, c.origin, c.origin);
        if (c.count != -1)
        {
            fixture.grid.GetXConfig().SetPositionsCount(c.count);
            fixture.grid.GetYConfig().SetPositionsCount(c.count);
        }
        fixture.Graphics().SetXSubdivCount(c.subdivisions);
        fixture.Graphics().SetYSubdivCount(c.subdivisions);
        const CGridLines lines = fixture.Draw();
        // A set drops repeated pixels, so comparing its size with the list's shows how many main
        // lines were drawn twice.
        const std::set<int> mainX(lines.mainX.begin(), lines.mainX.end());
        const std::set<int> mainY(lines.mainY.begin(), lines.mainY.end());
        // The two walks of an axis may each draw the origin's own pixel.
        EXPECT_LE(lines.mainX.size(), mainX.size() + 1) << c.count << " " << c.subdivisions;
        EXPECT_LE(lines.mainY.size(), mainY.size() + 1) << c.count << " " << c.subdivisions;
        EXPECT_LE(lines.subX.size(), size_t(2 * width)) << c.count << " " << c.subdivisions;
        EXPECT_LE(lines.subY.size(), size_t(2 * height)) << c.count << " " << c.subdivisions;
        // Reads the count left by the Draw above. For 301 by 201 pixels the limit is 1012 steps,
        // however large the positions count is.
        EXPECT_LE(fixture.Graphics().GetLastWalkSteps(), 2 * (width + height) + 8);
        // Dense main lines, or subdivisions finer than a pixel, cover every pixel.
        std::set<int> xs(mainX), ys(mainY);
        xs.insert(lines.subX.begin(), lines.subX.end());
        xs.insert(lines.originX.begin(), lines.originX.end());
        ys.insert(lines.subY.begin(), lines.subY.end());
        ys.insert(lines.originY.begin(), lines.originY.end());
        // Together with the range check below, 301 different columns can only be all of 0 to 300.
        EXPECT_EQ(size_t(width), xs.size()) << c.count << " " << c.subdivisions;
        EXPECT_EQ(size_t(height), ys.size()) << c.count << " " << c.subdivisions;
        for (int x : xs)
            EXPECT_TRUE(x >= 0 && x < width) << x;
    }
    // An ordinary grid keeps its lines: 11 positions and 9 subdivisions on 101 pixels.
    CGridGraphicsFixture fixture(101, 101, 0.0f);
    fixture.grid.GetXConfig().SetPositionsCount(11);
    fixture.Graphics().SetXSubdivCount(9);
    fixture.Graphics().SetYLinesEnabled(false);
    const CGridLines lines = fixture.Draw();
    EXPECT_EQ(Range(10, 100, 10), lines.mainX);
    // Nine per step, and the left tail's last one on x = 0 (R(-10 + 9) with R(-10) = -9).
    EXPECT_EQ(91u, lines.subX.size());
    EXPECT_EQ((std::vector<int>{9, 8, 7}),
              std::vector<int>(lines.subX.begin(), lines.subX.begin() + 3));
}

TEST(CGridGraphicsTest, OnePixelDrawersDrawOnlyTheirOrigins)
{
    CGridGraphicsFixture fixture(1, 1, 0.5f, 0.5f);
    fixture.grid.GetXConfig().SetPositionsCount(11);
    fixture.grid.GetYConfig().SetPositionsCount(11);
    const CGridLines lines = fixture.Draw();
    // All eleven positions fall on the single pixel that the origin already holds, so no main line
    // is left to draw.
    EXPECT_TRUE(lines.mainX.empty() && lines.mainY.empty());
    EXPECT_EQ(std::vector<int>{0}, lines.originX);
    EXPECT_EQ(std::vector<int>{0}, lines.originY);

    CGridGraphicsFixture empty(0, 10);
    CGraphRecordingSurface surface;
    // Drawn directly, since a drawer without width records nothing, not even the save and restore
    // that the fixture's Draw expects.
    empty.Graphics().Draw(surface, nullptr);
    EXPECT_TRUE(surface.m_Calls.empty());
}

TEST(CGridGraphicsTest, ContinuousAxisDrawsALineOnEveryPixel)
{
    // No positions count is set, which makes the axis continuous.
    CGridGraphicsFixture fixture(11, 5);
    fixture.Graphics().SetYLinesEnabled(false);
    const CGridLines lines = fixture.Draw();
    // Right of the origin, one line per pixel; the first step to the left still rounds to
    // column 0 (R(-1) = 0) and the next one leaves the drawer.
    std::vector<int> expected = Range(1, 10, 1);
    expected.push_back(0);
    EXPECT_EQ(expected, lines.mainX);
}

TEST(CGridGraphicsTest, EventsAndSetters)
{
    CGridGraphicsFixture fixture(100, 50);
    Testing::CDrawerEvents events(fixture.Graphics());
    Testing::CCountingCommand changed;
    fixture.Graphics().GetChangedEvents().AddListener(changed);
    // These three calls set values that are already in place, so none of them may cause a redraw.
    fixture.Graphics().SetColor(kMain);
    fixture.Graphics().SetXSubdivCount(0);
    fixture.Graphics().SetXLinesEnabled(true);
    EXPECT_EQ(0, events.Count("redraw"));
    fixture.Graphics().SetPenStyle(1);
    fixture.Graphics().SetOriginPenStyle(2);
    fixture.Graphics().SetSubdivPenStyle(3);
    fixture.Graphics().SetYSubdivCount(4);
    // Each of the four setters above changes a value and asks for the whole 100 by 50 drawer to be
    // redrawn.
    EXPECT_EQ(4, events.Count("redraw 0,0,100,50"));
    fixture.grid.GetXConfig().SetReverse(true);
    EXPECT_EQ(5, events.Count("redraw"));
    // Styles and the reversed axis alter only the picture; the changed event stays silent until
    // the zoom or the size changes.
    EXPECT_EQ(0, changed.GetCount());
    fixture.grid.GetYConfig().SetZoom(3.0f);
    // A zoom of 3 makes the content 150 pixels high in a drawer of 50, which leaves 100 outside.
    EXPECT_EQ(100.0f, fixture.Graphics().GetYExtraPixels());
    EXPECT_EQ(1, changed.GetCount());
    fixture.Graphics().SetSize(Core::C2DSize(10, 10));
    EXPECT_EQ(2, changed.GetCount());
    // The command is destroyed before the fixture, so it is taken off the list while both still
    // exist.
    fixture.Graphics().GetChangedEvents().RemoveListener(&changed);
    EXPECT_FALSE(fixture.grid.IsMouseSensitive());
}

TEST(CGUICurveGridViewerTest, FollowsTheCurveAxes)
{
    // The axis infos are set before the grid is built on the curve, and the curve is declared
    // first so that it outlives the grid.
    DataModel::Objects::CCaptureCurve curve;
    curve.GetInfo().SetXInfo(CParamInfo(2, 0, 10, 5, "x", "", ""));
    curve.GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "y", "", ""));
    CGUICurveGridViewer grid(curve);
    CGridGraphics& graphics = grid.GetGridGraphics();
    graphics.SetSize(Core::C2DSize(101, 101));
    graphics.SetOriginColor(kOrigin);
    graphics.SetColor(kMain);
    // The positions are set on the viewer's axes, not on the grid, and the lines below must follow
    // them.
    grid.GetViewer().GetXConfig().SetPositionsCount(3);
    grid.GetViewer().GetYConfig().SetPositionsCount(2);
    CGraphRecordingSurface surface;
    graphics.Draw(surface, nullptr);
    const CGridLines lines(surface);
    EXPECT_EQ(std::vector<int>{50}, lines.originX);
    EXPECT_EQ(std::vector<int>{100}, lines.originY);
    // The default of 5 in 0 to 10 puts the origin on column 50. Three positions are 50 apart, so
    // the walk right gives 100 and the walk left gives 0.
    EXPECT_EQ((std::vector<int>{100, 0}), lines.mainX);
    EXPECT_EQ((std::vector<int>{0}), lines.mainY);
    EXPECT_FALSE(grid.IsMouseSensitive());
}
