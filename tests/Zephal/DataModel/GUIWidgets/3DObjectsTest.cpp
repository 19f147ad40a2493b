/*
 * Checks what the curve, grid and colour surface objects send to OpenGL, and when they report
 * changes. Most drawing cases set up a data object and its 3D object, run Draw inside a feedback
 * capture, and examine the returned lines, points, polygons and vertices instead of pixels.
 * Notification cases attach a counter, change settings, hide the object and change them again. The
 * last case puts a surface in a real window and compares pixels. Data objects must outlive the 3D
 * objects bound to them, which the declaration order in the fixtures ensures.
 */
#include "../../GUI/KitHost.h"
#include "../../GUI/OpenGL/GLTestContext.h"
#include "GraphTestSupport.h"

#include "Platform/GL/GLFunctions.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/GUIWidgets/3DColorSurface.h"
#include "Zephal/DataModel/GUIWidgets/3DGrid.h"
#include "Zephal/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/OpenGL/3DCompositeObject.h"
#include "Zephal/GUI/OpenGL/GUI3DObjectViewer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <cmath>
#include <memory>
#include <set>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using DataModel::GUIWidgets::C3DColorSurface;
using DataModel::GUIWidgets::C3DGrid;
using DataModel::GUIWidgets::C3DXYZCurves;
using DataModel::GUIWidgets::E3DDrawStyle;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureSurface;
using DataModel::Objects::CParamInfo;
using Graphics::CColor;
using Testing::CLambdaBinaryFunction;
using Testing::CLambdaFunction;

// Counts the notifications of one provider.
struct CCounter
{
    // The command captures this and its address is registered with the event, so a counter must
    // stay where it was built. The event provider has to outlive it, since the destructor
    // unregisters there.
    explicit CCounter(Core::IEventProvider& event) : m_Event(&event), m_Command([this] { ++count; })
    {
        event.AddListener(&m_Command);
    }
    ~CCounter() { m_Event->RemoveListener(&m_Command); }
    int count = 0;

private:
    Core::IEventProvider* m_Event;
    Testing::CFunctionCommand m_Command;
};

// Every test renders through a context of the Platform/GL stand-in, so the Kit runs.
class C3DObjectsTest : public Kit::Testing::CKitTest
{
protected:
    void TearDown() override
    {
        // The context goes first, while the Kit environment of the base fixture is still up.
        gl.reset();
        CKitTest::TearDown();
    }
    // Creates the context on first use, so a case that never asks for it, like the window case,
    // runs without one.
    GUITest::CGLTestContext& GL()
    {
        if (!gl)
            gl.reset(new GUITest::CGLTestContext);
        return *gl;
    }
    std::unique_ptr<GUITest::CGLTestContext> gl;
};

// --- XYZ curves ---------------------------------------------------------------------------

struct CCurvesFixture
{
    // Sets ranges and values before the 3D object is built, so its construction is not followed by
    // changes a counter could pick up.
    CCurvesFixture()
    {
        for (CCaptureCurve* curve : {&first, &second})
        {
            curve->GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "t", "", ""));
            curve->GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "v", "", ""));
        }
        first.SetValue(CLambdaFunction([](float t) { return t; }));
        second.SetValue(CLambdaFunction([](float t) { return 1 - t; }));
        curves.reset(new C3DXYZCurves(first, second));
    }
    CCaptureCurve first;
    CCaptureCurve second;
    // Declared last, so it is destroyed before the two curves it is bound to.
    std::unique_ptr<C3DXYZCurves> curves;
};

TEST_F(C3DObjectsTest, CurvesSendConsecutiveSamplesAsSegments)
{
    CCurvesFixture fixture;
    C3DXYZCurves& curves = *fixture.curves;
    EXPECT_EQ(1024, curves.GetSamplesCount());
    struct SCase
    {
        // n samples make n - 1 segments, so neither zero samples nor a single one draws anything.
        int samples;
        int lines;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {1024, 1023}};
    for (const SCase& c : cases)
    {
        curves.SetSamplesCount(c.samples);
        EXPECT_EQ(c.lines, GL().Feedback([&] { curves.Draw(); }).lines) << c.samples;
    }
    // Three samples: x from the first curve, y from the second, z the mean sample position.
    curves.SetSamplesCount(3);
    const GUITest::SFeedback feedback = GL().Feedback([&] { curves.Draw(); });
    // Samples at t = 0, 0.5 and 1 give the points (t, 1 - t, t). The middle one appears twice, as
    // the end of the first segment and the start of the second, because segments are sent
    // separately.
    const float expected[4][3] = {{0, 1, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1, 0, 1}};
    ASSERT_EQ(4u, feedback.vertices.size());
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[i][k], feedback.vertices[i][k], 1e-4) << i << " " << k;
}

