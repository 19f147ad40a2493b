/*
 * Drives a toggle switch widget with simulated mouse, key and focus input and checks what it
 * writes to its parameter. The fixture binds one switch to a capture parameter inside a hosted
 * tree, and a recorder attached afterwards turns the gesture into text: B for the opening, the
 * values written, then E for the closing. A press writes the end of the range and a release writes
 * the start, so a complete push reads "B 1 0 E" on a 0 to 1 parameter.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamToggleSwitch;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
namespace KeyCode = Zephal::GUI::KeyCode;

class ToggleSwitchTest : public ::testing::Test
{
protected:
    // The parameter's range is set before the switch is built on it. The switch sits at (10, 20)
    // in the tree, so tree pixel (15, 25) is its own point (5, 5).
    CGUIImageParamToggleSwitch* MakeSwitch(int type, float max)
    {
        param.GetInfo() = CParamInfo(type, 0, max, 0, "t", "", "");
        CGUIImageParamToggleSwitch* s = tree.Add(new CGUIImageParamToggleSwitch(param), 10, 20);
        const CColor colors[] = {CColor(10, 10, 10), CColor(200, 0, 0), CColor(0, 200, 0),
                                 CColor(0, 0, 200), CColor(200, 200, 0)};
        for (int i = 0; i < 5; ++i)
        {
            // The local image handle is destroyed at the end of the pass, before the images are
            // measured or drawn.
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(
                MakeImage(C2DSize(20, 20), colors[i]));
            s->GetStateGraphics().SetStateImage(i, image.get(), nullptr);
        }
        s->GetStateGraphics().FitSizeToImages();
        return s;
    }

    // Members die in reverse order, so the tree goes before the parameter its switch is bound to.
    CCaptureParam param;
    CHostedTree tree;
};

TEST_F(ToggleSwitchTest, HeldItSitsAtTheEndReleasedAtTheStart)
{
    CGUIImageParamToggleSwitch* s = MakeSwitch(IConstParamInfo::kBoolean, 1);
    CParamRecorder recorder(param);
    tree.Enter(*s);
    tree.Press(*s, CMouse(C2DPoint(5, 5)));
    // Pushed with the pointer over it, the switch shows image 4; after the release the pointer is
    // still inside and image 3 shows.
    EXPECT_TRUE(Near(CColor(200, 200, 0), tree.PixelAt(15, 25)));
    tree.Release(*s, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 1 0 E", recorder.Text());
    EXPECT_TRUE(Near(CColor(0, 0, 200), tree.PixelAt(15, 25)));
}

TEST_F(ToggleSwitchTest, FivePositionsWriteTheLastThenTheFirst)
{
    CGUIImageParamToggleSwitch* s = MakeSwitch(IConstParamInfo::kReal, 4);
    // Five positions over 0 to 4 lie one unit apart, so the last is 4 and the first 0; the ones
    // between are not written.
    s->GetControl().SetPositionsCount(5);
    CParamRecorder recorder(param);
    tree.Click(*s, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 4 0 E", recorder.Text());
}

TEST_F(ToggleSwitchTest, LeavingWhileHeldReleasesAndComingBackPressesAgain)
{
    CGUIImageParamToggleSwitch* s = MakeSwitch(IConstParamInfo::kBoolean, 1);
    CParamRecorder recorder(param);
    tree.Enter(*s);
    tree.Press(*s, CMouse(C2DPoint(5, 5)));
    tree.Leave(*s);
    EXPECT_EQ("B 1 0 E", recorder.Text());
    // The button is still down, so entering pushes the switch again and opens a second gesture.
    tree.Enter(*s);
    tree.Release(*s, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 1 0 E B 1 0 E", recorder.Text());
    // Released outside: nothing more.
    recorder.Clear();
    tree.Press(*s, CMouse(C2DPoint(5, 5)));
    tree.Leave(*s);
    tree.Release(*s, CMouse(C2DPoint(60, 5)));
    // The button went up outside, so this entry must not push the switch.
    tree.Enter(*s);
    EXPECT_EQ("B 1 0 E", recorder.Text());
}

TEST_F(ToggleSwitchTest, KeysAndDoubleClicks)
{
    CGUIImageParamToggleSwitch* s = MakeSwitch(IConstParamInfo::kBoolean, 1);
    CParamRecorder recorder(param);
    tree.KeyDown(*s, CKey(KeyCode::kReturn));
    // A second key down without a key up, as auto-repeat sends, must not open another gesture.
    tree.KeyDown(*s, CKey(KeyCode::kReturn));
    tree.KeyUp(*s, CKey(KeyCode::kReturn));
    EXPECT_EQ("B 1 0 E", recorder.Text());
    EXPECT_FALSE(s->GetKeyboardTarget().WantsKey(CKey::Char('d')));
    recorder.Clear();
    tree.DoubleClick(*s, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 1 0 E B 1 0 E", recorder.Text());
}

TEST_F(ToggleSwitchTest, AHeldSwitchIsReleasedWhenTheFocusMovesOrItDies)
{
    CGUIImageParamToggleSwitch* s = MakeSwitch(IConstParamInfo::kBoolean, 1);
    GUITest::CTestLightWidget* other = tree.Add(new GUITest::CTestLightWidget(0, 0, 5, 5), 150, 50);
    s->SetFocus(true);
    CParamRecorder recorder(param);
    tree.KeyDown(*s, CKey(KeyCode::kUp));
    // No key up arrives here: losing the focus alone has to write 0 and close the gesture.
    other->SetFocus(true);
    EXPECT_EQ("B 1 0 E", recorder.Text());
    EXPECT_FALSE(s->GetState().IsPushed());

    recorder.Clear();
    tree.Press(*s, CMouse(C2DPoint(5, 5)));
    // Deleting the pushed switch must still write the start value and end the capture, or the
    // parameter would stay captured with no widget left to release it.
    delete s;
    EXPECT_EQ("B 1 0 E", recorder.Text());
    EXPECT_FALSE(param.IsCaptured());
}

TEST_F(ToggleSwitchTest, ADisabledSwitchIgnoresKeyDowns)
{
    CGUIImageParamToggleSwitch* s = MakeSwitch(IConstParamInfo::kBoolean, 1);
    CParamRecorder recorder(param);
    s->Enable(false);
    tree.Key(*s, CKey(KeyCode::kReturn));
    EXPECT_EQ("", recorder.Text());
}

} // namespace
