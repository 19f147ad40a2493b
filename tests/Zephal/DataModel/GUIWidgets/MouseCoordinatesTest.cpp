/*
 * Moves the pointer over a pad that writes two parameters, one per axis, and checks the values and
 * the recorded writes. A position maps to its offset over the size less one, with y counted from
 * the bottom, so a side of 101 pixels gives steps of 1/100. Moves go straight to the pad's mouse
 * target, while drags and leaving go through the hosted tree.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIParamMouseCoordinates;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

class MouseCoordinatesTest : public ::testing::Test
{
protected:
    MouseCoordinatesTest()
    {
        x.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0.25f, "x", "", "");
        y.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0.25f, "y", "", "");
        x.SetValue(0.25f);
        y.SetValue(0.25f);
    }
    CGUIParamMouseCoordinates* MakePad(int width, int height)
    {
        CGUIParamMouseCoordinates* pad = tree.Add(new CGUIParamMouseCoordinates(x, y), 10, 0);
        pad->SetSize(C2DSize(width, height));
        return pad;
    }
    static void Move(CGUIParamMouseCoordinates& pad, int px, int py)
    {
        pad.GetMouseTarget().OnMouseMove(CMouse(C2DPoint(px, py)));
    }

    // Both parameters are declared before the tree, so they outlive the pad in it.
    CCaptureParam x;
    CCaptureParam y;
    CHostedTree tree;
};

TEST_F(MouseCoordinatesTest, HoverSetsBothAxesYGrowingUpwards)
{
    CGUIParamMouseCoordinates* pad = MakePad(101, 101);
    struct Case
    {
        // The last point gives 0.25, the starting value, but it follows 0.5 and so still proves a
        // write.
        int px, py;
        float x, y;
    } cases[] = {{0, 100, 0, 0}, {100, 0, 1, 1}, {50, 50, 0.5f, 0.5f}, {25, 75, 0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        Move(*pad, c.px, c.py);
        EXPECT_FLOAT_EQ(c.x, x.GetValue()) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(c.y, y.GetValue()) << c.px << "," << c.py;
    }
}

TEST_F(MouseCoordinatesTest, NoGestureAndDragsOrPointsOutsideChangeNothing)
{
    CGUIParamMouseCoordinates* pad = MakePad(101, 101);
    CParamRecorder recorder(x);
    Move(*pad, 100, 0);
    // A bare value with no B or E around it: hovering writes without opening a gesture.
    EXPECT_EQ("1", recorder.Text());
    recorder.Clear();
    tree.Drag(*pad, CMouse(C2DPoint(0, 100)));
    Move(*pad, 101, 50);
    Move(*pad, -1, 50);
    Move(*pad, 50, 101);
    tree.Leave(*pad);
    EXPECT_EQ("", recorder.Text());
    EXPECT_EQ(1.0f, x.GetValue());
    EXPECT_EQ(1.0f, y.GetValue());
}

TEST_F(MouseCoordinatesTest, AnAxisOfOnePixelIsLeftAlone)
{
    // A height of 1 leaves 0 steps to divide by, so y keeps 0.25 while x is still written.
    CGUIParamMouseCoordinates* pad = MakePad(101, 1);
    Move(*pad, 100, 0);
    EXPECT_EQ(1.0f, x.GetValue());
    EXPECT_EQ(0.25f, y.GetValue());
    pad->SetSize(C2DSize(1, 101));
    Move(*pad, 0, 0);
    EXPECT_EQ(1.0f, x.GetValue());
    EXPECT_EQ(1.0f, y.GetValue());
}

TEST_F(MouseCoordinatesTest, ThePadTakesTheMouseOverItsWholeRectangle)
{
    CGUIParamMouseCoordinates* pad = MakePad(101, 101);
    EXPECT_TRUE(pad->GetGraphics().HitTest(C2DPoint(100, 100)));
    EXPECT_FALSE(pad->GetGraphics().HitTest(C2DPoint(101, 0)));
    EXPECT_TRUE(pad->GetGraphics().IsTransparent());
}

} // namespace
