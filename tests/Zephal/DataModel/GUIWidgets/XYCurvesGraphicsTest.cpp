/*
 * Checks the graphics that plot one curve against another: at a position t, the X curve's value
 * gives the horizontal place and the Y curve's value the vertical one. The fixture owns both
 * curves and a viewer over them, and the tests reach the graphics through that viewer. Output is
 * checked either as pixels on a canvas or as the calls and points a recording surface collects.
 * Other tests count the view and redraw events that setters, zooms and curve changes raise.
 */
#include "Zephal/DataModel/GUIWidgets/XYCurvesViewer.h"

#include "GraphTestSupport.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Graphics/DrawerEvents.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zephal;
using DataModel::GUIWidgets::CXYCurvesGraphics;
using DataModel::GUIWidgets::CXYCurvesViewer;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CParamInfo;
using Graphics::CColor;
using Testing::CGraphRecordingSurface;
using Testing::CLambdaFunction;

namespace
{
struct CXYFixture
{
    // Without functions given, both curves are the identity, so the plot is the rising diagonal.
    // Both axes of both curves run from 0 to 1.
    CXYFixture(
        int width, int height, std::function<float(float)> fx = [](float t) { return t; },
        std::function<float(float)> fy = [](float t) { return t; })
    {
        for (CCaptureCurve* curve : {&xCurve, &yCurve})
        {
            curve->GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "t", "", ""));
            curve->GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "v", "", ""));
        }
        xCurve.SetValue(CLambdaFunction(std::move(fx)));
        yCurve.SetValue(CLambdaFunction(std::move(fy)));
        viewer.reset(new CXYCurvesViewer(xCurve, yCurve));
        Graphics().SetSize(Core::C2DSize(width, height));
    }
    CXYCurvesGraphics& Graphics() { return viewer->GetXYCurvesGraphics(); }

    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    // Declared last so that it is destroyed first, while the curves it refers to still exist.
    std::unique_ptr<CXYCurvesViewer> viewer;
};
} // namespace

TEST(CXYCurvesGraphicsTest, IdentityCurvesDrawTheDiagonal)
{
    CXYFixture fixture(101, 101);
    fixture.Graphics().SetColor(CColor(255, 255, 255));
    Testing::CPixelCanvas canvas(101, 101);
    fixture.Graphics().Draw(canvas.Surface(), nullptr);
    // With 101 pixels a value v lands on column 100 * v and row 100 - 100 * v, so 0 is at (0,
    // 100), 0.5 at (50, 50) and 1 at (100, 0).
    EXPECT_EQ(CColor(255, 255, 255), canvas.At(0, 100));
    EXPECT_EQ(CColor(255, 255, 255), canvas.At(50, 50));
    EXPECT_EQ(CColor(255, 255, 255), canvas.At(100, 0));
    EXPECT_TRUE(canvas.IsBlack(0, 0));
    EXPECT_TRUE(canvas.IsBlack(100, 100));
}

TEST(CXYCurvesGraphicsTest, TwoPositionsAreOneSegmentOrTwoPoints)
{
    CXYFixture fixture(101, 101);
    // Two positions are the two ends of the range, t = 0 and t = 1, which gives the points (0,
    // 100) and (100, 0).
    fixture.Graphics().SetPositionsCount(2);
    {
        CGraphRecordingSurface surface;
        fixture.Graphics().Draw(surface, nullptr);
        EXPECT_EQ((std::vector<std::string>{"save", "color 0,0,0", "pen 0", "points 2", "restore"}),
                  surface.m_Calls);
        ASSERT_EQ(2u, surface.m_Points.size());
        EXPECT_EQ(0, surface.m_Points[0].x);
        EXPECT_EQ(100, surface.m_Points[0].y);
        EXPECT_EQ(100, surface.m_Points[1].x);
        EXPECT_EQ(0, surface.m_Points[1].y);
    }
    // The same two positions now go out as one polyline with fractional coordinates instead of
    // separate points.
    fixture.Graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    fixture.Graphics().SetAntiAlias(true);
    {
        CGraphRecordingSurface surface;
        fixture.Graphics().Draw(surface, nullptr);
        EXPECT_EQ(1u, surface.Calls("fpolyline 2").size());
    }
}

TEST(CXYCurvesGraphicsTest, CountsBelowTwoDrawNothingAndHugeCountsAreCapped)
{
    CXYFixture fixture(50, 50);
    for (int count : {1, 0, -5})
    {
        fixture.Graphics().SetPositionsCount(count);
        CGraphRecordingSurface surface;
        fixture.Graphics().Draw(surface, nullptr);
        // Not even the save and restore calls are made when there are too few positions.
        EXPECT_TRUE(surface.m_Calls.empty()) << count;
    }
    // The cap is applied to the stored count, so the getter and the drawing agree on 65536.
    fixture.Graphics().SetPositionsCount(1000000000);
    EXPECT_EQ(65536, fixture.Graphics().GetPositionsCount());
    CGraphRecordingSurface surface;
    fixture.Graphics().Draw(surface, nullptr);
    EXPECT_EQ(1u, surface.Calls("points 65536").size());
}

