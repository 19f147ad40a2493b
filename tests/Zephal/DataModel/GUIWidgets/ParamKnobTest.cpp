/*
 * Drives an image knob bound to a captured parameter through wheel, drag, key and double-click
 * input, and checks values, gestures, the frame and strip shown, and the fine-edit panels. Tests
 * set the range first, then build the knob, whose image count also decides its positions; those
 * that need a continuous knob set the count to -1 afterwards. Most ranges are picked so that one
 * step equals 1.0 in the parameter's own units. Unlike a button, the knob steps on key-down, and
 * the key-up just closes the gesture.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CGUIImageParamKnob;
using Zephal::DataModel::GUIWidgets::CParamKnobGraphics;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
namespace KeyCode = Zephal::GUI::KeyCode;

// Strip s, frame f: a 20 x 20 square of colour (40 s + 10, 4 f, 200).
CColor FrameColor(int strip, int frame)
{
    // Green reaches 4 * 63 = 252 at the last of 64 frames; a frame 64 would wrap to 0 and look
    // like frame 0.
    return CColor(static_cast<unsigned char>(40 * strip + 10),
                  static_cast<unsigned char>(4 * frame), 200);
}

class ParamKnobTest : public ::testing::Test
{
protected:
    // A knob at (10, 20) of the host over param, with frames per strip and five strips.
    CGUIImageParamKnob* MakeKnob(int frames)
    {
        // Call SetRange before this. The knob starts with as many positions as frames, so
        // SetPositionsCount must come after it to have a lasting effect.
        CGUIImageParamKnob* knob = tree.Add(new CGUIImageParamKnob(param), 10, 20);
        knob->GetKnobGraphics().SetImagesCount(frames);
        for (int strip = 0; strip < CParamKnobGraphics::kStripsCount; ++strip)
        {
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(
                MakeStrip(C2DSize(20, 20), frames < 1 ? 1 : frames,
                          [strip](int f) { return FrameColor(strip, f); }));
            knob->GetKnobGraphics().SetStateImage(strip, image.get(), nullptr);
        }
        knob->GetKnobGraphics().FitSizeToImages();
        return knob;
    }
    void SetRange(int type, float min, float max, float def)
    {
        // Replaces the whole info record; a test that needs a certain value sets it separately.
        param.GetInfo() = CParamInfo(type, min, max, def, "p", "", "");
    }
    int Frame(CGUIImageParamKnob& knob)
    {
        // Reads the index chosen for drawing, so a test can check the frame without rendering a
        // snapshot.
        return knob.GetKnobGraphics().GetDrawer().GetFrameIndex();
    }
    int Strip(CGUIImageParamKnob& knob)
    {
        return knob.GetKnobGraphics().GetDrawer().GetStripIndex();
    }

    CCaptureParam param;
    CHostedTree tree;
};

TEST_F(ParamKnobTest, FrameFollowsThePositionAndStripTheState)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    CGUIImageParamKnob* knob = MakeKnob(2);
    EXPECT_EQ(C2DSize(20, 20), knob->GetSize());
    struct
    {
        float value;
        int frame;
    } const cases[] = {{0.0f, 0}, {0.5f, 1}, {1.0f, 1}};
    // With two frames the switch comes at the middle: 0.5 * 1 + 0.5 truncates to 1.
    for (auto const& c : cases)
    {
        param.SetValue(c.value);
        EXPECT_EQ(c.frame, Frame(*knob)) << c.value;
    }
    // The snapshot shows frame 1 of the normal strip.
    EXPECT_TRUE(Near(FrameColor(1, 1), tree.PixelAt(15, 25))) << ToString(tree.PixelAt(15, 25));

    // Pressed: the pushed strip; disabled: strip 0 (disabled wins over pushed).
    tree.Press(*knob, CMouse(C2DPoint(5, 5)));
    // The value is still 1.0 from the loop above, so the frame stays 1 and just the strip changes.
    EXPECT_EQ(4, Strip(*knob));
    EXPECT_TRUE(Near(FrameColor(4, 1), tree.PixelAt(15, 25)));
    knob->Enable(false);
    EXPECT_EQ(0, Strip(*knob));
    EXPECT_TRUE(Near(FrameColor(0, 1), tree.PixelAt(15, 25)));
    // Disabling hid the pushed state without clearing it: the mouse button is still down, so strip
    // 4 returns.
    knob->Enable(true);
    EXPECT_EQ(4, Strip(*knob));
    tree.Release(*knob, CMouse(C2DPoint(5, 5)));
    EXPECT_EQ(3, Strip(*knob)); // the pointer is still over it
}

TEST_F(ParamKnobTest, AnImagesCountBelowOneShowsTheFirstFrame)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(2);
    // The end of the range would pick the last frame if there were more than one, which makes it
    // the strictest value for this check.
    param.SetValue(63.0f);
    for (int count : {0, -3})
    {
        knob->GetKnobGraphics().SetImagesCount(count);
        // Chooses the frame again under the new count, since the parameter itself has not changed.
        knob->GetKnobGraphics().Update();
        EXPECT_EQ(0, Frame(*knob)) << count;
    }
    // With a count of 0, the formula for the last index would give -1 at position 1.0; the result
    // has to stay at 0.
    for (float p : {0.0f, 0.49f, 0.5f, 1.0f})
        EXPECT_EQ(0, CParamKnobGraphics::FrameOf(p, 0)) << p;
    EXPECT_EQ(63, CParamKnobGraphics::FrameOf(1.0f, 64));
}

TEST_F(ParamKnobTest, NotchesAndArrowsMoveOneFrameAndShiftATenth)
{
    // With 64 frames there are 63 intervals over a range of 63, so one frame is worth exactly 1.0.
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    CParamRecorder recorder(param);

    tree.Wheel(*knob, CWheel(1));
    EXPECT_NEAR(1.0f, param.GetValue(), 1e-4f);
    // The text is built from the value read back, since the step is computed in floating point and
    // may not print as a plain "1".
    EXPECT_EQ("B " + CParamRecorder::Format(param.GetValue()) + " E", recorder.Text());
    EXPECT_EQ(1, Frame(*knob));

    tree.Key(*knob, CKey(KeyCode::kUp));
    EXPECT_NEAR(2.0f, param.GetValue(), 1e-4f);
    tree.Key(*knob, CKey(KeyCode::kLeft));
    EXPECT_NEAR(1.0f, param.GetValue(), 1e-4f);

    // Shift: 631 positions, a tenth of a frame; fine mode ends with the notch.
    tree.Wheel(*knob, CWheel(1, true));
    // 63 * 10 + 1 = 631 positions have 630 intervals, and 63 / 630 is 0.1.
    EXPECT_NEAR(1.1f, param.GetValue(), 1e-4f);
    EXPECT_FALSE(knob->GetControl().IsFineMode());
    tree.Key(*knob, CKey(KeyCode::kRight, true));
    EXPECT_NEAR(1.2f, param.GetValue(), 1e-4f);
    // The step is a fraction of the whole range, not a parameter value: 1/630 of 63 is the 0.1
    // seen above.
    EXPECT_NEAR(1.0f / 630.0f, knob->GetKeyboardControl().GetStep(), 1e-7f);
    EXPECT_EQ(1, Frame(*knob)); // the frame changes every tenth fine step

    // Page up: five key steps.
    tree.Key(*knob, CKey(KeyCode::kPageUp));
    // From 1.2 the value lands on 6.0, not 6.2: without Shift it is brought back to the whole
    // frame 1 before five frames are added. Page down therefore returns to 1.0.
    EXPECT_NEAR(6.0f, param.GetValue(), 1e-3f);
    tree.Key(*knob, CKey(KeyCode::kPageDown));
    EXPECT_NEAR(1.0f, param.GetValue(), 1e-3f);
}

TEST_F(ParamKnobTest, OnAnIntegerParameterShiftChangesNothing)
{
    // Whole numbers leave no room for a tenth, so with Shift held a notch and a key still move by
    // 1.
    SetRange(IConstParamInfo::kInteger, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    tree.Wheel(*knob, CWheel(1, true));
    EXPECT_EQ(1.0f, param.GetValue());
    tree.Key(*knob, CKey(KeyCode::kUp, true));
    EXPECT_EQ(2.0f, param.GetValue());
}

TEST_F(ParamKnobTest, AContinuousKnobStepsByItsPixelRange)
{
    // With no positions to count, a step is one pixel's worth of a drag. The default pixel range
    // is 60, so a range of 60 makes that 1.0.
    SetRange(IConstParamInfo::kReal, 0, 60, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    knob->GetControl().SetPositionsCount(-1);
    tree.Wheel(*knob, CWheel(1));
    EXPECT_NEAR(1.0f, param.GetValue(), 1e-4f);
    tree.Key(*knob, CKey(KeyCode::kUp));
    EXPECT_NEAR(2.0f, param.GetValue(), 1e-4f);
    // A range of 0 makes the step 0 and drags inert.
    knob->SetPixelRange(0);
    EXPECT_EQ(0.0f, knob->GetKeyboardControl().GetStep());
    tree.Press(*knob, CMouse(C2DPoint(5, 5)));
    // Under the 60-pixel range this drag of 55 pixels would have taken the value from 2 to 57.
    tree.Drag(*knob, CMouse(C2DPoint(5, -50)));
    tree.Release(*knob, CMouse(C2DPoint(5, -50)));
    EXPECT_NEAR(2.0f, param.GetValue(), 1e-4f);
}

TEST_F(ParamKnobTest, OnePositionStepsNowhere)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    // A single position has no intervals, so 1 / (positions - 1) would divide by zero; the step
    // must come out as 0 instead.
    CGUIImageParamKnob* knob = MakeKnob(1);
    param.SetValue(30.0f);
    CParamRecorder recorder(param);
    tree.Wheel(*knob, CWheel(1));
    tree.Wheel(*knob, CWheel(-3));
    tree.Key(*knob, CKey(KeyCode::kUp));
    tree.Key(*knob, CKey(KeyCode::kPageDown));
    EXPECT_EQ(30.0f, param.GetValue());
    EXPECT_EQ(0.0f, knob->GetKeyboardControl().GetStep());
    // Looks for a passing write as well: a jump to 0 and back would leave the final value at 30
    // and escape the check above.
    EXPECT_EQ(0, recorder.Count("0"));
}

TEST_F(ParamKnobTest, ADragIsOneGestureAndShiftMidDragDoesNotJump)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    CParamRecorder recorder(param);
    tree.Press(*knob, CMouse(C2DPoint(5, 0)));
    // Up 30 of 60 pixels is half the range, 31.5, which goes to the nearest frame, 32.
    tree.Drag(*knob, CMouse(C2DPoint(5, -30)));
    EXPECT_NEAR(32.0f, param.GetValue(), 1e-3f);
    // Shift pressed where the pointer is: nothing moves.
    tree.Drag(*knob, CMouse(C2DPoint(5, -30), true));
    // The fine speed must count from the point where Shift went down. Applied to the whole drag
    // since the press, it would pull the value back towards the start.
    EXPECT_NEAR(32.0f, param.GetValue(), 1e-3f);
    // Ten more pixels with Shift: a tenth of the speed (10 / 60 / 10 of the range).
    tree.Drag(*knob, CMouse(C2DPoint(5, -40), true));
    // 63 * 10 / 600 is 1.05, so the value should be near 33.05; the tolerance leaves room for
    // rounding to a tenth.
    EXPECT_NEAR(33.0f, param.GetValue(), 0.11f);
    // Shift released: the drag restarts where it is (snapped back to the nearest frame).
    float here = param.GetValue();
    tree.Drag(*knob, CMouse(C2DPoint(5, -40)));
    // Half a frame is the furthest that snapping to the nearest frame can move the value.
    EXPECT_NEAR(here, param.GetValue(), 0.5f);
    tree.Drag(*knob, CMouse(C2DPoint(5, -200)));
    EXPECT_EQ(63.0f, param.GetValue()); // clamped at the end
    tree.Release(*knob, CMouse(C2DPoint(5, -200)));
    // The two changes of speed and the clamping all happen inside the gesture that the press
    // opened.
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());
    EXPECT_EQ("B", recorder.Entries().front());
    EXPECT_EQ("E", recorder.Entries().back());
}

TEST_F(ParamKnobTest, SixtyPixelsCoverTheRangeInEitherDirection)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    CGUIImageParamKnob* knob = MakeKnob(2);
    knob->GetControl().SetPositionsCount(-1);
    CParamRecorder recorder(param);
    // From y = 70 up to y = 10 is 60 pixels, the full default range, made in one move so that the
    // log holds a single value.
    tree.Press(*knob, CMouse(C2DPoint(5, 70)));
    tree.Drag(*knob, CMouse(C2DPoint(5, 10)));
    tree.Release(*knob, CMouse(C2DPoint(5, 10)));
    EXPECT_EQ("B 1 E", recorder.Text());

    knob->SetHorizontal(true);
    recorder.Clear();
    tree.Press(*knob, CMouse(C2DPoint(70, 0)));
    tree.Drag(*knob, CMouse(C2DPoint(70, -100))); // vertical movement is ignored
    // The value is still 1 from the vertical drag. Moving left by 30 of 60 pixels takes off half
    // the range, giving 0.5, and the vertical move before it leaves no entry in the log.
    tree.Drag(*knob, CMouse(C2DPoint(40, 0)));
    tree.Release(*knob, CMouse(C2DPoint(40, 0)));
    EXPECT_EQ("B 0.5 E", recorder.Text());
}

TEST_F(ParamKnobTest, ResetsAreOneGestureEach)
{
    // 0.25 and 0.75 are exact in binary, so the log can be compared as text.
    SetRange(IConstParamInfo::kReal, 0, 1, 0.25f);
    CGUIImageParamKnob* knob = MakeKnob(2);
    knob->GetControl().SetPositionsCount(-1);
    param.SetValue(0.75f);
    CParamRecorder recorder(param);
    tree.Click(*knob, CMouse(C2DPoint(5, 5), false, true));
    EXPECT_EQ("B 0.25 E", recorder.Text());

    param.SetValue(0.75f);
    // Cleared after the value is put back, so that the test's own write does not appear in the
    // log.
    recorder.Clear();
    knob->GetMouseTarget().OnRightButtonDown(CMouse(C2DPoint(5, 5)));
    // The reset is written on the button-down, but the gesture stays open until the button-up.
    EXPECT_EQ("B 0.25", recorder.Text());
    knob->GetMouseTarget().OnRightButtonUp(CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 0.25 E", recorder.Text());

    // "D" resets in a gesture that lasts to its key-up, as a stepping key's does.
    param.SetValue(0.75f);
    recorder.Clear();
    tree.KeyDown(*knob, CKey::Char('D'));
    // A capital D works here, while a button takes just the lower-case one.
    EXPECT_EQ("B 0.25", recorder.Text());
    tree.KeyUp(*knob, CKey::Char('D'));
    EXPECT_EQ("B 0.25 E", recorder.Text());
}

TEST_F(ParamKnobTest, PlusAndMinusFollowTheReverseFlagArrowsDoNot)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    // Well inside the range, so a step has room in either direction and no clamp can hide a wrong
    // sign.
    param.SetValue(10.0f);
    knob->GetControl().SetReverse(true);
    // Compares positions rather than values, each with the one read just before the key, so the
    // checks rest on direction alone and not on the step size.
    float before = knob->GetControl().GetPosition();
    tree.Key(*knob, CKey::Char('+'));
    EXPECT_LT(knob->GetControl().GetPosition(), before);
    before = knob->GetControl().GetPosition();
    tree.Key(*knob, CKey::Char('-'));
    EXPECT_GT(knob->GetControl().GetPosition(), before);
    before = knob->GetControl().GetPosition();
    tree.Key(*knob, CKey(KeyCode::kUp));
    EXPECT_GT(knob->GetControl().GetPosition(), before);
}

TEST_F(ParamKnobTest, WantedKeys)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    CGUIImageParamKnob* knob = MakeKnob(2);
    Zephal::GUI::IKeyboardTarget& keys = knob->GetKeyboardTarget();
    for (char c : {'+', '-', 'D', 'd', 'E', 'e'})
        EXPECT_TRUE(keys.WantsKey(CKey::Char(c))) << c;
    for (char c : {'x', ' ', 'f'})
        EXPECT_FALSE(keys.WantsKey(CKey::Char(c))) << c;
    // Walks the codes from kUp to kPageDown as one unbroken run, so a code inserted between them
    // would be tested too.
    for (int code = KeyCode::kUp; code <= KeyCode::kPageDown; ++code)
        EXPECT_TRUE(keys.WantsKey(CKey(code))) << code;
    // Shift is wanted although it makes no step of its own, while Return, which steps a button, is
    // not.
    EXPECT_TRUE(keys.WantsKey(CKey(KeyCode::kShift)));
    EXPECT_FALSE(keys.WantsKey(CKey(KeyCode::kReturn)));
    EXPECT_FALSE(keys.WantsKey(CKey(KeyCode::kEscape)));
}

TEST_F(ParamKnobTest, AHeldKeyIsOneGestureToItsKeyUp)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    CParamRecorder recorder(param);
    tree.KeyDown(*knob, CKey(KeyCode::kUp));
    tree.KeyDown(*knob, CKey(KeyCode::kUp));
    tree.KeyDown(*knob, CKey(KeyCode::kUp));
    // Each key-down has already stepped, yet they share one gesture, which stays open while the
    // key is held.
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(0, recorder.Ends());
    tree.KeyUp(*knob, CKey(KeyCode::kUp));
    EXPECT_EQ(1, recorder.Ends());
    EXPECT_NEAR(3.0f, param.GetValue(), 1e-4f);
}

TEST_F(ParamKnobTest, AKeyGestureEndsWhenTheFocusMoves)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    GUITest::CTestLightWidget* other = tree.Add(new GUITest::CTestLightWidget(0, 0, 5, 5), 150, 50);
    // The focus has to be on the knob before it can be lost to the other widget below.
    knob->SetFocus(true);
    CParamRecorder recorder(param);
    tree.KeyDown(*knob, CKey::Char('+'));
    EXPECT_EQ(1, recorder.Begins());
    other->SetFocus(true);
    EXPECT_EQ("E", recorder.Entries().back());
    EXPECT_FALSE(param.IsCaptured());
    // The late key-up finds nothing to close.
    tree.KeyUp(*knob, CKey::Char('+'));
    EXPECT_EQ(1, recorder.Ends());
}

TEST_F(ParamKnobTest, ADisabledKnobIgnoresKeyDownsButKeyUpsStillClose)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    CParamRecorder recorder(param);
    knob->Enable(false);
    tree.Key(*knob, CKey(KeyCode::kUp));
    tree.Key(*knob, CKey::Char('D'));
    // Neither a stepping key nor the reset key may even open a gesture, so the log is empty rather
    // than "B E".
    EXPECT_EQ("", recorder.Text());

    knob->Enable(true);
    tree.KeyDown(*knob, CKey(KeyCode::kUp));
    knob->Enable(false);
    tree.KeyUp(*knob, CKey(KeyCode::kUp));
    // The gesture began while the knob was enabled. It must be closed exactly once, or the
    // parameter would stay captured.
    EXPECT_EQ(1, recorder.Ends());
    EXPECT_FALSE(param.IsCaptured());
}

TEST_F(ParamKnobTest, ReleasingShiftDuringADragKeepsTheDragsGesture)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    CParamRecorder recorder(param);
    tree.Press(*knob, CMouse(C2DPoint(5, 0)));
    tree.KeyDown(*knob, CKey(KeyCode::kShift, true));
    tree.Drag(*knob, CMouse(C2DPoint(5, -30), true));
    tree.KeyUp(*knob, CKey(KeyCode::kShift));
    // A key-up normally closes a key's gesture. This one belongs to the mouse, so letting go of
    // Shift must leave the parameter captured until the button is released.
    EXPECT_TRUE(param.IsCaptured());
    tree.Drag(*knob, CMouse(C2DPoint(5, -40)));
    tree.Release(*knob, CMouse(C2DPoint(5, -40)));
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());
    EXPECT_EQ("E", recorder.Entries().back());
}

TEST_F(ParamKnobTest, DeletingTheKnobMidDragEndsTheGesture)
{
    SetRange(IConstParamInfo::kReal, 0, 63, 0);
    CGUIImageParamKnob* knob = MakeKnob(64);
    CParamRecorder recorder(param);
    knob->SetFocus(true);
    tree.Press(*knob, CMouse(C2DPoint(5, 0)));
    tree.Drag(*knob, CMouse(C2DPoint(5, -30)));
    // The capture is set by hand, so the test can show that deleting the knob also clears the
    // input's pointer to it, which would otherwise dangle.
    tree.input.SetCapture(knob);
    delete knob;
    EXPECT_EQ("E", recorder.Entries().back());
    EXPECT_EQ(1, recorder.Ends());
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_EQ(nullptr, tree.input.GetCapture());
}

TEST_F(ParamKnobTest, FineEditPanelsOpenOnScreenAndReplaceEachOther)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    // Has to exist before the first double click and outlive the knob, whose deletion is checked
    // through this log.
    CRecordingDialogs dialogs;
    CGUIImageParamKnob* knob = MakeKnob(2);
    tree.DoubleClick(*knob, CMouse(C2DPoint(3, 4)));
    // The knob sits at (10, 20), so a click at (3, 4) in it opens the panel at (13, 24).
    EXPECT_EQ((std::vector<std::string>{"open #1 13,24"}), dialogs.log);
    tree.DoubleClick(*knob, CMouse(C2DPoint(7, 8)));
    EXPECT_EQ((std::vector<std::string>{"open #1 13,24", "delete #1", "open #2 17,28"}),
              dialogs.log);
    // "E": the widget's top-left corner on the screen.
    tree.Key(*knob, CKey::Char('E'));
    // Panel #2 is still open here: the mouse and keyboard controls hold a dialog each, and a new
    // one replaces just the one from the same control.
    EXPECT_EQ("open #3 10,20", dialogs.log.back());
    dialogs.log.clear();
    delete knob;
    EXPECT_EQ(2u, dialogs.log.size());
    // Counted instead of compared in sequence, so the test does not depend on which control gives
    // up its panel first.
    EXPECT_EQ(1, std::count(dialogs.log.begin(), dialogs.log.end(), "delete #2"));
    EXPECT_EQ(1, std::count(dialogs.log.begin(), dialogs.log.end(), "delete #3"));
}

TEST_F(ParamKnobTest, WithoutAFactoryNothingOpens)
{
    SetRange(IConstParamInfo::kReal, 0, 1, 0);
    CGUIImageParamKnob* knob = MakeKnob(2);
    tree.DoubleClick(*knob, CMouse(C2DPoint(3, 4)));
    tree.Key(*knob, CKey::Char('e'));
    // With no CRecordingDialogs object in this test, both the double click and the key must leave
    // their control without a dialog.
    EXPECT_EQ(nullptr, knob->GetMouseControl().GetDialog());
    EXPECT_EQ(nullptr, knob->GetKeyboardControl().GetDialog());
}

} // namespace