TEST_F(C3DObjectsTest, CurvesRefuseUnboundedSampleCountsAndNotifyWhileVisible)
{
    CCurvesFixture fixture;
    C3DXYZCurves& curves = *fixture.curves;
    CCounter changes(curves.GetChangedEvents());
    // Counts outside the accepted range are ignored, not clamped: the old 1024 stays and nobody is
    // notified.
    curves.SetSamplesCount(5000);
    curves.SetSamplesCount(-1);
    curves.SetSamplesCount(INT_MAX);
    EXPECT_EQ(1024, curves.GetSamplesCount());
    EXPECT_EQ(0, changes.count);
    curves.SetSamplesCount(1024);
    EXPECT_EQ(0, changes.count);
    curves.SetSamplesCount(16);
    curves.SetColor(CColor(255, 0, 51));
    curves.SetColor(CColor(255, 0, 51));
    fixture.first.SetValue(CLambdaFunction([](float t) { return t * t; }));
    // One event each for the sample count, the colour and the first curve; the repeated colour is
    // silent.
    EXPECT_EQ(3, changes.count);
    curves.SetVisible(false);
    curves.SetSamplesCount(8);
    fixture.second.SetValue(CLambdaFunction([](float t) { return t; }));
    // Hiding is itself a visible change and adds the fourth event. What follows is silent, but the
    // new sample count is stored all the same.
    EXPECT_EQ(4, changes.count);
    EXPECT_EQ(8, curves.GetSamplesCount());

    // The colour goes out in single-precision 1/255 steps with the opacity as alpha.
    curves.SetOpacity(0.5f);
    // The capture is run only for its side effect: Draw leaves its colour as the current GL
    // colour, which is then read back.
    GL().Feedback([&] { curves.Draw(); });
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(255 * 0.003921569f, color[0]);
    EXPECT_FLOAT_EQ(0.0f, color[1]);
    EXPECT_FLOAT_EQ(51 * 0.003921569f, color[2]);
    EXPECT_FLOAT_EQ(0.5f, color[3]);
}

// --- Grid -----------------------------------------------------------------------------------

struct CGridFixture
{
    CGridFixture(float xDefault = 0.5f, float yDefault = 0.5f, float zDefault = 0.5f)
        : x(2, 0, 1, xDefault, "x", "", ""), y(2, 0, 1, yDefault, "y", "", ""),
          z(2, 0, 1, zDefault, "z", "", ""), grid(x, y, z)
    {
    }
    CParamInfo x;
    CParamInfo y;
    CParamInfo z;
    // Bound to the three records above, which must therefore be declared, and so constructed,
    // before it.
    C3DGrid grid;
};

TEST_F(C3DObjectsTest, GridWithoutCountsDrawsElevenLinesPerAxisThroughTheDefaults)
{
    CGridFixture fixture;
    const GUITest::SFeedback feedback = GL().Feedback([&] { fixture.grid.Draw(); });
    // Three axes with 11 positions and two lines per position: 3 x 11 x 2 = 66.
    EXPECT_EQ(66, feedback.lines);
    const std::set<int> tenths = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    // Lines at x positions: (t, 0..1, 0.5) and (t, 0.5, 0..1).
    std::set<int> xs;
    // The x lines come first: 22 lines with two vertices each are 44 vertices. A position owns
    // four of them, so a stride of 4 reads each position once. Rounding to thousandths lets the
    // floats be compared as a set.
    for (size_t i = 0; i < 44; i += 4)
        xs.insert(static_cast<int>(std::lround(feedback.vertices[i][0] * 1000)));
    EXPECT_EQ(tenths, xs);
    EXPECT_NEAR(0.5f, feedback.vertices[0][0], 1e-4); // the walk starts at the default

    // A default at the bottom of the range: the walk only goes up.
    CGridFixture low(0.0f, 0.5f, 0.5f);
    EXPECT_EQ(66, GL().Feedback([&] { low.grid.Draw(); }).lines);
    CGridFixture counted;
    counted.grid.GetXConfig().SetPositionsCount(3);
    // x: 0, 0.5, 1 (3 positions, 6 lines); y and z keep 11 positions each.
    EXPECT_EQ(6 + 22 + 22, GL().Feedback([&] { counted.grid.Draw(); }).lines);
    counted.grid.GetYConfig().SetPositionsCount(1);
    // One position on a single axis suppresses the whole grid, not just that axis.
    EXPECT_EQ(0, GL().Feedback([&] { counted.grid.Draw(); }).lines);
}

