/*
 * Drives an image button bound to a captured parameter with hosted mouse and key input, then
 * checks the parameter's gesture log, its value and the drawn pixels. The fixture sets the
 * parameter's info, hosts a button over it and gives the button coloured strips, so a pixel tells
 * which strip and frame was drawn. A press or key-down opens a gesture; the step itself comes at
 * the release, so a gesture cut short by leaving, focus loss or deletion closes without one.
 * Resets are written on the way down instead.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamButton;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
namespace KeyCode = Zephal::GUI::KeyCode;

class ParamButtonTest : public ::testing::Test
{
protected:
    // The info is replaced before the button is built on it. The image count also sets how many
    // positions the button steps through, so a test that wants another count must override it
    // after this call. The value is left to the test.
    CGUIImageParamButton* MakeButton(int type, float min, float max, float def, int positions)
    {
        param.GetInfo() = CParamInfo(type, min, max, def, "b", "", "");
        CGUIImageParamButton* button = tree.Add(new CGUIImageParamButton(param), 10, 20);
        button->GetKnobGraphics().SetImagesCount(positions);
        for (int strip = 0; strip < 5; ++strip)
        {
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(
                MakeStrip(C2DSize(20, 20), positions < 1 ? 1 : positions,
                          [strip](int f)
                          {
                              // Red tells the strip and green the frame: strip 3, frame 1 is (130,
                              // 50, 90).
                              return CColor(static_cast<unsigned char>(40 * strip + 10),
                                            static_cast<unsigned char>(50 * f), 90);
                          }));
            button->GetKnobGraphics().SetStateImage(strip, image.get(), nullptr);
        }
        // Sizes the button to one 20 x 20 frame, so (5, 5) lies inside it and appears at (15, 25)
        // in the host.
        button->GetKnobGraphics().FitSizeToImages();
        return button;
    }
    // A click with the pointer over the button, as the host delivers it.
    void ClickOver(CGUIImageParamButton& b)
    {
        tree.Enter(b);
        tree.Click(b, CMouse(C2DPoint(5, 5)));
    }

    // Must stay above tree: members are destroyed in reverse order, and hosted widgets work on
    // this parameter.
    CCaptureParam param;
    CHostedTree tree;
};

TEST_F(ParamButtonTest, ABooleanLatchesAndLoops)
{
    CGUIImageParamButton* button = MakeButton(IConstParamInfo::kBoolean, 0, 1, 0, 2);
    CParamRecorder recorder(param);
    ClickOver(*button);
    EXPECT_EQ("B 1 E", recorder.Text());
    EXPECT_TRUE(Near(CColor(130, 50, 90), tree.PixelAt(15, 25)))
        << ToString(tree.PixelAt(15, 25)); // hover strip, frame 1
    ClickOver(*button);
    EXPECT_EQ(0.0f, param.GetValue());
    // Without looping the first click goes from 0 to 1 and the second stays there; with it the
    // value would be back at 0.
    button->SetLoop(false);
    ClickOver(*button);
    ClickOver(*button);
    EXPECT_EQ(1.0f, param.GetValue());
}

TEST_F(ParamButtonTest, StepsGoToTheNextPosition)
{
    struct
    {
        int positions;
        float start;
        float end;
    } const cases[] = {
        {3, 0.49f, 1.0f}, // i = trunc(0.98 + 0.5) = 1 → position 2 of 2
        {4, 1.0f, 0.0f},  // after the last: the first (loop)
        {4, 1.0f / 3.0f, 2.0f / 3.0f},
    };
    // Positions lie 1 / (positions - 1) apart. With four, a start of 1/3 gives trunc(1 + 0.5) = 1,
    // so the click goes to position 2, which is 2/3.
    for (auto const& c : cases)
    {
        CGUIImageParamButton* button = MakeButton(IConstParamInfo::kReal, 0, 1, 0, c.positions);
        param.SetValue(c.start);
        ClickOver(*button);
        EXPECT_NEAR(c.end, param.GetValue(), 1e-6f) << c.positions << " " << c.start;
        delete button;
    }
}

TEST_F(ParamButtonTest, ContinuousOrOnePositionParametersAreNeverStepped)
{
    for (int positions : {-1, 1})
    {
        CGUIImageParamButton* button = MakeButton(IConstParamInfo::kReal, 0, 1, 0, 2);
        // Overrides the two positions that came with the two images; with those, 0.3 would step to
        // 1.
        button->GetControl().SetPositionsCount(positions);
        param.SetValue(0.3f);
        CParamRecorder recorder(param);
        ClickOver(*button);
        EXPECT_EQ("B E", recorder.Text()) << positions;
        delete button;
    }
}

TEST_F(ParamButtonTest, LeavingWhileHeldEndsTheGestureWithoutAStep)
{
    CGUIImageParamButton* button = MakeButton(IConstParamInfo::kBoolean, 0, 1, 0, 2);
    CParamRecorder recorder(param);
    tree.Enter(*button);
    tree.Press(*button, CMouse(C2DPoint(5, 5)));
    // Leaving closes the gesture at once, so the release outside finds nothing to end and no step
    // to make.
    tree.Leave(*button);
    EXPECT_EQ("B E", recorder.Text());
    EXPECT_NE(4, button->GetState().GetValue());
    tree.Release(*button, CMouse(C2DPoint(50, 50)));
    EXPECT_EQ("B E", recorder.Text());
    EXPECT_EQ(0.0f, param.GetValue());

    // Leave and come back while held: two gestures, one step.
    recorder.Clear();
    tree.Enter(*button);
    tree.Press(*button, CMouse(C2DPoint(5, 5)));
    tree.Leave(*button);
    // Coming back with the button still held opens a second gesture, and this one ends in a step
    // because the release is inside.
    tree.Enter(*button);
    EXPECT_EQ(4, button->GetState().GetValue());
    tree.Release(*button, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B E B 1 E", recorder.Text());
}

TEST_F(ParamButtonTest, ResetsAndDoubleClicks)
{
    // From 0 a step would write 1 and a reset writes 2, so the log tells the two apart.
    CGUIImageParamButton* button = MakeButton(IConstParamInfo::kInteger, 0, 3, 2, 4);
    param.SetValue(0.0f);
    CParamRecorder recorder(param);
    tree.Enter(*button);
    tree.Click(*button, CMouse(C2DPoint(5, 5), false, true));
    EXPECT_EQ("B 2 E", recorder.Text()); // Option-click: a reset, no step on release
    recorder.Clear();
    // The value is already 2, so this reset begins a gesture but logs no value. The test then
    // writes 1, and the second button-down resets to 2 inside the gesture that is still open,
    // hence one "B" for two downs.
    button->GetMouseTarget().OnRightButtonDown(CMouse(C2DPoint(5, 5)));
    param.SetValue(1.0f);
    button->GetMouseTarget().OnRightButtonDown(CMouse(C2DPoint(5, 5)));
    button->GetMouseTarget().OnRightButtonUp(CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 1 2 E", recorder.Text());

    // A double click: two steps.
    delete button;
    CGUIImageParamButton* toggle = MakeButton(IConstParamInfo::kBoolean, 0, 1, 0, 2);
    param.SetValue(0.0f);
    tree.Enter(*toggle);
    // The boolean loops, so two steps go from 0 to 1 and back to 0.
    tree.DoubleClick(*toggle, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(0.0f, param.GetValue());
    delete toggle;
}

TEST_F(ParamButtonTest, KeysStepOncePerPressAndOnlyLowerCaseDResets)
{
    CGUIImageParamButton* button = MakeButton(IConstParamInfo::kInteger, 0, 3, 2, 4);
    param.SetValue(0.0f);
    CParamRecorder recorder(param);
    // Repeated key-downs stay in the first one's gesture; the key-up makes the single step, from 0
    // to 1.
    tree.KeyDown(*button, CKey(KeyCode::kReturn));
    tree.KeyDown(*button, CKey(KeyCode::kReturn));
    tree.KeyDown(*button, CKey(KeyCode::kReturn));
    tree.KeyUp(*button, CKey(KeyCode::kReturn));
    EXPECT_EQ("B 1 E", recorder.Text());
    for (int code = KeyCode::kUp; code <= KeyCode::kPageDown; ++code)
        EXPECT_TRUE(button->GetKeyboardTarget().WantsKey(CKey(code))) << code;
    EXPECT_FALSE(button->GetKeyboardTarget().WantsKey(CKey::Char('D')));
    EXPECT_FALSE(button->GetKeyboardTarget().WantsKey(CKey::Char('+')));
    recorder.Clear();
    tree.Key(*button, CKey::Char('d'));
    EXPECT_EQ("B 2 E", recorder.Text()) << "the reset in one gesture";
}

TEST_F(ParamButtonTest, ALostFocusOrADeathClosesAHeldKey)
{
    CGUIImageParamButton* button = MakeButton(IConstParamInfo::kBoolean, 0, 1, 0, 2);
    GUITest::CTestLightWidget* other = tree.Add(new GUITest::CTestLightWidget(0, 0, 5, 5), 150, 50);
    // The button must hold the focus first, or focusing the other widget would take nothing from
    // it.
    button->SetFocus(true);
    CParamRecorder recorder(param);
    tree.KeyDown(*button, CKey(KeyCode::kReturn));
    other->SetFocus(true);
    EXPECT_EQ("B E", recorder.Text()); // without a step
    EXPECT_FALSE(button->GetState().IsPushed());
    tree.KeyUp(*button, CKey(KeyCode::kReturn));
    EXPECT_EQ("B E", recorder.Text());

    recorder.Clear();
    tree.KeyDown(*button, CKey(KeyCode::kDown));
    // The recorder listens to the parameter, not to the button, so it still logs the end that the
    // deletion causes.
    delete button;
    EXPECT_EQ("B E", recorder.Text());
    EXPECT_FALSE(param.IsCaptured());
}

TEST_F(ParamButtonTest, ADisabledButtonIgnoresKeyDowns)
{
    CGUIImageParamButton* button = MakeButton(IConstParamInfo::kBoolean, 0, 1, 0, 2);
    CParamRecorder recorder(param);
    button->Enable(false);
    tree.Key(*button, CKey(KeyCode::kReturn));
    tree.Key(*button, CKey::Char('d'));
    EXPECT_EQ("", recorder.Text());
    EXPECT_FALSE(param.IsCaptured());
}

} // namespace
