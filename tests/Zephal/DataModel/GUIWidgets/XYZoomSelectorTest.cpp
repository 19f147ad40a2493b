/*
 * Drives a widget on which a dragged rectangle picks the part of an XY view to zoom into. A press
 * opens gestures on the zoom and offset parameters, a drag moves the frame and reports the pointer
 * through x and y, and the release turns the selection into new zooms and offsets. Alt-click and
 * right-click put the four view parameters back to their defaults. The fixture owns the six
 * parameters and hosts a 101 by 101 selector at the tree's origin, so tree and widget coordinates
 * agree.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelector.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIXYZoomSelector;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

class XYZoomSelectorTest : public ::testing::Test
{
protected:
    XYZoomSelectorTest()
    {
        Setup(x, "x", 0, 1, 0);
        Setup(y, "y", 0, 1, 0);
        Setup(xZoom, "xz", 1, 10, 1);
        Setup(yZoom, "yz", 1, 10, 1);
        Setup(xOffset, "xo", 0, 1, 0);
        Setup(yOffset, "yo", 0, 1, 0);
        // The zoom and offset of one axis go together here, unlike in the member list. All six
        // have the same type, so a swapped pair would still compile.
        selector = tree.Add(new CGUIXYZoomSelector(x, y, xZoom, xOffset, yZoom, yOffset), 0, 0);
        selector->SetSize(C2DSize(101, 101));
    }
    static void Setup(CCaptureParam& p, const char* name, float min, float max, float def)
    {
        p.GetInfo() = CParamInfo(IConstParamInfo::kReal, min, max, def, name, "", "");
        // Set after the info, so the value belongs to the range just given.
        p.SetValue(def);
    }
    void Select(C2DPoint from, C2DPoint to)
    {
        tree.Press(*selector, CMouse(from));
        tree.Drag(*selector, CMouse(to));
        tree.Release(*selector, CMouse(to));
    }
    C2DRectangle Frame() { return selector->GetSelectorGraphics().GetSelection(); }

    // Declared before the tree so that they outlive the selector bound to them.
    CCaptureParam x, y, xZoom, yZoom, xOffset, yOffset;
    CHostedTree tree;
    CGUIXYZoomSelector* selector = nullptr;
};

TEST_F(XYZoomSelectorTest, ASelectionFillsTheViewOneGesturePerControl)
{
    CParamRecorder recorders[4] = {CParamRecorder(xZoom), CParamRecorder(yZoom),
                                   CParamRecorder(xOffset), CParamRecorder(yOffset)};
    Select(C2DPoint(25, 25), C2DPoint(74, 74));
    // Columns 25 to 74 inclusive are 50 columns, and 101 / 50 = 2.02. The selection's middle is at
    // 50 of 100, which puts the offset at 0.5.
    EXPECT_FLOAT_EQ(2.02f, xZoom.GetValue());
    EXPECT_FLOAT_EQ(2.02f, yZoom.GetValue());
    EXPECT_NEAR(0.5f, xOffset.GetValue(), 1e-5);
    EXPECT_NEAR(0.5f, yOffset.GetValue(), 1e-5);
    for (const CParamRecorder& r : recorders)
    {
        EXPECT_EQ(1, r.Begins()) << r.Text();
        EXPECT_EQ(1, r.Ends()) << r.Text();
        EXPECT_EQ("B", r.Entries().front());
        EXPECT_EQ("E", r.Entries().back());
    }
}

TEST_F(XYZoomSelectorTest, TheFrameShowsOnlyWhileSelectingAndFollowsThePointerUnclamped)
{
    EXPECT_EQ(C2DSize(0, 0), Frame().GetSize());
    tree.Press(*selector, CMouse(C2DPoint(60, 60)));
    EXPECT_EQ(C2DRectangle(60, 60, 1, 1), Frame());
    tree.Drag(*selector, CMouse(C2DPoint(20, 150)));
    // Both end pixels count: 60 - 20 + 1 = 41 wide and 150 - 60 + 1 = 91 high, although row 150 is
    // below the widget.
    EXPECT_EQ(C2DRectangle(20, 60, 41, 91), Frame());
    tree.Release(*selector, CMouse(C2DPoint(20, 150)));
    EXPECT_EQ(C2DSize(0, 0), Frame().GetSize());
}

TEST_F(XYZoomSelectorTest, AReleasePastTheRangeEndClampsToItsColumn)
{
    // Zoomed in twice on X, showing the end of the range: the range ends at column 100.
    selector->GetXControl().SetZoom(2);
    selector->GetXControl().SetOffset(1);
    xZoom.SetValue(2);
    xOffset.SetValue(1);
    Select(C2DPoint(50, 50), C2DPoint(150, 50));
    EXPECT_FLOAT_EQ(2.0f * 101 / 51, xZoom.GetValue()); // 51 columns (50..100), not 101
    // The drag stays on row 50, so Y has no extent to zoom into and keeps its zoom.
    EXPECT_EQ(1.0f, yZoom.GetValue());
    EXPECT_EQ(0.0f, yOffset.GetValue()); // a zoom of exactly 1 keeps its offset
}

TEST_F(XYZoomSelectorTest, AltClickAndRightClickResetTheFour)
{
    xZoom.SetValue(3);
    yZoom.SetValue(4);
    xOffset.SetValue(0.2f);
    yOffset.SetValue(0.7f);
    {
        CParamRecorder recorder(xOffset);
        // With Alt the reset happens on the press already, and the matching release must not take
        // it for a selection.
        tree.Press(*selector, CMouse(C2DPoint(10, 10), false, true));
        EXPECT_EQ(1.0f, xZoom.GetValue());
        EXPECT_EQ(1.0f, yZoom.GetValue());
        EXPECT_EQ(0.0f, xOffset.GetValue());
        EXPECT_EQ(0.0f, yOffset.GetValue());
        EXPECT_EQ("B 0 E", recorder.Text());
        tree.Release(*selector, CMouse(C2DPoint(10, 10), false, true));
        EXPECT_EQ(1.0f, xZoom.GetValue());
    }

    xZoom.SetValue(3);
    yOffset.SetValue(0.7f);
    CParamRecorder recorder(xZoom);
    selector->GetMouseTarget().OnRightButtonDown(CMouse(C2DPoint(10, 10)));
    // The right button resets on the way up, so the press alone leaves the zoom at 3.
    EXPECT_EQ(3.0f, xZoom.GetValue());
    selector->GetMouseTarget().OnRightButtonUp(CMouse(C2DPoint(10, 10)));
    EXPECT_EQ(1.0f, xZoom.GetValue());
    EXPECT_EQ(0.0f, yOffset.GetValue());
    EXPECT_EQ("B 1 E", recorder.Text());
}

TEST_F(XYZoomSelectorTest, APlainClickKeepsTheZoomsAndRecentresAZoomedAxis)
{
    selector->GetXControl().SetZoom(2);
    xZoom.SetValue(2);
    Select(C2DPoint(75, 50), C2DPoint(75, 50));
    EXPECT_EQ(2.0f, xZoom.GetValue());
    EXPECT_EQ(1.0f, yZoom.GetValue());
    // At zoom 2 the view covers half the range, so the click is at 0.755 / 2 = 0.3775. Centring it
    // starts the view at 0.3775 - 0.25 = 0.1275, and of the 0.5 it can travel that is 0.255. Y is
    // at zoom 1 and has no room to move.
    EXPECT_FLOAT_EQ(0.255f, xOffset.GetValue()); // column 75.5 of 100 at zoom 2, into the middle
    EXPECT_EQ(0.0f, yOffset.GetValue());
}

TEST_F(XYZoomSelectorTest, DraggingReportsThePointerAndDyingMidSelectionClosesTheGestures)
{
    CParamRecorder recorder(xZoom);
    tree.Press(*selector, CMouse(C2DPoint(10, 10)));
    tree.Drag(*selector, CMouse(C2DPoint(100, 0)));
    EXPECT_EQ(1.0f, x.GetValue());
    // The last column and the top row both give 1, so y grows upwards.
    EXPECT_EQ(1.0f, y.GetValue());
    delete selector;
    // The press opened the gesture but no zoom was written, since the selection never completed.
    // The destructor still has to close it.
    EXPECT_EQ("B E", recorder.Text());
}

TEST_F(XYZoomSelectorTest, AOnePixelWidgetChangesNoZoom)
{
    selector->SetSize(C2DSize(1, 101));
    // The 51 rows would be enough for a Y zoom, yet a widget one pixel wide leaves both axes
    // alone.
    Select(C2DPoint(0, 10), C2DPoint(0, 60));
    EXPECT_EQ(1.0f, xZoom.GetValue());
    EXPECT_EQ(1.0f, yZoom.GetValue());
}

TEST_F(XYZoomSelectorTest, HugeZoomsKeepTheSelectionInTheIntRange)
{
    // A zoom of 2e7 or more puts the ends of the zoomed range beyond the int range; they are
    // held before they become pixels (the sanitizer would report the conversion).
    for (float zoom : {2e7f, 1e30f})
    {
        for (float offset : {0.0f, 0.5f, 1.0f})
        {
            // The maximum is raised to 1e30 because these zooms lie far outside the fixture's
            // range of 1 to 10.
            Setup(xZoom, "xz", 1, 1e30f, zoom);
            Setup(yZoom, "yz", 1, 1e30f, zoom);
            xOffset.SetValue(offset);
            yOffset.SetValue(offset);
            Select(C2DPoint(25, 25), C2DPoint(74, 74));
            const C2DRectangle frame = Frame();
            EXPECT_LE(std::abs(frame.x), 1 << 30) << zoom;
            EXPECT_LE(frame.width, 1 << 30) << zoom;
        }
    }
}

} // namespace