TEST_F(C3DObjectsTest, GridZoomChangesTheStepAndHugeCountsStayBounded)
{
    CGridFixture zoomed;
    C3DGrid& grid = zoomed.grid;
    // 5 positions over the range shown twice as large: the step is one visible quarter.
    grid.GetXConfig().SetPositionsCount(5);
    grid.GetXConfig().SetZoom(2);
    // Zoom 2 halves the four intervals to two, leaving (5 - 1) / 2 + 1 = 3 visible positions. The
    // walk still draws five positions on x, hence the 10 lines.
    EXPECT_FLOAT_EQ(3.0f, grid.GetXConfig().GetVisiblePositionsCount());
    const GUITest::SFeedback feedback = GL().Feedback([&] { grid.Draw(); });
    EXPECT_EQ(10 + 22 + 22, feedback.lines);

    for (int count : {100000, INT_MAX})
    {
        CGridFixture fine;
        for (auto* config :
             {&fine.grid.GetXConfig(), &fine.grid.GetYConfig(), &fine.grid.GetZConfig()})
            config->SetPositionsCount(count);
        // The larger buffer keeps the capture from overflowing, which would make the line count
        // meaningless.
        const GUITest::SFeedback lines = GL().Feedback([&] { fine.grid.Draw(); }, 1 << 18);
        EXPECT_FALSE(lines.overflow);
        EXPECT_GT(lines.lines, 0);
        EXPECT_LE(lines.lines, 3 * 256) << count;

        // Only x that fine: the y and z walks keep their 22 lines each.
        CGridFixture xOnly;
        xOnly.grid.GetXConfig().SetPositionsCount(count);
        const int xLines = GL().Feedback([&] { xOnly.grid.Draw(); }, 1 << 18).lines - 44;
        // The 44 lines of the other axes are taken off first. The limit must leave the fine axis
        // denser than the 22 lines it would have without any count.
        EXPECT_GT(xLines, 22) << count;
        EXPECT_LE(xLines, 256) << count;
    }
}

TEST_F(C3DObjectsTest, FineGridsWidenTheirStepOverTheWholeSpan)
{
    // Past the budget the x lines still reach both ends of the span, pass through the default,
    // and keep a step that is a whole multiple of the asked one.
    struct SCase
    {
        int count;
        float xDefault;
    };
    const SCase cases[] = {
        {1001, 0.5f}, {1001, 0.0f}, {1001, 1.0f}, {100000, 0.3f}, {INT_MAX, 0.5f}};
    for (const SCase& c : cases)
    {
        // For 1001 positions the asked step is 0.001. A budget of 256 lines allows 128 positions,
        // and 1000 / 128 rounds up to a multiple of 8, so the step is 0.008. From a default of 0.5
        // the walk fits 62 steps each way and makes 125 positions, or 250 lines.
        CGridFixture fine(c.xDefault, 0.5f, 0.5f);
        fine.grid.GetXConfig().SetPositionsCount(c.count);
        const GUITest::SFeedback feedback = GL().Feedback([&] { fine.grid.Draw(); }, 1 << 18);
        const int xLines = feedback.lines - 44;
        EXPECT_LE(xLines, 256) << c.count;
        std::vector<float> xs;
        for (int i = 0; i < xLines * 2; i += 4)
            xs.push_back(feedback.vertices[i][0]);
        ASSERT_FALSE(xs.empty());
        const float low = *std::min_element(xs.begin(), xs.end());
        const float high = *std::max_element(xs.begin(), xs.end());
        // The ends are reached only to within a widened step: 62 steps of 0.008 from 0.5 stop at
        // 0.004 and 0.996.
        EXPECT_LT(low, 0.02f) << c.count << " " << c.xDefault;
        EXPECT_GT(high, 0.98f) << c.count << " " << c.xDefault;
        EXPECT_NEAR(c.xDefault, xs.front(), 1e-4) << c.count;
        if (c.count == 1001)
        {
            // 1000 steps of 0.001 in steps of 8: positions k x 0.008 from the default.
            for (float x : xs)
            {
                const double k = (double(x) - c.xDefault) / 0.008;
                EXPECT_NEAR(std::round(k), k, 1e-3) << x;
            }
        }
    }
    // An ordinary grid keeps all its positions: 101 on x.
    CGridFixture ordinary;
    ordinary.grid.GetXConfig().SetPositionsCount(101);
    EXPECT_EQ(202 + 44, GL().Feedback([&] { ordinary.grid.Draw(); }, 1 << 18).lines);
}

