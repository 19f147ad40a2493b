/*
 * Checks how a curve viewer turns an x position into a y position and how it passes on the events
 * of its curve. Each test binds a viewer to a capture curve with known axes, then compares
 * positions or counts events after a change. A helper subscribes counters to the viewer's curve,
 * config and zoom events and unsubscribes them in its destructor, so it has to be created after
 * the viewer and destroyed before it.
 */
#include "Zephal/DataModel/Controls/CurveViewer.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

using Zephal::DataModel::Controls::CCurveViewer;
using Zephal::DataModel::Objects::CCaptureCurve;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::Testing::CCountingCommand;

namespace
{
// y = x over axes 0..1 (a new curve is the identity).
void SetUnitAxes(CCaptureCurve& curve)
{
    curve.GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "x", "", ""));
    curve.GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "y", "", ""));
}

struct CCurveViewerEvents
{
    explicit CCurveViewerEvents(CCurveViewer& viewer) : m_Viewer(viewer)
    {
        viewer.GetCurveChangedEvent().AddListener(curve);
        viewer.GetConfigChangedEvent().AddListener(config);
        viewer.GetZoomChangedEvent().AddListener(zoom);
    }
    ~CCurveViewerEvents()
    {
        m_Viewer.GetCurveChangedEvent().RemoveListener(&curve);
        m_Viewer.GetConfigChangedEvent().RemoveListener(&config);
        m_Viewer.GetZoomChangedEvent().RemoveListener(&zoom);
    }
    CCountingCommand curve, config, zoom;
    CCurveViewer& m_Viewer;
};
} // namespace

TEST(CCurveViewerTest, IdentityCurveAnswersItsArgument)
{
    CCaptureCurve curve;
    SetUnitAxes(curve);
    CCurveViewer viewer(curve);
    for (float x : {0.0f, 0.3f, 0.75f, 1.0f})
    {
        EXPECT_FLOAT_EQ(x, viewer.GetPositionValue(x, false)) << x;
    }
    viewer.GetYConfig().SetReverse(true);
    for (float x : {0.0f, 0.3f, 0.75f, 1.0f})
    {
        // Reversing the y axis mirrors the answer: 0.3 gives 0.7.
        EXPECT_FLOAT_EQ(1.0f - x, viewer.GetPositionValue(x, false)) << x;
    }
}

TEST(CCurveViewerTest, XPositionsSnapBeforeTheCurve)
{
    CCaptureCurve curve;
    SetUnitAxes(curve);
    CCurveViewer viewer(curve);
    // Eleven positions over 0..1 lie 0.1 apart, so 0.42 and 0.38 both snap to 0.4 before the curve
    // is evaluated.
    viewer.GetXConfig().SetPositionsCount(11);
    EXPECT_FLOAT_EQ(0.4f, viewer.GetPositionValue(0.42f, false));
    EXPECT_FLOAT_EQ(0.4f, viewer.GetPositionValue(0.38f, false));
    viewer.ResetPositionsCounts();
    EXPECT_EQ(-1, viewer.GetXConfig().GetPositionsCount());
}

TEST(CCurveViewerTest, EventsFollowCurveAndSettings)
{
    CCaptureCurve curve;
    SetUnitAxes(curve);
    CCurveViewer viewer(curve);
    CCurveViewerEvents events(viewer);

    // Writing back the curve's own value still counts as a change.
    curve.SetValue(curve.GetValue());
    EXPECT_EQ(1, events.curve.GetCount());
    EXPECT_EQ(0, events.config.GetCount());

    viewer.GetXConfig().SetZoom(2.0f);
    // One zoom change raises all three events, which takes the curve count from 1 to 2.
    EXPECT_EQ(1, events.zoom.GetCount());
    EXPECT_EQ(1, events.config.GetCount());
    EXPECT_EQ(2, events.curve.GetCount());

    viewer.SetVertical(true);
    // Repeating the same setting raises nothing, so the two calls add one config and one curve
    // event together.
    viewer.SetVertical(true);
    EXPECT_TRUE(viewer.IsVertical());
    EXPECT_EQ(2, events.config.GetCount());
    EXPECT_EQ(3, events.curve.GetCount());
}

TEST(CCurveViewerTest, RebindingForgetsTheOldCurve)
{
    CCaptureCurve first;
    SetUnitAxes(first);
    CCaptureCurve second;
    second.GetInfo().SetXInfo(CParamInfo(2, 0, 10, 0, "x", "", ""));
    second.GetInfo().SetYInfo(CParamInfo(2, 0, 10, 0, "y", "", ""));
    CCurveViewer viewer(first);
    viewer.Connect(second);
    EXPECT_EQ(&second, &viewer.GetCurve());
    // Positions are relative to the axes: 0.5 on an axis of 0..10 is x = 5, the identity gives y =
    // 5, and that is position 0.5 again.
    EXPECT_FLOAT_EQ(0.5f, viewer.GetPositionValue(0.5f, false));
    EXPECT_FLOAT_EQ(10.0f, viewer.GetXConfig().PositionToValue(1.0f));

    CCurveViewerEvents events(viewer);
    CCountingCommand begun;
    viewer.GetBeginCaptureEvent().AddListener(begun);
    // A value, a gesture and a new axis on the old curve must all go unheard after the rebinding.
    first.SetValue(first.GetValue());
    first.BeginCapture();
    first.GetInfo().SetXInfo(CParamInfo(2, 0, 3, 0, "x", "", ""));
    EXPECT_EQ(0, events.curve.GetCount());
    EXPECT_EQ(0, begun.GetCount());
    EXPECT_FALSE(viewer.IsCaptured());

    second.BeginCapture();
    EXPECT_EQ(1, begun.GetCount());
    EXPECT_TRUE(viewer.IsCaptured());
    second.EndCapture();
    first.EndCapture();
    // The events helper does not cover this listener, and it is destroyed before the viewer, so it
    // is removed by hand.
    viewer.GetBeginCaptureEvent().RemoveListener(&begun);
}
