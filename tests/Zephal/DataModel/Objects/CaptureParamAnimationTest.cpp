/*
 * Checks an animation that stands in front of a parameter and turns writes into glides. A write
 * changes the animation's own value at once, while the target follows in steps as the timer ticks.
 * Writes made directly to the target flow the other way and replace the glide. Time comes from a
 * fake clock and a manual timer, so a test decides exactly how far each glide has got. Gestures
 * and the range record are passed between the two as well.
 */
#include "Zephal/DataModel/Objects/CaptureParamAnimation.h"

#include <cmath>
#include <limits>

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

class CaptureParamAnimationTest : public ::testing::Test
{
protected:
    CaptureParamAnimationTest() : scopedClock(clock)
    {
        SetRange(target, 0.0f, 1.0f);
        target.SetValue(0.3f);
    }

    // The clock must move before the tick, because a glide takes its position from the elapsed
    // time. A tick without an advance would find no time passed.
    void Step(int ms = 50)
    {
        clock.AdvanceMilliseconds(ms);
        timer.Tick();
    }

    // Declared before scopedClock, which is constructed from it. Members are built in this order
    // and destroyed in reverse, so the clock outlives its user.
    Platform::System::CFakeClock clock{1000000000ull};
    Platform::System::CScopedClock scopedClock;
    Testing::CManualTimerProvider timer;
    CCaptureParam target;
};

TEST_F(CaptureParamAnimationTest, ConnectTakesTheTargetValueWithoutMovingIt)
{
    CParamRecorder recorder(target);
    CCaptureParamAnimation animation(timer, &target);
    EXPECT_FLOAT_EQ(0.3f, animation.GetValue());
    EXPECT_EQ(1.0f, animation.GetInfo().GetMax());
    Step();
    EXPECT_FLOAT_EQ(0.3f, target.GetValue());
    EXPECT_TRUE(recorder.Events().empty());
    EXPECT_EQ(&target, animation.GetTarget());
}

TEST_F(CaptureParamAnimationTest, WritesGlideTheTarget)
{
    CCaptureParamAnimation animation(timer, &target);
    animation.SetValue(0.8f);
    EXPECT_FLOAT_EQ(0.8f, animation.GetValue());
    EXPECT_FLOAT_EQ(0.3f, target.GetValue());
    Step();
    // One 50 ms step covers a fifth of the way: 0.3 + 0.5 / 5 = 0.4. Four more steps complete the
    // default glide.
    EXPECT_NEAR(0.4f, target.GetValue(), 1e-5f);
    // The glide's own steps do not move the animation.
    EXPECT_FLOAT_EQ(0.8f, animation.GetValue());
    for (int i = 0; i < 4; ++i)
    {
        Step();
    }
    EXPECT_EQ(0.8f, target.GetValue());
}

TEST_F(CaptureParamAnimationTest, OtherWritersMoveTheAnimationWithoutGlide)
{
    CCaptureParamAnimation animation(timer, &target);
    animation.SetValue(0.8f);
    Step();
    // A direct write cancels the glide. If it were still running, the next two steps would pull
    // the target back towards 0.8.
    target.SetValue(0.1f);
    EXPECT_FLOAT_EQ(0.1f, animation.GetValue());
    Step();
    Step();
    EXPECT_FLOAT_EQ(0.1f, target.GetValue());
}

TEST_F(CaptureParamAnimationTest, ClampsToTheRecord)
{
    CCaptureParamAnimation animation(timer, &target);
    animation.SetValue(5.0f);
    EXPECT_EQ(1.0f, animation.GetValue());
    // NaN fails every ordered comparison, so a plain minimum and maximum test could let it
    // through. Here it ends up as 0.
    animation.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.0f, animation.GetValue());
    // The record follows the target's.
    target.GetInfo().SetMax(2.0f);
    EXPECT_EQ(2.0f, animation.GetInfo().GetMax());
}

TEST_F(CaptureParamAnimationTest, DisabledWritesAreImmediate)
{
    CCaptureParamAnimation animation(timer, &target);
    animation.Enable(false);
    // The duration is accepted while disabled but has no effect on the immediate write below. It
    // applies once gliding is enabled again.
    animation.SetDuration(1000);
    EXPECT_EQ(1000, animation.GetDuration());
    animation.SetValue(0.9f);
    EXPECT_EQ(0.9f, target.GetValue());

    animation.Enable(true);
    animation.SetValue(0.4f);
    Step(500);
    // Half of the 1000 ms has passed, so the target is halfway from 0.9 to 0.4, which is 0.65.
    EXPECT_NEAR(0.65f, target.GetValue(), 1e-5f);
    Step(500);
    EXPECT_EQ(0.4f, target.GetValue());
}

TEST_F(CaptureParamAnimationTest, GestureReachesTheTargetAfterTheGlide)
{
    CCaptureParamAnimation animation(timer, &target);
    CParamRecorder recorder(target);
    animation.BeginCapture();
    animation.SetValue(0.5f);
    // The end arrives before the glide has moved at all. It is held back until the target reaches
    // 0.5, so that every step of the glide falls inside the gesture.
    animation.EndCapture();
    EXPECT_TRUE(target.IsCaptured());
    for (int i = 0; i < 5; ++i)
    {
        Step();
    }
    EXPECT_FALSE(target.IsCaptured());
    EXPECT_EQ("begin", recorder.Events().front());
    EXPECT_EQ("end", recorder.Events().back());
}

TEST_F(CaptureParamAnimationTest, DisconnectLeavesTheTargetAlone)
{
    CCaptureParamAnimation animation(timer, &target);
    animation.SetValue(0.9f);
    Step();
    const float reached = target.GetValue();
    // The glide is at about 0.42 here. Disconnecting drops the rest of it, so the later step
    // leaves the target at the 0.2 written directly, while the animation keeps its own 0.9.
    animation.Disconnect();
    EXPECT_EQ(nullptr, animation.GetTarget());
    target.SetValue(0.2f);
    EXPECT_FLOAT_EQ(0.9f, animation.GetValue());
    Step();
    EXPECT_FLOAT_EQ(0.2f, target.GetValue());
    EXPECT_NE(reached, target.GetValue());
    EXPECT_EQ(0, Testing::ListenersCount(target.GetValueChangedEvent()));
    EXPECT_EQ(0, Testing::ListenersCount(target.GetInfo().GetChangedEvent()));
}

} // namespace