TEST_F(C3DObjectsTest, GridNotifiesConfigAndColourChangesWhileVisible)
{
    CGridFixture fixture;
    C3DGrid& grid = fixture.grid;
    EXPECT_EQ(CColor(225, 225, 225), grid.GetColor());
    CCounter changes(grid.GetChangedEvents());
    grid.GetZConfig().SetPositionsCount(4);
    grid.SetColor(CColor(1, 2, 3));
    grid.SetColor(CColor(1, 2, 3));
    // The config and the first colour count; setting the same colour again does not. Hiding below
    // adds the third event and silences the rest.
    EXPECT_EQ(2, changes.count);
    grid.SetVisible(false);
    grid.GetXConfig().SetZoom(3);
    grid.SetColor(CColor(4, 5, 6));
    EXPECT_EQ(3, changes.count);
}

// --- Colour surface ---------------------------------------------------------------------------

struct CSurfaceFixture
{
    // Gives the surface its ranges and function before binding the object. The surface member is
    // declared first and so outlives the object.
    explicit CSurfaceFixture(std::function<float(float, float)> f)
    {
        surface.GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "x", "", ""));
        surface.GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "y", "", ""));
        surface.GetInfo().SetZInfo(CParamInfo(2, 0, 1, 0, "z", "", ""));
        surface.SetValue(CLambdaBinaryFunction(std::move(f)));
        object.reset(new C3DColorSurface(surface));
    }
    void Counts(int x, int y)
    {
        object->GetViewer().GetXConfig().SetPositionsCount(x);
        object->GetViewer().GetYConfig().SetPositionsCount(y);
    }
    CCaptureSurface surface;
    std::unique_ptr<C3DColorSurface> object;
};

TEST_F(C3DObjectsTest, SurfaceDrawStylesArePolygonModes)
{
    CSurfaceFixture fixture([](float x, float y) { return x * y; });
    fixture.Counts(2, 2);
    EXPECT_EQ(DataModel::GUIWidgets::k3DDrawSolid, fixture.object->GetDrawStyle());
    struct SCase
    {
        int style;
        int points;
        int lines;
        int polygons;
    } cases[] = {{0, 4, 0, 0}, {1, 0, 4, 0}, {2, 0, 0, 2}, {7, 0, 0, 2}};
    // Two positions each way make one quad: four corner points, four edges, or two triangles when
    // filled. A style value outside the known ones, such as 7, draws like solid.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.style);
        fixture.object->SetDrawStyle(static_cast<E3DDrawStyle>(c.style));
        const GUITest::SFeedback feedback = GL().Feedback([&] { fixture.object->Draw(); });
        EXPECT_EQ(c.points, feedback.points);
        EXPECT_EQ(c.lines, feedback.lines);
        EXPECT_EQ(c.polygons, feedback.polygons);
    }
    // The corners of the one quad, each at its height.
    fixture.object->SetDrawStyle(DataModel::GUIWidgets::k3DDrawPoints);
    const GUITest::SFeedback points = GL().Feedback([&] { fixture.object->Draw(); });
    std::set<std::array<int, 3>> corners;
    for (const auto& v : points.vertices)
        corners.insert({int(std::lround(v[0] * 100)), int(std::lround(v[1] * 100)),
                        int(std::lround(v[2] * 100))});
    // The height is x * y, so only the corner (1, 1) is raised. Rounding to hundredths makes the
    // set comparison independent of the order in which corners are sent.
    EXPECT_EQ((std::set<std::array<int, 3>>{{0, 0, 0}, {100, 0, 0}, {100, 100, 100}, {0, 100, 0}}),
              corners);
}

