/*
 * Checks a viewer that maps two axis positions through a surface to a height position and reports
 * changes of the surface and of its display settings. Each axis has its own config, and a change
 * in one travels up through the config event to the surface event, so counts add up along that
 * path. Gestures on the surface are relayed as the viewer's own.
 */
#include "Zephal/DataModel/Controls/SurfaceViewer.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

using Zephal::DataModel::Controls::CSurfaceViewer;
using Zephal::DataModel::Objects::CCaptureSurface;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::Testing::CCountingCommand;

namespace
{
// z = (x + y) / 2 over axes 0..1 (a new surface is the average).
void SetUnitAxes(CCaptureSurface& surface)
{
    surface.GetInfo().SetXInfo(CParamInfo(2, 0, 1, 0, "x", "", ""));
    surface.GetInfo().SetYInfo(CParamInfo(2, 0, 1, 0, "y", "", ""));
    surface.GetInfo().SetZInfo(CParamInfo(2, 0, 1, 0, "z", "", ""));
}
} // namespace

TEST(CSurfaceViewerTest, MapsBothPositionsThroughTheSurface)
{
    CCaptureSurface surface;
    SetUnitAxes(surface);
    CSurfaceViewer viewer(surface);
    // The surface averages its inputs: (0.2 + 0.8) / 2 = 0.5. Below, (0 + 0.5) / 2 = 0.25, which
    // the reversed z axis turns into 0.75.
    EXPECT_FLOAT_EQ(0.5f, viewer.GetPositionValue(0.2f, 0.8f, false));
    viewer.GetZConfig().SetReverse(true);
    EXPECT_FLOAT_EQ(0.75f, viewer.GetPositionValue(0.0f, 0.5f, false));
    viewer.GetZConfig().SetZoom(4.0f);
    EXPECT_FLOAT_EQ(1.0f, viewer.GetPositionValue(0.0f, 0.0f, true));
}

TEST(CSurfaceViewerTest, EventsFollowSurfaceAndSettings)
{
    CCaptureSurface other;
    SetUnitAxes(other);
    CCaptureSurface surface;
    SetUnitAxes(surface);
    CSurfaceViewer viewer(surface);
    CCountingCommand changed, config, zoom;
    viewer.GetSurfaceChangedEvent().AddListener(changed);
    viewer.GetConfigChangedEvent().AddListener(config);
    viewer.GetZoomChangedEvent().AddListener(zoom);

    // Setting an equal surface still notifies, as no comparison suppresses it.
    surface.SetValue(surface.GetValue());
    EXPECT_EQ(1, changed.GetCount());
    viewer.GetYConfig().SetZoom(2.0f);
    // One zoom change fires all three events, which takes the surface count from 1 to 2.
    EXPECT_EQ(1, zoom.GetCount());
    EXPECT_EQ(1, config.GetCount());
    EXPECT_EQ(2, changed.GetCount());

    // Rebinding binds the three configs, each firing once.
    viewer.Connect(other);
    EXPECT_EQ(&other, &viewer.GetSurface());
    // Three configs bring the config count from 1 to 4 and the surface count from 2 to 5, so the
    // rebinding adds no surface event beyond those three.
    EXPECT_EQ(4, config.GetCount());
    EXPECT_EQ(5, changed.GetCount());
    surface.SetValue(surface.GetValue());
    EXPECT_EQ(5, changed.GetCount());

    viewer.GetXConfig().SetPositionsCount(3);
    viewer.ResetPositionsCounts();
    // A count of -1 means that none is set.
    EXPECT_EQ(-1, viewer.GetXConfig().GetPositionsCount());

    viewer.GetSurfaceChangedEvent().RemoveListener(&changed);
    viewer.GetConfigChangedEvent().RemoveListener(&config);
    viewer.GetZoomChangedEvent().RemoveListener(&zoom);
}

TEST(CSurfaceViewerTest, RelaysTheSurfaceGesture)
{
    CCaptureSurface surface;
    CSurfaceViewer viewer(surface);
    CCountingCommand begun, ended;
    viewer.GetBeginCaptureEvent().AddListener(begun);
    viewer.GetEndCaptureEvent().AddListener(ended);
    surface.BeginCapture();
    EXPECT_TRUE(viewer.IsCaptured());
    surface.EndCapture();
    EXPECT_FALSE(viewer.IsCaptured());
    EXPECT_EQ(1, begun.GetCount());
    EXPECT_EQ(1, ended.GetCount());
    viewer.GetBeginCaptureEvent().RemoveListener(&begun);
    viewer.GetEndCaptureEvent().RemoveListener(&ended);
}
