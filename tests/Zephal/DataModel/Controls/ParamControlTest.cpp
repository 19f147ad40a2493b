/*
 * Drives a control that writes a normalized position to a parameter, and checks how its enable
 * flag, edit gesture, position count and fine mode act on that parameter. Positions are clamped,
 * mapped through the parameter's record and stored in the parameter, while gestures are relayed to
 * it through a separate capture object. Fine mode multiplies the steps between positions and gives
 * back the earlier count when it is switched off. The parameters are declared before the controls
 * that refer to them, so they outlive them, and listeners are removed before they go out of scope.
 */
#include "Zephal/DataModel/Controls/ParamControl.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Zephal::DataModel::Controls::CParamControl;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

namespace
{
// Replaces the parameter's whole record. In these tests type 2 acts as a real range and type 1 as
// a range of whole numbers.
void SetRange(CCaptureParam& param, int type, float min, float max, float def)
{
    param.GetInfo() = CParamInfo(type, min, max, def, "p", "", "");
}
} // namespace

TEST(CParamControlTest, SetPositionClampsAndWrites)
{
    CCaptureParam param;
    SetRange(param, 2, 0, 10, 4);
    CParamControl control(param);
    struct
    {
        // Positions outside 0 to 1 are clamped before mapping, so 1.7 gives the maximum 10 and -3
        // the minimum 0. A NaN position gives the maximum.
        float position;
        float value;
    } const cases[] = {{0.25f, 2.5f}, {1.7f, 10.0f}, {-3.0f, 0.0f}, {std::nanf(""), 10.0f}};
    for (auto const& c : cases)
    {
        // No case expects 5, so a write that was dropped cannot pass unnoticed.
        param.SetValue(5.0f);
        control.SetPosition(c.position);
        EXPECT_FLOAT_EQ(c.value, param.GetValue()) << c.position;
    }
    control.ResetToDefault();
    EXPECT_FLOAT_EQ(4.0f, param.GetValue());
    // The default 4 in the range 0 to 10 lies at 4 / 10 = 0.4.
    EXPECT_FLOAT_EQ(0.4f, control.GetPosition());
    EXPECT_EQ(5.0f, control.GetKeyStepRatio());
    EXPECT_EQ(&param, &control.GetWritableParam());
}

TEST(CParamControlTest, DisabledControlIgnoresWritesButStillEdits)
{
    CCaptureParam param;
    SetRange(param, 2, 0, 10, 4);
    param.SetValue(1.0f);
    CParamControl control(param);
    CCountingCommand enableChanged;
    control.GetEnableChangedEvent().AddListener(enableChanged);
    EXPECT_TRUE(control.IsEnabled());
    control.Enable(false);
    // Repeating the same state must not notify, hence the single count below.
    control.Enable(false);
    EXPECT_EQ(1, enableChanged.GetCount());

    CCountingCommand editBegun;
    control.GetBeginCaptureEvent().AddListener(editBegun);
    // A disabled control still opens its gesture on the parameter; it is the value writes that are
    // blocked.
    control.BeginEdit();
    // If these two calls got through, the parameter would hold 9 and then the default 4 instead of
    // 1.
    control.SetPosition(0.9f);
    control.ResetToDefault();
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ(1, editBegun.GetCount());
    EXPECT_TRUE(param.IsCaptured());
    control.EndEdit();
    control.GetBeginCaptureEvent().RemoveListener(&editBegun);
    control.GetEnableChangedEvent().RemoveListener(&enableChanged);
}