// The wireframe draws each edge of the mesh once (an edge shared by two quads drawn twice
// costs twice in the renderer and blends its smoothed fringe twice), and every edge is there.
TEST_F(C3DObjectsTest, SurfaceWireframeDrawsEachEdgeOnce)
{
    int calls = 0;
    CSurfaceFixture fixture(
        [&calls](float x, float y)
        {
            ++calls;
            return x + y;
        });
    fixture.object->SetDrawStyle(DataModel::GUIWidgets::k3DDrawWireframe);
    fixture.Counts(3, 4); // 3 x 4 points: 2 x 3 quads
    const GUITest::SFeedback feedback = GL().Feedback([&] { fixture.object->Draw(); });
    // Each of the 3 x 4 points is evaluated once, although inner points belong to several edges.
    EXPECT_EQ(12, calls);
    // Edges between neighbouring points: 3 columns of 3 and 4 rows of 2.
    ASSERT_EQ(17, feedback.lines);
    ASSERT_EQ(34u, feedback.vertices.size());
    std::set<std::array<int, 4>> edges;
    for (size_t k = 0; k < feedback.vertices.size(); k += 2)
    {
        // Sixths turn both spacings into whole numbers: 1/2 across becomes 3 and 1/3 down becomes
        // 2.
        std::array<int, 2> a = {int(std::lround(feedback.vertices[k][0] * 6)),
                                int(std::lround(feedback.vertices[k][1] * 6))};
        std::array<int, 2> b = {int(std::lround(feedback.vertices[k + 1][0] * 6)),
                                int(std::lround(feedback.vertices[k + 1][1] * 6))};
        // Ordering the two ends makes an edge equal to its reverse, so the set would also catch an
        // edge drawn twice in opposite directions.
        if (b < a)
            std::swap(a, b);
        // Neighbours on the grid (steps of 1/2 across and 1/3 down, in sixths), at their height.
        const std::array<int, 2> step = {b[0] - a[0], b[1] - a[1]};
        EXPECT_TRUE(step == (std::array<int, 2>{3, 0}) || step == (std::array<int, 2>{0, 2}))
            << a[0] << "," << a[1] << " to " << b[0] << "," << b[1];
        EXPECT_NEAR(feedback.vertices[k][0] + feedback.vertices[k][1], feedback.vertices[k][2],
                    1e-4);
        edges.insert({a[0], a[1], b[0], b[1]});
    }
    // 17 lines were sent and 17 distinct edges remain, so none is repeated and none is lacking.
    EXPECT_EQ(17u, edges.size());
}

TEST_F(C3DObjectsTest, SurfaceEvaluatesEachPointOnceWithinTheSampleLimit)
{
    int calls = 0;
    CSurfaceFixture fixture(
        [&calls](float, float)
        {
            ++calls;
            return 0.5f;
        });
    fixture.object->SetDrawStyle(DataModel::GUIWidgets::k3DDrawPoints);
    struct SCase
    {
        int x;
        int y;
        int calls;
        int quads;
    } cases[] = {
        {-1, -1, 128 * 128, 127 * 127}, // no counts: 128 samples each way
        {2, -1, 2 * 128, 127},          // one column of quads
        {1, -1, 0, 0},                  // a single position: nothing
        {-1, 1, 0, 0},
        {3, 4, 12, 6},
        {5000, 5000, 1024 * 1024, -1}, // bounded
    };
    // Evaluations follow the points and quads the gaps between them: 3 x 4 points need 12 calls
    // and give 2 x 3 = 6 quads. Counts of 5000 are cut to 1024 samples per axis; the -1 there
    // marks quads as not checked.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        fixture.Counts(c.x, c.y);
        calls = 0;
        if (c.quads >= 0)
        {
            // A point token and three coordinates per corner, and room to spare.
            const GUITest::SFeedback feedback =
                GL().Feedback([&] { fixture.object->Draw(); }, 16 * c.quads + 64);
            // Each quad sends its own four corners, so shared points show up several times here
            // though they were evaluated once.
            EXPECT_EQ(4 * c.quads, feedback.points);
        }
        else
        {
            // Only the calls count here: the quads go to the renderer's no-context table.
            Kit::CNSOpenGLContext::ClearCurrentContext();
            fixture.object->Draw();
        }
        EXPECT_EQ(c.calls, calls);
    }
}

