/*
 * Checks a one-way link that pushes a source parameter into a destination. A value passes through
 * the optional response function, reversal and normalization, and the destination then clamps it
 * to its own range. Changes of state, settings or endpoints normally push again, except in the
 * modes that react only to source changes. The link repeats the source's gesture and must close
 * whatever it opened, whether it is disabled, rebound, disconnected or destroyed. A last test
 * covers the same kind of link between two curves.
 */
#include "Zephal/DataModel/Objects/CaptureParamLink.h"

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureCurveLink.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/CurveFunctionPair.h"

using namespace Zephal;
using namespace Zephal::DataModel::Objects;
using Zephal::Testing::CParamRecorder;
using Zephal::Testing::SetRange;

namespace
{

class CaptureParamLinkTest : public ::testing::Test
{
protected:
    // With equal ranges of 0 to 10, a plain push arrives unchanged and a reversed one arrives as
    // 10 minus the value.
    CaptureParamLinkTest()
    {
        SetRange(source, 0.0f, 10.0f);
        SetRange(destination, 0.0f, 10.0f);
    }

    CCaptureParam source;
    CCaptureParam destination;
};

TEST_F(CaptureParamLinkTest, NewLinkIsDisabledAndPushesOnEnable)
{
    source.SetValue(4.0f);
    CCaptureParamLink link(&source, &destination);
    EXPECT_FALSE(link.IsEnabled());
    EXPECT_EQ(0.0f, destination.GetValue());

    int enableEvents = 0;
    Testing::CFunctionCommand onEnable([&] { ++enableEvents; });
    link.GetEnableChangedEvent().AddListener(onEnable);
    link.Enable(true);
    // The second call changes no state, so it must raise no event; the count stays at 1.
    link.Enable(true);
    EXPECT_EQ(1, enableEvents);
    EXPECT_EQ(4.0f, destination.GetValue());

    source.SetValue(6.0f);
    EXPECT_EQ(6.0f, destination.GetValue());
    link.Enable(false);
    source.SetValue(7.0f);
    EXPECT_EQ(6.0f, destination.GetValue());
    EXPECT_EQ(2, enableEvents);
    link.GetEnableChangedEvent().RemoveListener(&onEnable);
}

TEST_F(CaptureParamLinkTest, EnablingDuringSourceGestureBeginsBeforeTheValue)
{
    source.SetValue(3.0f);
    source.BeginCapture();
    CCaptureParamLink link(&source, &destination);
    CParamRecorder recorder(destination, true);
    // The source is already in a gesture, so the destination's gesture has to open before the
    // push. Otherwise its listeners would see a value change outside any gesture.
    link.Enable(true);
    EXPECT_EQ("begin value=3", recorder.Joined());
    EXPECT_TRUE(destination.IsCaptured());

    source.SetValue(5.0f);
    source.EndCapture();
    EXPECT_EQ("begin value=3 value=5 end", recorder.Joined());
}

TEST_F(CaptureParamLinkTest, DisablingMidGestureEndsTheDestinationGesture)
{
    CCaptureParamLink link(&source, &destination);
    link.Enable(true);
    source.BeginCapture();
    EXPECT_TRUE(destination.IsCaptured());
    link.Enable(false);
    EXPECT_FALSE(destination.IsCaptured());
    // The source's own gesture is left alone.
    EXPECT_TRUE(source.IsCaptured());
}

TEST_F(CaptureParamLinkTest, DisablingAPausedLinkStillEndsItsGesture)
{
    CCaptureParamLink link(&source, &destination);
    link.Enable(true);
    source.BeginCapture();
    link.Pause(true);
    // The paused link does not pass this end on, so the destination is left captured. Disabling
    // must therefore close the gesture even while the link is paused, or nothing would.
    source.EndCapture();
    EXPECT_TRUE(destination.IsCaptured());
    link.Enable(false);
    EXPECT_FALSE(destination.IsCaptured());
}

TEST_F(CaptureParamLinkTest, TriggerOnModifyPushesOnlySourceChanges)
{
    source.SetValue(2.0f);
    CCaptureParamLink link(&source, nullptr);
    // In this mode neither enabling nor changing a setting pushes. The destination stays at 0
    // until the source itself moves to 4, which arrives reversed as 10 - 4 = 6.
    link.SetTriggerOnModify(true);
    link.SetDestination(&destination);
    link.Enable(true);
    EXPECT_EQ(0.0f, destination.GetValue());
    link.SetReverse(true);
    EXPECT_EQ(0.0f, destination.GetValue());

    CParamRecorder recorder(destination, true);
    source.SetValue(4.0f);
    EXPECT_EQ("value=6", recorder.Joined());
}

TEST_F(CaptureParamLinkTest, DiffModeAddsTheMappedChange)
{
    source.SetValue(2.0f);
    destination.SetValue(1.0f);
    CCaptureParamLink link(&source, &destination);
    link.SetDiffMode(true);
    EXPECT_TRUE(link.IsDiffMode());
    // Enabling takes the source's 2 as the starting point and leaves the destination at 1. The
    // move to 5 then adds 3 and gives 4, and the move back to 4 takes 1 away and gives 3.
    link.Enable(true);
    EXPECT_EQ(1.0f, destination.GetValue());
    source.SetValue(5.0f);
    EXPECT_EQ(4.0f, destination.GetValue());
    source.SetValue(4.0f);
    EXPECT_EQ(3.0f, destination.GetValue());
    // Switching it off pushes the mapped value.
    link.SetDiffMode(false);
    EXPECT_EQ(4.0f, destination.GetValue());
}

// One row of the mapping table: the switches, both ranges, the source value and the value that
// must arrive in the destination.
struct SMappingCase
{
    const char* name;
    bool normalized;
    bool reverse;
    float sourceMin, sourceMax, destinationMin, destinationMax;
    float input;
    float expected;
};

TEST_F(CaptureParamLinkTest, MappingTable)
{
    // Normalized rows map by position in the range: 2.5 of 0 to 10 is 0.25, which lands on 100 +
    // 0.25 * 100 = 125, or on 175 when reversed to 0.75. In the plain row, 30 passes through
    // unscaled and is clamped to 10. The empty range 5 to 5 has no width to divide by, so its
    // position counts as 0 and the destination gets its minimum.
    const SMappingCase cases[] = {
        {"plain", false, false, 0, 10, 0, 10, 3, 3},
        {"plain reverse", false, true, 0, 10, 0, 10, 3, 7},
        {"plain clamps in destination", false, false, 0, 100, 0, 10, 30, 10},
        {"normalized", true, false, 0, 10, 100, 200, 2.5f, 125},
        {"normalized reverse", true, true, 0, 10, 100, 200, 2.5f, 175},
        {"normalized empty source range", true, false, 5, 5, 0, 10, 5, 0},
    };
    for (const SMappingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCaptureParam from;
        CCaptureParam to;
        // The ranges are set before the input is written, because a parameter clamps a write to
        // the range it has at that time.
        SetRange(from, c.sourceMin, c.sourceMax);
        SetRange(to, c.destinationMin, c.destinationMax);
        from.SetValue(c.input);
        // Created after both parameters, so it is destroyed first and can still detach from them.
        CCaptureParamLink link(&from, &to);
        link.SetNormalized(c.normalized);
        link.SetReverse(c.reverse);
        link.Enable(true);
        EXPECT_FLOAT_EQ(c.expected, to.GetValue());
    }
}

TEST_F(CaptureParamLinkTest, ResponseCurveAndOwnedFunction)
{
    SetRange(source, 0.0f, 1.0f);
    SetRange(destination, 0.0f, 1.0f);
    source.SetValue(0.5f);
    CCaptureParamLink link(&source, &destination);
    link.Enable(true);
    link.SetResponseCurve(8); // square
    EXPECT_FLOAT_EQ(0.25f, destination.GetValue());
    // Settings push also while disabled.
    link.Enable(false);
    // True hands the function over, so the link becomes responsible for deleting it. The constant
    // ignores its input, so 0.75 arrives whatever the source holds.
    link.SetResponseFunction(new Math::CConstantFunction(0.75f), true);
    EXPECT_FLOAT_EQ(0.75f, destination.GetValue());
    // Null removes the response altogether. The result is the unshaped 0.5, not the 0.25 of the
    // square chosen earlier, so that curve does not come back.
    link.SetResponseFunction(nullptr, false);
    EXPECT_FLOAT_EQ(0.5f, destination.GetValue());
}

TEST_F(CaptureParamLinkTest, PausedLinkIgnoresChangesAndResyncsOnResume)
{
    CCaptureParamLink link(&source, &destination);
    link.Enable(true);
    // A paused link ignores gestures as well as values, unlike the two-way connection, which still
    // repeats gestures.
    link.Pause(true);
    source.BeginCapture();
    source.SetValue(8.0f);
    EXPECT_EQ(0.0f, destination.GetValue());
    EXPECT_FALSE(destination.IsCaptured());
    // Resuming has to catch up on both: it pushes the 8 and opens the gesture, since the source is
    // still captured.
    link.Pause(false);
    EXPECT_EQ(8.0f, destination.GetValue());
    EXPECT_TRUE(destination.IsCaptured());
}

TEST_F(CaptureParamLinkTest, SetSourceMovesTheListeners)
{
    CCaptureParam other;
    SetRange(other, 0.0f, 10.0f);
    other.SetValue(9.0f);
    other.BeginCapture();
    CCaptureParamLink link(&source, &destination);
    link.Enable(true);
    CParamRecorder recorder(destination, true);
    // The new source is in a gesture and the old one was not, so the switch begins a gesture on
    // the destination before it pushes 9.
    link.SetSource(&other);
    EXPECT_EQ("begin value=9", recorder.Joined());
    source.SetValue(1.0f);
    EXPECT_EQ(9.0f, destination.GetValue());
    EXPECT_EQ(0, Testing::ListenersCount(source.GetValueChangedEvent()));

    // Without a source no end can ever arrive, so the gesture opened on the destination must be
    // closed here.
    link.SetSource(nullptr);
    EXPECT_FALSE(destination.IsCaptured());
    EXPECT_EQ(0, Testing::ListenersCount(other.GetValueChangedEvent()));
    EXPECT_EQ(0, Testing::ListenersCount(other.GetBeginCaptureEvent()));
}

TEST_F(CaptureParamLinkTest, NewDestinationTakesOverTheOpenGesture)
{
    CCaptureParam second;
    SetRange(second, 0.0f, 10.0f);
    CCaptureParamLink link(&source, &destination);
    link.Enable(true);
    source.SetValue(5.0f);
    source.BeginCapture();
    ASSERT_TRUE(destination.IsCaptured());

    CParamRecorder recorder(second, true);
    // The gesture moves with the link: it ends on the old destination and begins on the new one,
    // which then receives the 5.
    link.SetDestination(&second);
    EXPECT_FALSE(destination.IsCaptured());
    EXPECT_EQ("begin value=5", recorder.Joined());
    source.EndCapture();
    EXPECT_FALSE(second.IsCaptured());

    // Disconnect ends a gesture held on the destination too.
    source.BeginCapture();
    ASSERT_TRUE(second.IsCaptured());
    // The source's gesture is still open, so no end has come from it. Disconnect itself has to
    // close the one on the destination.
    link.Disconnect();
    EXPECT_FALSE(second.IsCaptured());
    EXPECT_EQ(nullptr, link.GetSource());
    EXPECT_EQ(nullptr, link.GetDestination());
}

TEST_F(CaptureParamLinkTest, DestroyingTheLinkLeavesTheSourceClean)
{
    {
        CCaptureParamLink link(&source, &destination);
        link.Enable(true);
        // The link goes out of scope with the gesture open. Its destructor must end the
        // destination's gesture and remove its listeners, or the source would later notify a
        // destroyed object.
        source.BeginCapture();
    }
    EXPECT_FALSE(destination.IsCaptured());
    EXPECT_EQ(0, Testing::ListenersCount(source.GetValueChangedEvent()));
    EXPECT_EQ(0, Testing::ListenersCount(source.GetEndCaptureEvent()));
}

TEST(CaptureCurveLinkTest, CopiesTheSourceFunction)
{
    CCaptureCurve source;
    CCaptureCurve destination;
    CCaptureCurveLink link(&source, &destination);
    link.Enable(true);
    source.SetValue(Math::CConstantFunction(3.0f));
    EXPECT_EQ(3.0f, destination.GetValue().Evaluate(10.0f));
    // The functions agree in value but not in address: each curve holds its own copy, so neither
    // depends on how long the other lives.
    EXPECT_NE(&source.GetValue(), &destination.GetValue());
}

} // namespace