TEST(CParamControlTest, EditGestureActsOnTransitionsOnly)
{
    CCaptureParam param;
    CParamControl control(param);
    std::vector<std::string> log;
    CFunctionCommand controlBegin([&] { log.push_back("control begin"); });
    CFunctionCommand controlEnd([&] { log.push_back("control end"); });
    CFunctionCommand paramBegin([&] { log.push_back("param begin"); });
    CFunctionCommand paramEnd([&] { log.push_back("param end"); });
    control.GetBeginCaptureEvent().AddListener(controlBegin);
    control.GetEndCaptureEvent().AddListener(controlEnd);
    param.GetBeginCaptureEvent().AddListener(paramBegin);
    param.GetEndCaptureEvent().AddListener(paramEnd);

    control.BeginEdit();
    // The gesture is already open through BeginEdit, so this second begin adds nothing to the log.
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_TRUE(control.GetParamCapture().IsCaptured());
    // One end closes the gesture although two begins were made: begins are not counted. The
    // EndCapture that follows finds nothing open and stays silent.
    control.EndEdit();
    control.EndCapture();
    EXPECT_FALSE(control.IsCaptured());
    // The control's own listeners hear each transition before the parameter's do.
    EXPECT_EQ(
        (std::vector<std::string>{"control begin", "param begin", "control end", "param end"}),
        log);

    // The position value's gesture drives only the mirror.
    control.BeginPositionCapture();
    EXPECT_TRUE(control.GetParamCapture().IsCaptured());
    EXPECT_FALSE(param.IsCaptured());
    control.EndPositionCapture();
    EXPECT_FALSE(control.GetParamCapture().IsCaptured());

    control.GetBeginCaptureEvent().RemoveListener(&controlBegin);
    control.GetEndCaptureEvent().RemoveListener(&controlEnd);
    param.GetBeginCaptureEvent().RemoveListener(&paramBegin);
    param.GetEndCaptureEvent().RemoveListener(&paramEnd);
}

TEST(CParamControlTest, FineModeMultipliesAndRestoresTheCount)
{
    CCaptureParam param;
    SetRange(param, 2, 0, 1, 0);
    CParamControl control(param);
    // With 101 positions over 0 to 1 the step is 0.01.
    control.SetPositionsCount(101);
    CCountingCommand changed;
    control.GetChangedEvent().AddListener(changed);

    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    // The steps are multiplied, not the positions: (101 - 1) * 10 + 1 = 1001, so every coarse
    // position remains a fine one.
    EXPECT_EQ(1001, control.GetPositionsCount());
    EXPECT_EQ(1, changed.GetCount());
    control.SetPosition(0.1234f);
    // The fine step is 0.001, so 0.1234 snaps to 0.123; the coarse count would have given 0.12.
    EXPECT_FLOAT_EQ(0.123f, param.GetValue());

    // Switching off is silent.
    control.SetFineMode(false);
    EXPECT_EQ(101, control.GetPositionsCount());
    EXPECT_EQ(1, changed.GetCount());

    // A new ratio rebuilds the count while fine mode is on.
    control.SetFineMode(true);
    control.SetFineRatio(2);
    // The new count starts from the saved 101, not from the fine 1001: (101 - 1) * 2 + 1 = 201.
    EXPECT_EQ(201, control.GetPositionsCount());
    control.SetFineMode(false);
    EXPECT_EQ(101, control.GetPositionsCount());
    control.GetChangedEvent().RemoveListener(&changed);
}

TEST(CParamControlTest, FineModeIsRefusedWhereItCannotApply)
{
    CCaptureParam integer;
    SetRange(integer, 1, 0, 10, 0);
    CParamControl integerControl(integer);
    integerControl.SetFineMode(true);
    EXPECT_FALSE(integerControl.IsFineMode());
    // The range 0 to 10 holds 11 whole numbers, and fine mode cannot add positions between them.
    EXPECT_EQ(11, integerControl.GetPositionsCount());

    // A count set below the natural one comes back after the refusal.
    integerControl.SetPositionsCount(3);
    // The fine count would be (3 - 1) * 10 + 1 = 21, more than the 11 natural positions.
    integerControl.SetFineMode(true);
    EXPECT_FALSE(integerControl.IsFineMode());
    EXPECT_EQ(3, integerControl.GetPositionsCount());

    // A product beyond the int range is refused, not wrapped.
    CCaptureParam real;
    SetRange(real, 2, 0, 1, 0);
    CParamControl realControl(real);
    realControl.SetPositionsCount(100000000);
    // The product is about 100000000 * 1000 = 1e11, while the largest 32-bit int is 2147483647.
    realControl.SetFineRatio(1000);
    realControl.SetFineMode(true);
    EXPECT_FALSE(realControl.IsFineMode());
    EXPECT_EQ(100000000, realControl.GetPositionsCount());

    // Continuous: the flag is kept, the count stays continuous.
    CParamControl continuous(real);
    continuous.SetFineMode(true);
    EXPECT_TRUE(continuous.IsFineMode());
    EXPECT_EQ(-1, continuous.GetPositionsCount());
}