TEST_F(C3DObjectsTest, SurfaceZoomWidensTheStepAndALimitedCountKeepsItsSpan)
{
    CSurfaceFixture fixture([](float, float) { return 0.5f; });
    fixture.object->SetDrawStyle(DataModel::GUIWidgets::k3DDrawPoints);
    // Collects the distinct x coordinates in units of 1/10000, which merges the samples repeated
    // along y.
    auto xs = [&]()
    {
        std::set<int> found;
        for (const auto& v : GL().Feedback([&] { fixture.object->Draw(); }, 1 << 20).vertices)
            found.insert(int(std::lround(v[0] * 10000)));
        return found;
    };
    // Three samples over the range shown twice as large: 0, 1 and 2 (the box holds up to 3).
    fixture.Counts(3, 2);
    fixture.object->GetViewer().GetXConfig().SetZoom(2);
    EXPECT_EQ((std::set<int>{0, 10000, 20000}), xs());
    // 2049 positions become 1024 samples spread over the same span.
    fixture.object->GetViewer().GetXConfig().SetZoom(1);
    fixture.Counts(2049, 2);
    const std::set<int> found = xs();
    // Neighbouring samples are 1 / 1023 apart, nearly ten of the rounding units, so rounding can't
    // merge two of them and the set size is the sample count.
    EXPECT_EQ(1024u, found.size());
    EXPECT_EQ(0, *found.begin());
    EXPECT_EQ(10000, *found.rbegin());
}

// Shows the height and colour of one point.
class CSampledSurface : public C3DColorSurface
{
public:
    using C3DColorSurface::C3DColorSurface;
    using C3DColorSurface::Sample;
};

TEST_F(C3DObjectsTest, SurfaceColoursFollowTheHeightHeldToTheRange)
{
    // Heights below, inside and above the range: drawn where they fall, coloured held.
    CSurfaceFixture fixture(
        [](float x, float y)
        {
            // With two positions each way only the corners are sampled: (0, 0) gives -0.5, (0, 1)
            // gives 0.25, (1, 0) gives 1.5 and (1, 1) gives 1.0. That makes one blue, one mixed
            // and two white.
            if (x < 0.5f)
                return y < 0.5f ? -0.5f : 0.25f;
            return y < 0.5f ? 1.5f : 1.0f;
        });
    fixture.Counts(2, 2);
    fixture.object->SetDrawStyle(DataModel::GUIWidgets::k3DDrawPoints);
    fixture.object->SetLowColor(CColor(0, 0, 255));
    fixture.object->SetHighColor(CColor(255, 255, 255));
    fixture.object->SetOpacity(0.75f);
    const GUITest::SFeedback feedback =
        GL().Feedback([&] { fixture.object->Draw(); }, 1 << 16, true);
    ASSERT_EQ(4u, feedback.colors.size());
    int blue = 0, white = 0, between = 0;
    for (size_t i = 0; i < feedback.colors.size(); ++i)
    {
        const auto& c = feedback.colors[i];
        EXPECT_FLOAT_EQ(0.75f, c[3]);
        if (c[0] < 1e-3f && c[1] < 1e-3f && c[2] > 0.999f)
        {
            ++blue;
            // Only the colour is held to the range; the vertex keeps its height of -0.5.
            EXPECT_NEAR(-0.5f, feedback.vertices[i][2], 1e-4);
        }
        else if (c[0] > 0.999f && c[1] > 0.999f && c[2] > 0.999f)
            ++white;
        else
            ++between;
    }
    EXPECT_EQ(1, blue);
    EXPECT_EQ(1, between);
    EXPECT_EQ(2, white);

    // A NaN height takes the high colour.
    CCaptureSurface surface;
    surface.SetValue(CLambdaBinaryFunction([](float, float) { return NAN; }));
    CSampledSurface sampled(surface);
    sampled.SetLowColor(CColor(0, 0, 255));
    VMath::Vector3<float> color;
    // NaN is not equal even to itself, so the returned height needs isnan; the colour can be
    // compared directly.
    EXPECT_TRUE(std::isnan(sampled.Sample(0.5f, 0.5f, color)));
    EXPECT_EQ(VMath::Vector3<float>(1, 1, 1), color);
}

