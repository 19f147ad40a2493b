/*
 * Checks a link that moves a destination parameter gradually towards the value of its source. A
 * source change sets a target and a start value; each timer tick then reads the clock and writes
 * an interpolated value, until the duration is used up and the target itself is written. Time
 * comes from a fake clock and a timer run by hand, so each step is exact and nothing waits. A
 * gesture on the source is passed on to the destination and held there until the glide is over.
 */
#include "Zephal/DataModel/Objects/CaptureParamTimeLink.h"

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Platform/System/Clock.h"
#include "Support/ManualTimerProvider.h"

using namespace Zephal;
using namespace Zephal::DataModel::Objects;
using Zephal::Testing::CParamRecorder;
using Zephal::Testing::SetRange;

namespace
{

class CaptureParamTimeLinkTest : public ::testing::Test
{
protected:
    // The scoped clock is built on the fake one, so the fake clock has to be declared first:
    // members are initialised in declaration order and destroyed in reverse. A new parameter has
    // the range 0..0 and would clamp each write to 0, hence the ranges set here.
    CaptureParamTimeLinkTest() : scopedClock(clock)
    {
        SetRange(source, 0.0f, 1.0f);
        SetRange(destination, 0.0f, 1.0f);
    }

    // Moves the clock on by one refresh period, then runs the timers.
    void Step(int ms = 50)
    {
        // The clock has to move before the tick. The other way round, the link would compute its
        // value from the old time and lag one step behind.
        clock.AdvanceMilliseconds(ms);
        timer.Tick();
    }