TEST(CParamControlTest, FineModeKeepsTheSkinCountWithZoomPositionsOff)
{
    CCaptureParam param;
    SetRange(param, 2, 0, 1, 0);
    CParamControl control(param);
    control.SetPositionsCount(11);
    // With zoom positions off the stored count applies to the visible window, so the count over
    // the whole range grows with the zoom.
    control.SetZoomPositions(false);
    control.SetZoom(2.0f);
    control.SetFineMode(true);
    // Fine ratio and zoom both multiply the steps: (11 - 1) * 10 * 2 + 1 = 201.
    EXPECT_EQ(201, control.GetPositionsCount());
    control.SetFineMode(false);
    // Only the zoom is left: (11 - 1) * 2 + 1 = 21.
    EXPECT_EQ(21, control.GetPositionsCount());
    control.SetZoom(1.0f);
    // The base count must still be 11. Had the zoomed 21 been saved and restored as the base, this
    // would not return to 11.
    EXPECT_EQ(11, control.GetPositionsCount());
}

TEST(CParamControlTest, FineRatioIsKeptWithinBounds)
{
    CCaptureParam param;
    CParamControl control(param);
    EXPECT_EQ(10, control.GetFineRatio());
    struct
    {
        int in;
        // The ratio is stored within 1 to 1000: smaller requests become 1 and larger ones 1000.
        int stored;
    } const cases[] = {{0, 1}, {-4, 1}, {25, 25}, {1000, 1000}, {5000, 1000}};
    for (auto const& c : cases)
    {
        control.SetFineRatio(c.in);
        EXPECT_EQ(c.stored, control.GetFineRatio()) << c.in;
    }
}

// A gesture ends on the parameter it began on, however the control's gesture ends: moved by
// Connect while it is open (its own change took its item away, or its skin unloaded), destroyed
// while it is open, or ended as usual. The parameter sees one begin and one end; the one the
// control moved to sees neither (its own gesture, driven elsewhere, stays open), and the
// control's own gesture stays open until EndEdit.
TEST(CParamControlTest, AGestureEndsOnTheParameterItBeganOn)
{
    enum EEnd
    {
        kMoved,
        kDestroyed,
        kEnded
    };
    for (EEnd how : {kMoved, kDestroyed, kEnded})
    {
        SCOPED_TRACE(how);
        CCaptureParam first;
        SetRange(first, 2, 0, 10, 0);
        CCaptureParam second;
        SetRange(second, 2, 0, 100, 0);
        CCountingCommand begun, ended;
        first.GetBeginCaptureEvent().AddListener(begun);
        first.GetEndCaptureEvent().AddListener(ended);
        {
            // The inner scope destroys the control before the final checks, which is what ends the
            // gesture in the kDestroyed case.
            CParamControl control(first);
            control.BeginEdit();
            EXPECT_TRUE(first.IsCaptured());
            if (how == kMoved)
            {
                // The second parameter gets a gesture of its own, so that an end sent to it by
                // mistake would show as a lost capture.
                second.BeginCapture();
                control.Connect(second);
                EXPECT_FALSE(first.IsCaptured()) << "ended at once, while the parameter lives";
                EXPECT_EQ(&second, &control.GetWritableParam());
                EXPECT_TRUE(control.IsCaptured()) << "the control's own gesture goes on";
                control.SetPosition(0.5f);
                // Position 0.5 is now mapped by the second record, 0 to 100, and the first
                // parameter keeps its 0.
                EXPECT_FLOAT_EQ(50.0f, second.GetValue());
                EXPECT_EQ(0.0f, first.GetValue());
                control.EndEdit();
                EXPECT_FALSE(control.IsCaptured());
                EXPECT_TRUE(second.IsCaptured()) << "no stray end on the parameter followed";
                // This gesture was begun on the parameter directly, so it is ended there and not
                // through the control.
                second.EndCapture();
                // The next gesture is the new parameter's.
                control.BeginEdit();
                EXPECT_TRUE(second.IsCaptured());
                control.EndEdit();
                EXPECT_FALSE(second.IsCaptured());
                // No gesture is open here, so moving back sends neither a begin nor an end to the
                // first parameter and its counts stay at one.
                control.Connect(first);
            }
            else if (how == kEnded)
            {
                control.EndEdit();
            }
        }
        EXPECT_FALSE(first.IsCaptured());
        EXPECT_FALSE(second.IsCaptured());
        EXPECT_EQ(1, begun.GetCount());
        EXPECT_EQ(1, ended.GetCount());
        first.GetBeginCaptureEvent().RemoveListener(&begun);
        first.GetEndCaptureEvent().RemoveListener(&ended);
    }
}