TEST(CXYCurvesGraphicsTest, AnyCurveValueStaysInsideTheCoordinateBounds)
{
    // The Y function multiplies by t, so an infinite value at t = 0 also yields NaN, while the X
    // function returns the raw value.
    for (float value : {std::nanf(""), INFINITY, -INFINITY, 1e30f, -3e38f})
    {
        for (bool antiAlias : {false, true})
        {
            CXYFixture fixture(
                40, 30, [value](float) { return value; }, [value](float t) { return t * value; });
            fixture.Graphics().SetAntiAlias(antiAlias);
            fixture.Graphics().SetPositionsCount(16);
            CGraphRecordingSurface surface;
            fixture.Graphics().Draw(surface, nullptr);
            ASSERT_EQ(16u, surface.m_Points.size());
            for (const auto& p : surface.m_Points)
            {
                // Points may lie up to 16384 pixels outside the area: here x stays within -16384
                // to 16424 and y within -16384 to 16414. A NaN coordinate would fail these
                // comparisons too.
                EXPECT_GE(p.x, -16384.0);
                EXPECT_LE(p.x, 40 + 16384.0);
                EXPECT_GE(p.y, -16384.0);
                EXPECT_LE(p.y, 30 + 16384.0);
            }
            // Nothing is compared on the canvas; this pass only has to get through real
            // rasterizing with such values.
            Testing::CPixelCanvas canvas(40, 30);
            fixture.Graphics().Draw(canvas.Surface(), nullptr);
        }
    }
}

// The X curve's values run along the width, so its Y zoom stretches the plot horizontally; the Y
// curve's Y zoom stretches it vertically.
TEST(CXYCurvesGraphicsTest, ExtraPixelsFollowEachYZoom)
{
    CXYFixture fixture(100, 50);
    Testing::CCountingCommand changed;
    fixture.Graphics().GetViewChangedEvent().AddListener(changed);
    fixture.viewer->GetXCurveViewer().GetYConfig().SetZoom(3.0f);
    // The extra is (zoom - 1) times the size: (3 - 1) * 100 = 200 across, and below (2 - 1) * 50 =
    // 50 down.
    EXPECT_EQ(200.0f, fixture.Graphics().GetXExtraPixels());
    EXPECT_EQ(0.0f, fixture.Graphics().GetYExtraPixels());
    EXPECT_EQ(1, changed.GetCount());
    fixture.viewer->GetYCurveViewer().GetYConfig().SetZoom(2.0f);
    EXPECT_EQ(50.0f, fixture.Graphics().GetYExtraPixels());
    EXPECT_EQ(2, changed.GetCount());
    fixture.viewer->GetYCurveViewer().GetXConfig().SetOffset(0.5f);
    EXPECT_EQ(3, changed.GetCount());
    fixture.Graphics().SetSize(Core::C2DSize(10, 10));
    EXPECT_EQ(4, changed.GetCount());
    // The counter is destroyed before the fixture, so it has to be taken off the event first.
    fixture.Graphics().GetViewChangedEvent().RemoveListener(&changed);
}

TEST(CXYCurvesGraphicsTest, SettersAndCurveChangesRedraw)
{
    CXYFixture fixture(100, 50);
    Testing::CDrawerEvents events(fixture.Graphics());
    // These five calls repeat the values the graphics start with, so none of them may cause a
    // redraw.
    fixture.Graphics().SetColor(CColor());
    fixture.Graphics().SetPenStyle(0);
    fixture.Graphics().SetGraphStyle(CXYCurvesGraphics::kDots);
    fixture.Graphics().SetAntiAlias(false);
    fixture.Graphics().SetPositionsCount(1024);
    EXPECT_EQ(0, events.Count("redraw"));
    fixture.Graphics().SetColor(CColor(0, 0, 1));
    fixture.Graphics().SetPenStyle(1);
    fixture.Graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    fixture.Graphics().SetAntiAlias(true);
    fixture.Graphics().SetPositionsCount(10);
    // Five real changes give five redraws, each covering the whole 100 by 50 area.
    EXPECT_EQ(5, events.Count("redraw 0,0,100,50"));
    fixture.yCurve.SetValue(CLambdaFunction([](float t) { return 1.0f - t; }));
    EXPECT_EQ(6, events.Count("redraw"));
    EXPECT_FALSE(fixture.viewer->IsMouseSensitive());
}
