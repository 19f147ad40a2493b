/*
 * Drives a three-axis scratch pad with simulated mouse, key and wheel input and checks the values
 * and gestures that reach its parameters. Horizontal drags and arrow keys move x, vertical ones y,
 * and the wheel and the plus and minus keys z. The fixture hosts one pad for the tests, with each
 * parameter on 0..4 and a default of 2. Recorders attached to a parameter log a gesture as B, the
 * values set, then E, so a recorder has to exist before the input it is to see.
 */
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::DataModel::GUIWidgets::CParamScratchPad;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
namespace KeyCode = Zephal::GUI::KeyCode;

class ScratchPadTest : public ::testing::Test
{
protected:
    // The pad sits at (10, 10) in the host while mouse points are given relative to the pad, which
    // matters only where host coordinates are checked.
    ScratchPadTest()
    {
        Setup(x, IConstParamInfo::kReal, 0);
        Setup(y, IConstParamInfo::kReal, 0);
        Setup(z, IConstParamInfo::kReal, 0);
        pad = tree.Add(new CParamScratchPad(x, y, z), 10, 10);
        pad->SetSize(C2DSize(80, 60));
    }
    static void Setup(CCaptureParam& p, int type, float value)
    {
        p.GetInfo() = CParamInfo(type, 0, 4, 2, "p", "", "");
        p.SetValue(value);
    }
    // Positions are value / 4 with the range 0..4.
    static float Pos(const CCaptureParam& p) { return p.GetValue() / 4.0f; }

    // Declared before the tree and so destroyed after it: a dying pad still closes its open
    // gestures on these parameters.
    CCaptureParam x, y, z;
    CRecordingDialogs dialogs;
    CHostedTree tree;
    CParamScratchPad* pad = nullptr;
};

TEST_F(ScratchPadTest, DraggingARangeMovesAWholeRangeAndUpRaisesY)
{
    // A full range is 40 pixels, so 10 pixels right give 0.25 and 30 more reach 1.0. Going from y
    // = 30 up to 20 gives 0.25, and 20 pixels back down stop at 0. The whole drag is one gesture
    // however many moves it has.
    CParamRecorder recorder(x);
    tree.Press(*pad, CMouse(C2DPoint(10, 30)));
    tree.Drag(*pad, CMouse(C2DPoint(20, 30)));
    EXPECT_FLOAT_EQ(0.25f, Pos(x));
    tree.Drag(*pad, CMouse(C2DPoint(50, 20)));
    EXPECT_FLOAT_EQ(1.0f, Pos(x));
    EXPECT_FLOAT_EQ(0.25f, Pos(y));
    tree.Drag(*pad, CMouse(C2DPoint(70, 40)));
    EXPECT_FLOAT_EQ(1.0f, Pos(x)); // clamped at its end
    EXPECT_FLOAT_EQ(0.0f, Pos(y));
    tree.Release(*pad, CMouse(C2DPoint(70, 40)));
    EXPECT_EQ(1, recorder.Begins());
    EXPECT_EQ(1, recorder.Ends());
}

TEST_F(ScratchPadTest, ShiftGoesTenTimesAsFarAndNeverJumpsMidDrag)
{
    // With Shift 40 pixels cover a tenth of the range, 0.1. The event that changes the Shift state
    // must not move the value, so it is sent at an unchanged pointer position: then 10 plain
    // pixels add 0.25 and 10 fine ones 0.025, which ends at 0.375.
    tree.Press(*pad, CMouse(C2DPoint(0, 30), true));
    tree.Drag(*pad, CMouse(C2DPoint(40, 30), true));
    EXPECT_NEAR(0.1f, Pos(x), 1e-5);
    tree.Drag(*pad, CMouse(C2DPoint(40, 30))); // Shift let go where the pointer is
    EXPECT_NEAR(0.1f, Pos(x), 1e-5);
    tree.Drag(*pad, CMouse(C2DPoint(50, 30)));
    EXPECT_NEAR(0.35f, Pos(x), 1e-5);
    tree.Drag(*pad, CMouse(C2DPoint(50, 30), true));
    tree.Drag(*pad, CMouse(C2DPoint(60, 30), true));
    EXPECT_NEAR(0.375f, Pos(x), 1e-5);
    tree.Release(*pad, CMouse(C2DPoint(60, 30)));
    EXPECT_FALSE(pad->GetXControl().IsFineMode());
}