TEST_F(C3DObjectsTest, SurfaceSettersNotifyOnlyChangesWhileVisible)
{
    CSurfaceFixture fixture([](float x, float) { return x; });
    C3DColorSurface& surface = *fixture.object;
    EXPECT_EQ(CColor(0, 0, 0), surface.GetLowColor());
    EXPECT_EQ(CColor(255, 255, 255), surface.GetHighColor());
    CCounter changes(surface.GetChangedEvents());
    surface.SetDrawStyle(DataModel::GUIWidgets::k3DDrawSolid);
    surface.SetLowColor(CColor(0, 0, 0));
    surface.SetHighColor(CColor(255, 255, 255));
    // All three calls repeat the defaults, so none of them counts as a change.
    EXPECT_EQ(0, changes.count);
    surface.SetDrawStyle(DataModel::GUIWidgets::k3DDrawWireframe);
    surface.SetLowColor(CColor(9, 9, 9));
    surface.SetHighColor(CColor(200, 0, 0));
    fixture.surface.SetValue(CLambdaBinaryFunction([](float, float y) { return y; }));
    // Three settings and one new surface function make four events. Hiding makes five, and the
    // changes after it add none.
    EXPECT_EQ(4, changes.count);
    surface.SetVisible(false);
    EXPECT_EQ(5, changes.count);
    surface.SetDrawStyle(DataModel::GUIWidgets::k3DDrawPoints);
    fixture.surface.SetValue(CLambdaBinaryFunction([](float, float) { return 0; }));
    EXPECT_EQ(5, changes.count);
}

// --- In a window ------------------------------------------------------------------------------

TEST_F(C3DObjectsTest, ViewerShowsAConstantSurfaceInItsQuarterOfTheWindow)
{
    GUITest::CKitHost host(Core::C2DSize(200, 200));
    GUI::CWidgetAdapter parent(host.contentView);
    Kit::CKitDriver driver;
    {
        CSurfaceFixture fixture([](float, float) { return 0.2f; });
        GUI::OpenGL::C3DCompositeObject* root = new GUI::OpenGL::C3DCompositeObject;
        GUI::OpenGL::CGUI3DObjectViewer viewer(root);
        // The root takes over the object, so release keeps the fixture from deleting it too. The
        // fixture is declared before the viewer, and its surface is therefore still alive when the
        // viewer is destroyed.
        root->AddChild(fixture.object.release());
        viewer.SetDefaultTranslationZ(-2);
        viewer.ResetView();
        viewer.SetPosition(Core::C2DPoint(0, 0));
        viewer.SetSize(Core::C2DSize(200, 200));
        ASSERT_TRUE(viewer.Create(static_cast<GUI::IWidget&>(parent)));

        // The plane z = 0.2 is 1.8 in front of the eye: its quarter x, y in [0, 1] covers the
        // window right of the centre and above it; grey 0.2 of the way from black to white.
        driver.PixelAt(host.window, 0, 0);
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
            {
                // Rows count from the top, so the quarter above the centre has y < 100. Its grey
                // is 0.2 x 255 = 51, or 0x33 in each channel.
                const uint32_t expected = x >= 100 && y < 100 ? 0xFF333333u : 0xFF000000u;
                // Every wrong pixel is counted, but only the first four are reported, so a failure
                // does not flood the log.
                if (host.window->GetPixel(x, y) != expected && ++wrong < 5)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex
                                  << host.window->GetPixel(x, y);
            }
        EXPECT_EQ(0, wrong);

        // With the root hidden the whole window must turn black, which shows that the grey quarter
        // came from the surface.
        root->SetVisible(false);
        driver.PixelAt(host.window, 0, 0);
        wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                wrong += host.window->GetPixel(x, y) != 0xFF000000u;
        EXPECT_EQ(0, wrong);
    }
    // Runs after the inner scope has destroyed the viewer, and leaves no current context for the
    // next test.
    Kit::CNSOpenGLContext::ClearCurrentContext();
}

} // namespace
