/*
 * Checks two widgets that show a parameter as text: a plain display that takes no input, and a
 * control that can be dragged like a knob. A change of value goes through the parameter's
 * converter into the text, and the display redraws when the text differs. The control adds a text
 * colour for each state, takes its size from its drawer, and wraps a drag in a gesture that also
 * ends if the control is deleted. Tests set the parameter's info before building a widget on it.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/GUI/NativeOperations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIParamTextControl;
using Zephal::DataModel::GUIWidgets::CGUIParamTextWidget;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

// An exact match of the three channels, for colours read from a drawer; pixels from a snapshot are
// compared with Near.
bool SameColor(const CColor& a, const CColor& b)
{
    return a.R == b.R && a.G == b.G && a.B == b.B;
}

class ParamTextWidgetTest : public ::testing::Test
{
protected:
    CCaptureParam param;
    CHostedTree tree;
};

// A real record whose own converter prints "%.1f" followed by the unit "Hz".
CParamInfo OneDecimal(float min, float max)
{
    return CParamInfo(IConstParamInfo::kReal, min, max, 0, "t", "Hz", "",
                      new Zephal::DataModel::Objects::CParamValueToText("%.1f", false, "{value}"),
                      true);
}

TEST_F(ParamTextWidgetTest, AnUnchangedTextRedrawsNothing)
{
    param.GetInfo() = OneDecimal(0, 10);
    param.SetValue(1.04f);
    CGUIParamTextWidget* text = tree.Add(new CGUIParamTextWidget(param), 10, 10);
    EXPECT_STREQ("1.0 Hz", text->GetTextViewer().GetValue());
    GUITest::CCounter redraws;
    text->GetRedrawEvents().AddListener(redraws);
    // 1.04 and 1.01 both print as "1.0 Hz", so the value changes but the text does not. 1.51
    // prints as "1.5 Hz" and must redraw.
    param.SetValue(1.01f);
    EXPECT_EQ(0, redraws.count);
    param.SetValue(1.51f);
    EXPECT_STREQ("1.5 Hz", text->GetTextViewer().GetValue());
    // Asks for at least one redraw, since the exact number is not part of the rule.
    EXPECT_LT(0, redraws.count);
    text->GetRedrawEvents().RemoveListener(&redraws);
}

TEST_F(ParamTextWidgetTest, WholeNumberTypesShowNoDecimals)
{
    for (int type :
         {IConstParamInfo::kBoolean, IConstParamInfo::kInteger, IConstParamInfo::kButton})
    {
        // The info is replaced while no widget is using the parameter; the one from the previous
        // pass was deleted at its end.
        param.GetInfo() = CParamInfo(type, 0, 1, 0, "t", "", "");
        param.SetValue(1.0f);
        CGUIParamTextWidget* text = tree.Add(new CGUIParamTextWidget(param), 10, 10);
        EXPECT_EQ(nullptr, std::strchr(text->GetTextViewer().GetValue(), '.')) << type;
        delete text;
    }
}

TEST_F(ParamTextWidgetTest, AFreshWidgetUsesTheSystemColoursAndTakesNoInput)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 10, 0, "t", "", "");
    CGUIParamTextWidget* text = tree.Add(new CGUIParamTextWidget(param), 10, 10);
    EXPECT_TRUE(SameColor(CColor(0, 0, 0), text->GetTextDrawer().GetTextColor()));
    EXPECT_TRUE(SameColor(CColor(255, 255, 255), text->GetTextDrawer().GetBackgroundColor()));
    // Host pixel (11, 11) is (1, 1) in the widget, near its corner, where the background shows.
    EXPECT_TRUE(Near(CColor(255, 255, 255), tree.PixelAt(11, 11)));
    EXPECT_FALSE(text->IsMouseSensitive());
    CParamRecorder recorder(param);
    // The display does not even open a gesture, so the log stays empty.
    tree.Click(*text, CMouse(C2DPoint(2, 2)));
    EXPECT_EQ("", recorder.Text());
}

// ---- the text control ----

TEST_F(ParamTextWidgetTest, TheControlDragsLikeAKnob)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "t", "", "");
    CGUIParamTextControl* control = tree.Add(new CGUIParamTextControl(param, true), 10, 10);
    // Continuous, so that the drags below are not rounded to a position.
    control->GetControl().SetPositionsCount(-1);
    EXPECT_TRUE(control->GetTextGraphics().GetTextDrawer().IsTransparent());
    tree.Press(*control, CMouse(C2DPoint(2, 70)));
    tree.Drag(*control, CMouse(C2DPoint(2, 10)));
    tree.Release(*control, CMouse(C2DPoint(2, 10)));
    EXPECT_EQ(1.0f, param.GetValue());

    param.SetValue(0.0f);
    // The same 60 pixels now cover 60 / 100 of the range, hence 0.6 instead of the full 1.
    control->SetPixelRange(100);
    tree.Press(*control, CMouse(C2DPoint(2, 70)));
    tree.Drag(*control, CMouse(C2DPoint(2, 10)));
    tree.Release(*control, CMouse(C2DPoint(2, 10)));
    EXPECT_NEAR(0.6f, param.GetValue(), 1e-6f);
    EXPECT_STREQ("0.60 ", control->GetTextViewer().GetValue()); // the record's own "%.2f"
    // The whole rectangle hits, text or not.
    C2DSize size = control->GetSize();
    // The last pixel inside the far corner hits even though this control's drawer is transparent.
    EXPECT_TRUE(control->GetGraphics().HitTest(C2DPoint(size.width - 1, size.height - 1)));
}

TEST_F(ParamTextWidgetTest, StateColoursApplyFromTheFirstStateChange)
{
    // Index 0 is the system's text colour, which a new control shows until state colours take
    // over.
    const CColor systemText = Zephal::GUI::Platform::GetSystemColor(0);
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "t", "", "");
    CGUIParamTextControl* control = tree.Add(new CGUIParamTextControl(param, false), 10, 10);
    auto& graphics = control->GetTextGraphics();
    EXPECT_TRUE(SameColor(systemText, graphics.GetTextDrawer().GetTextColor()));
    graphics.SetStateTextColor(3, CColor(200, 0, 0));
    // Setting a colour for state 3 puts the state colours in charge at once, so the current
    // state's own colour replaces the system one.
    EXPECT_TRUE(SameColor(CColor(0, 0, 0),
                          graphics.GetTextDrawer().GetTextColor())); // the normal state's black
    tree.Enter(*control);
    EXPECT_TRUE(SameColor(CColor(200, 0, 0), graphics.GetTextDrawer().GetTextColor()));
    tree.Leave(*control);
    EXPECT_TRUE(SameColor(CColor(0, 0, 0), graphics.GetTextDrawer().GetTextColor()));

    // An equal colour redraws nothing; another state's colour shows only in that state.
    GUITest::CCounter redraws;
    control->GetRedrawEvents().AddListener(redraws);
    graphics.SetStateTextColor(3, CColor(200, 0, 0));
    graphics.SetStateTextColor(4, CColor(0, 0, 200));
    graphics.SetStateTextColor(9, CColor(0, 0, 200));
    // State 3 got the colour it already had, and neither 4 nor 9 is the current state.
    EXPECT_EQ(0, redraws.count);
    tree.Press(*control, CMouse(C2DPoint(2, 2)));
    // The colour given to state 4 earlier was kept although nothing was redrawn then, and pressing
    // brings it up.
    EXPECT_TRUE(SameColor(CColor(0, 0, 200), graphics.GetTextDrawer().GetTextColor()));
    tree.Release(*control, CMouse(C2DPoint(2, 2)));
    // The counter is a local while the control stays in the tree, so it is detached here.
    control->GetRedrawEvents().RemoveListener(&redraws);
}

TEST_F(ParamTextWidgetTest, TheControlFollowsItsDrawersSize)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 100000, 0, "t", "", "");
    CGUIParamTextControl* control = tree.Add(new CGUIParamTextControl(param, true), 10, 10);
    // Taken while the text is short; the longer number set below must widen the drawer, and the
    // control with it.
    int narrow = control->GetSize().width;
    EXPECT_EQ(control->GetTextGraphics().GetTextDrawer().GetSize(), control->GetSize());
    param.SetValue(99999.5f);
    EXPECT_GT(control->GetSize().width, narrow);
    EXPECT_EQ(control->GetTextGraphics().GetTextDrawer().GetSize(), control->GetSize());
}

TEST_F(ParamTextWidgetTest, DeletingTheControlMidDragEndsTheGesture)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "t", "", "");
    CGUIParamTextControl* control = tree.Add(new CGUIParamTextControl(param, true), 10, 10);
    CParamRecorder recorder(param);
    tree.Press(*control, CMouse(C2DPoint(2, 2)));
    // The drag is left without a release, so the deletion is what has to end the gesture and free
    // the parameter.
    tree.Drag(*control, CMouse(C2DPoint(2, -10)));
    delete control;
    EXPECT_EQ("E", recorder.Entries().back());
    EXPECT_FALSE(param.IsCaptured());
}

} // namespace