TEST_F(ScratchPadTest, AltClickAndRightClickResetAllThree)
{
    x.SetValue(1);
    y.SetValue(3);
    z.SetValue(4);
    {
        // The inner block ends these recorders before the values are set up again, so the second
        // half starts with empty logs.
        CParamRecorder rx(x), ry(y), rz(z);
        tree.Press(*pad, CMouse(C2DPoint(5, 5), false, true));
        EXPECT_EQ("B 2 E", rx.Text());
        EXPECT_EQ("B 2 E", ry.Text());
        EXPECT_EQ("B 2 E", rz.Text());
        // Alt-click is complete on the press; the release must add nothing.
        tree.Release(*pad, CMouse(C2DPoint(5, 5), false, true));
        EXPECT_EQ("B 2 E", rz.Text());
    }
    x.SetValue(1);
    z.SetValue(4);
    CParamRecorder rx(x), rz(z);
    // Unlike the Alt-click, a right click keeps its gesture open until the button comes up, hence
    // "B 2" first and "B 2 E" after it.
    pad->GetMouseTarget().OnRightButtonDown(CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 2", rx.Text());
    EXPECT_EQ("B 2", rz.Text());
    pad->GetMouseTarget().OnRightButtonUp(CMouse(C2DPoint(5, 5)));
    EXPECT_EQ("B 2 E", rx.Text());
    EXPECT_EQ("B 2 E", rz.Text());
}

TEST_F(ScratchPadTest, FivePositionsStepAQuarterAndShiftAFortieth)
{
    // Five positions are 1 / (5 - 1) = 0.25 apart and Shift takes a tenth of that, 1/40. On an
    // integer range of 0..4 a quarter is already one whole value, so Shift cannot go finer and the
    // step stays 0.25.
    struct Case
    {
        int type;
        float shiftStep;
    } cases[] = {{IConstParamInfo::kReal, 1.0f / 40.0f}, {IConstParamInfo::kInteger, 0.25f}};
    for (const Case& c : cases)
    {
        CCaptureParam px, py, pz;
        Setup(px, c.type, 0);
        Setup(py, c.type, 0);
        Setup(pz, c.type, 0);
        // Declared after its parameters so that it is deleted before them at the end of each
        // round.
        std::unique_ptr<CParamScratchPad> p(tree.Add(new CParamScratchPad(px, py, pz), 100, 10));
        p->SetSize(C2DSize(80, 60));
        p->GetXControl().SetPositionsCount(5);
        p->GetYControl().SetPositionsCount(5);
        p->GetZControl().SetPositionsCount(5);
        tree.Key(*p, CKey(KeyCode::kRight));
        EXPECT_FLOAT_EQ(0.25f, Pos(px)) << c.type;
        tree.Key(*p, CKey(KeyCode::kUp));
        EXPECT_FLOAT_EQ(0.25f, Pos(py)) << c.type;
        tree.Wheel(*p, CWheel(1));
        EXPECT_FLOAT_EQ(0.25f, Pos(pz)) << c.type;
        tree.Key(*p, CKey(KeyCode::kRight, true));
        EXPECT_NEAR(0.25f + c.shiftStep, Pos(px), 1e-5) << c.type;
        tree.Wheel(*p, CWheel(1, true));
        EXPECT_NEAR(0.25f + c.shiftStep, Pos(pz), 1e-5) << c.type;
    }
}

TEST_F(ScratchPadTest, ContinuousZMovesOneFortiethAWheelNotchEachNotchAGesture)
{
    CParamRecorder recorder(z);
    // Notches add up as pixels of the 40-pixel range: 1 + 2 gives 3/40. Each wheel event opens and
    // closes its own gesture.
    tree.Wheel(*pad, CWheel(1));
    tree.Wheel(*pad, CWheel(2));
    EXPECT_NEAR(3.0f / 40.0f, Pos(z), 1e-6);
    EXPECT_EQ(2, recorder.Begins());
    EXPECT_EQ(2, recorder.Ends());
}

// An integer Z kept continuous has its values ten pixels apart: a notch of one pixel would round
// back to the same value, so it goes to the next value instead, each way.
TEST_F(ScratchPadTest, WheelOverAContinuousIntegerZReachesTheNextValue)
{
    Setup(z, IConstParamInfo::kInteger, 2);
    // One pixel is 4 / 40 = 0.1 in value, so 2.1 would round back to 2. The expected path is 2, 3,
    // 2, 1, and a Shift notch, though finer still, also moves one whole value to 2.
    pad->GetZControl().SetContinuousForAnyType(true);
    pad->GetZControl().SetPositionsCount(-1);
    tree.Wheel(*pad, CWheel(1));
    EXPECT_EQ(3.0f, z.GetValue());
    tree.Wheel(*pad, CWheel(-1));
    tree.Wheel(*pad, CWheel(-1));
    EXPECT_EQ(1.0f, z.GetValue());
    tree.Wheel(*pad, CWheel(1, true));
    EXPECT_EQ(2.0f, z.GetValue());
}

TEST_F(ScratchPadTest, OnePositionNeverSteps)
{
    z.SetValue(1);
    pad->GetZControl().SetPositionsCount(1);
    pad->GetXControl().SetPositionsCount(1);
    // Read after the counts are set, so that only the effect of the wheel and keys is compared.
    // With one position the spacing 1 / (count - 1) does not exist, and the input must leave the
    // value alone.
    float zBefore = z.GetValue();
    float xBefore = x.GetValue();
    tree.Wheel(*pad, CWheel(3));
    tree.Key(*pad, CKey::Char('+'));
    tree.Key(*pad, CKey(KeyCode::kRight));
    EXPECT_EQ(zBefore, z.GetValue());
    EXPECT_EQ(xBefore, x.GetValue());
}

TEST_F(ScratchPadTest, PlusRaisesTheValueOfAReversedZ)
{
    z.SetValue(2);
    pad->GetZControl().SetReverse(true);
    // Plus means a higher value, not a direction on the reversed axis: one pixel is 4 / 40 = 0.1,
    // so 2 goes to 2.1 and two minus keys bring it to 1.9.
    tree.Key(*pad, CKey::Char('+'));
    EXPECT_NEAR(2.1f, z.GetValue(), 1e-5);
    tree.Key(*pad, CKey::Char('-'));
    tree.Key(*pad, CKey::Char('-'));
    EXPECT_NEAR(1.9f, z.GetValue(), 1e-5);
}

TEST_F(ScratchPadTest, PageKeysStepYOnlyAndDResetsAll)
{
    // A page is five pixels, 5/40 of the range. The d key then sets the default of 2 on each axis,
    // including the ones that had not moved.
    tree.Key(*pad, CKey(KeyCode::kPageUp));
    EXPECT_NEAR(5.0f / 40.0f, Pos(y), 1e-6);
    EXPECT_EQ(0.0f, x.GetValue());
    tree.Key(*pad, CKey::Char('d'));
    EXPECT_EQ(2.0f, x.GetValue());
    EXPECT_EQ(2.0f, y.GetValue());
    EXPECT_EQ(2.0f, z.GetValue());
}

TEST_F(ScratchPadTest, FineEditOpensOneDialogAtThePointOrTheCentre)
{
    // The double click opens at its own point, (10 + 7, 10 + 8); a key has no point and uses the
    // centre, (10 + 40, 10 + 30). The second key press deletes the dialog of the first before it
    // opens another.
    tree.DoubleClick(*pad, CMouse(C2DPoint(7, 8)));
    tree.Key(*pad, CKey::Char('E'));
    tree.Key(*pad, CKey::Char('e'));
    // Screen = host: the pad sits at (10, 10) with size 80 x 60.
    std::vector<std::string> expected = {"open #1 17,18", "open #2 50,40", "delete #2",
                                         "open #3 50,40"};
    EXPECT_EQ(expected, dialogs.log);

    pad->SetFineEditEnabled(false);
    dialogs.log.clear();
    tree.DoubleClick(*pad, CMouse(C2DPoint(7, 8)));
    tree.Key(*pad, CKey::Char('E'));
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ScratchPadTest, FocusLossClosesKeyGesturesOnlyAndDeathClosesEverything)
{
    CParamRecorder rx(x), ry(y);
    // The key is left down, so its gesture on x is still open when the focus goes.
    tree.KeyDown(*pad, CKey(KeyCode::kRight));
    pad->GetKeyboardTarget().OnFocusLost(GUITest::CPlainEvent());
    EXPECT_EQ(1, rx.Ends());
    tree.Press(*pad, CMouse(C2DPoint(5, 5)));
    tree.Drag(*pad, CMouse(C2DPoint(5, 0)));
    pad->GetKeyboardTarget().OnFocusLost(GUITest::CPlainEvent());
    EXPECT_EQ(0, ry.Ends()); // a mouse drag outlives the focus
    delete pad;
    EXPECT_EQ(1, ry.Ends());
    // One end from the key and one from the drag: a press opens a gesture on both x and y even if
    // only y moves.
    EXPECT_EQ(2, rx.Ends());
}

TEST_F(ScratchPadTest, PixelRangesGoToBothControllers)
{
    // The ranges are separate for each axis, and z keeps its 40. A range of 0 stops x from
    // stepping instead of dividing by it, while 80 pixels make a y step 1/80.
    pad->SetXPixelRange(0);
    pad->SetYPixelRange(80);
    EXPECT_EQ(0, pad->GetXPixelRange());
    EXPECT_EQ(80, pad->GetYPixelRange());
    EXPECT_EQ(40, pad->GetZPixelRange());
    tree.Key(*pad, CKey(KeyCode::kRight));
    EXPECT_EQ(0.0f, x.GetValue());
    tree.Key(*pad, CKey(KeyCode::kUp));
    EXPECT_NEAR(1.0f / 80.0f, Pos(y), 1e-6);
}

} // namespace