    Platform::System::CFakeClock clock{1000000000ull};
    Platform::System::CScopedClock scopedClock;
    Testing::CManualTimerProvider timer;
    CCaptureParam source;
    CCaptureParam destination;
};

TEST_F(CaptureParamTimeLinkTest, RegistersItsTickForItsLifetime)
{
    {
        CCaptureParamTimeLink link(timer, &source, &destination);
        EXPECT_EQ(1, timer.GetTimersCount());
        EXPECT_EQ(50, timer.GetLastAddedPeriod());
        EXPECT_EQ(50, link.GetRefreshTime());
        // A new period replaces the timer registration: 20 is the last period added, yet the count
        // stays at 1.
        link.SetRefreshTime(20);
        EXPECT_EQ(20, timer.GetLastAddedPeriod());
        EXPECT_EQ(1, timer.GetTimersCount());
        // A period of 0 is raised to 1, the smallest one accepted here.
        link.SetRefreshTime(0);
        EXPECT_EQ(1, link.GetRefreshTime());
    }
    EXPECT_EQ(0, timer.GetTimersCount());
}

TEST_F(CaptureParamTimeLinkTest, GlidesAboutAFifthPerTickAndEndsExactly)
{
    CCaptureParamTimeLink link(timer, &source, &destination);
    link.Enable(true);
    source.SetValue(1.0f);
    EXPECT_EQ(0.0f, destination.GetValue());
    // With the default duration, five ticks of 50 ms make up a whole glide of 250 ms, so each tick
    // adds a fifth. These four values are compared with a tolerance, the final one exactly.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (float value : expected)
    {
        Step();
        EXPECT_NEAR(value, destination.GetValue(), 1e-5f);
        EXPECT_TRUE(link.IsAnimating());
    }
    Step();
    EXPECT_EQ(1.0f, destination.GetValue());
    EXPECT_FALSE(link.IsAnimating());
}

TEST_F(CaptureParamTimeLinkTest, LastStepLandsExactlyOnAnyTarget)
{
    destination.SetValue(0.3f);
    CCaptureParamTimeLink link(timer, &source, &destination);
    link.SetTriggerOnModify(true);
    link.Enable(true);
    source.SetValue(0.7f);
    // Four steps of 60 ms reach 240 ms, just short of the end, and the fifth goes past it to 300
    // ms. The result must be exactly 0.7, which adding a rounded difference to 0.3 might miss.
    for (int i = 0; i < 5; ++i)
    {
        Step(60);
    }
    EXPECT_EQ(0.7f, destination.GetValue());
}

TEST_F(CaptureParamTimeLinkTest, ZeroDurationIsImmediate)
{
    CCaptureParamTimeLink link(timer, &source, &destination);
    // With no duration the destination is written inside the source's SetValue, without a tick.
    link.SetDuration(0);
    link.Enable(true);
    source.SetValue(0.6f);
    EXPECT_EQ(0.6f, destination.GetValue());
    EXPECT_FALSE(link.IsAnimating());
}

TEST_F(CaptureParamTimeLinkTest, TargetOutsideTheRangeGlidesToTheBound)
{
    // The source may go up to 10 but the destination ends at 1, so a source value of 5 gives the
    // target 1.
    SetRange(source, 0.0f, 10.0f);
    CCaptureParamTimeLink link(timer, &source, &destination);
    link.SetDuration(0);
    link.Enable(true);
    source.SetValue(5.0f);
    EXPECT_EQ(1.0f, link.GetTargetValue());
    EXPECT_EQ(1.0f, destination.GetValue());
}

TEST_F(CaptureParamTimeLinkTest, EqualValueStartsNoGlide)
{
    CCaptureParamTimeLink link(timer, &source, &destination);
    link.Enable(true);
    EXPECT_FALSE(link.IsAnimating());
}

TEST_F(CaptureParamTimeLinkTest, GestureEndsAfterTheLastGlideValue)
{
    CCaptureParamTimeLink link(timer, &source, &destination);
    link.Enable(true);
    CParamRecorder recorder(destination);
    source.BeginCapture();
    source.SetValue(1.0f);
    // The source gesture is over before the first tick, but the destination stays captured. The
    // fifth tick writes the last value and then ends the gesture, so a listener gets every glide
    // value inside it.
    source.EndCapture();
    EXPECT_TRUE(destination.IsCaptured());
    for (int i = 0; i < 5; ++i)
    {
        Step();
    }
    EXPECT_FALSE(destination.IsCaptured());
    EXPECT_EQ("begin value value value value value end", recorder.Joined());
}

TEST_F(CaptureParamTimeLinkTest, GestureWithoutChangeEndsAtOnce)
{
    CCaptureParamTimeLink link(timer, &source, &destination);
    link.Enable(true);
    source.BeginCapture();
    EXPECT_TRUE(destination.IsCaptured());
    source.EndCapture();
    EXPECT_FALSE(destination.IsCaptured());
}

TEST_F(CaptureParamTimeLinkTest, ChangeDuringAGlideRestartsFromTheCurrentValue)
{
    CCaptureParamTimeLink link(timer, &source, &destination);
    link.Enable(true);
    source.SetValue(1.0f);
    Step();
    Step();
    const float reached = destination.GetValue();
    // Two ticks have brought the destination to about 0.4. The new glide starts there and takes
    // the full 250 ms again: after 125 ms it is at about 0.2, after another 125 ms at 0.
    source.SetValue(0.0f);
    EXPECT_EQ(reached, link.GetStartValue());
    Step(125);
    EXPECT_NEAR(reached / 2, destination.GetValue(), 1e-5f);
    Step(125);
    EXPECT_EQ(0.0f, destination.GetValue());
}

TEST_F(CaptureParamTimeLinkTest, DestroyingMidGlideEndsTheGesture)
{
    {
        CCaptureParamTimeLink link(timer, &source, &destination);
        link.Enable(true);
        source.BeginCapture();
        source.SetValue(1.0f);
        source.EndCapture();
        // One tick of five has run, so the link is destroyed in mid-glide with the destination
        // still captured. Its destructor has to end that gesture, or the destination would stay
        // captured for good, and to take its listener off the source.
        Step();
        EXPECT_TRUE(destination.IsCaptured());
    }
    EXPECT_FALSE(destination.IsCaptured());
    EXPECT_EQ(0, Testing::ListenersCount(source.GetValueChangedEvent()));
}

} // namespace
