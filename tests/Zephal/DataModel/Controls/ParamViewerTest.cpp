/*
 * Checks that a viewer turns a parameter's value into a display position and passes on its
 * changes. Every case builds the parameter first and binds the viewer to it, then drives the
 * parameter and reads the result through the viewer, counting events with commands. Position,
 * mirrored gesture and parameter record are followed separately, so each is checked on its own.
 * Commands are declared after the viewer and die before it, which is why they are removed by hand
 * at the end of a case.
 */
#include "Zephal/DataModel/Controls/ParamViewer.h"

#include "../Objects/ParamListeners.h"
#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

using Zephal::DataModel::Controls::CParamViewer;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::ListenersOn;

namespace
{
// Replaces the whole record before setting the value, so the value arrives with its range in
// place. The default is set to the minimum.
void SetViewerRange(CCaptureParam& param, int type, float min, float max, float value)
{
    param.GetInfo() = CParamInfo(type, min, max, min, "p", "", "");
    param.SetValue(value);
}
} // namespace

TEST(CParamViewerTest, PositionFollowsTheValue)
{
    CCaptureParam param;
    SetViewerRange(param, 2, 0, 10, 2.5f);
    CParamViewer viewer(param);
    EXPECT_FLOAT_EQ(0.25f, viewer.GetPosition());
    EXPECT_EQ(&param, &viewer.GetParam());

    CCountingCommand moved;
    viewer.GetPositionChangedEvent().AddListener(moved);
    param.SetValue(5.0f);
    EXPECT_FLOAT_EQ(0.5f, viewer.GetPosition());
    EXPECT_EQ(1, moved.GetCount());
    param.SetValue(5.0f);
    EXPECT_EQ(1, moved.GetCount());

    // A display setting recomputes the position.
    viewer.SetZoom(2.0f);
    // Value 5 of 0..10 lies at 0.5, which zoom 2 doubles to 1.0; the offset then brings it to 0.
    // Each setting adds one event to the first, making three.
    EXPECT_FLOAT_EQ(1.0f, viewer.GetPosition());
    viewer.SetOffset(1.0f);
    EXPECT_FLOAT_EQ(0.0f, viewer.GetPosition());
    EXPECT_EQ(3, moved.GetCount());
    // A change that does not move it fires nothing.
    viewer.SetPositionsCount(3);
    EXPECT_EQ(3, moved.GetCount());

    // So does a change of the parameter's record.
    viewer.SetZoom(1.0f);
    viewer.ResetPositionsCount();
    // The offset is still 1.0 but shifts nothing at zoom 1, so 5 of 20 gives 0.25.
    param.GetInfo().SetMax(20.0f);
    EXPECT_FLOAT_EQ(0.25f, viewer.GetPosition());
    viewer.GetPositionChangedEvent().RemoveListener(&moved);
}

TEST(CParamViewerTest, MirrorsTheParameterGestureSeparately)
{
    CCaptureParam param;
    CParamViewer viewer(param);
    CCountingCommand begun;
    viewer.GetParamCapture().GetBeginCaptureEvent().AddListener(begun);
    param.BeginCapture();
    EXPECT_TRUE(viewer.GetParamCapture().IsCaptured());
    EXPECT_FALSE(viewer.IsCaptured());
    EXPECT_EQ(1, begun.GetCount());
    param.EndCapture();
    EXPECT_FALSE(viewer.GetParamCapture().IsCaptured());
    viewer.GetParamCapture().GetBeginCaptureEvent().RemoveListener(&begun);
}

TEST(CParamViewerTest, ConnectMovesToAnotherParameter)
{
    CCaptureParam first;
    SetViewerRange(first, 2, 0, 10, 2.0f);
    CCaptureParam second;
    SetViewerRange(second, 1, 0, 4, 3.0f);
    CParamViewer viewer(first);
    CCountingCommand infoChanged;
    viewer.GetParamInfoChangedEvent().AddListener(infoChanged);

    first.BeginCapture();
    viewer.Connect(second);
    EXPECT_EQ(1, infoChanged.GetCount());
    // With type 1 the range 0..4 counts five positions, and value 3 lies at 3 / 4 = 0.75.
    EXPECT_EQ(5, viewer.GetPositionsCount());
    EXPECT_FLOAT_EQ(0.75f, viewer.GetPosition());
    // A gesture open on the old parameter stays mirrored until the new one ends one.
    EXPECT_TRUE(viewer.GetParamCapture().IsCaptured());

    CCountingCommand moved;
    viewer.GetPositionChangedEvent().AddListener(moved);
    first.SetValue(9.0f);
    first.EndCapture();
    EXPECT_EQ(0, moved.GetCount());
    EXPECT_TRUE(viewer.GetParamCapture().IsCaptured());
    second.BeginCapture();
    second.EndCapture();
    EXPECT_FALSE(viewer.GetParamCapture().IsCaptured());
    second.SetValue(1.0f);
    EXPECT_EQ(1, moved.GetCount());
    viewer.GetPositionChangedEvent().RemoveListener(&moved);
    viewer.GetParamInfoChangedEvent().RemoveListener(&infoChanged);
}

TEST(CParamViewerTest, DestroyedViewerLeavesNoListener)
{
    CCaptureParam param;
    SetViewerRange(param, 2, 0, 1, 0.5f);
    // A relative count keeps the check independent of listeners the parameter may have without a
    // viewer.
    const int before = ListenersOn(param);
    {
        CParamViewer viewer(param);
        EXPECT_GT(ListenersOn(param), before);
    }
    EXPECT_EQ(before, ListenersOn(param));
    // Under the address sanitizer a listener left behind would also be a use after free.
    param.SetValue(0.7f);
    param.BeginCapture();
    param.EndCapture();
    param.GetInfo().SetMax(3.0f);
}
