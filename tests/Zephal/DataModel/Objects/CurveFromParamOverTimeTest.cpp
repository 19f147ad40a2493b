/*
 * Checks a curve that records a parameter over time. A periodic timer samples the parameter into a
 * bounded history, and the curve is then evaluated at times in seconds relative to now, from minus
 * the duration up to 0. The history's capacity follows from duration and refresh period. A fake
 * clock and a manual timer drive everything, so the two have to move together. Pausing or removing
 * the source stops the sampling, and destroying the curve removes its timer.
 */
#include "Zephal/DataModel/Objects/CurveFromParamOverTime.h"

#include <gtest/gtest.h>

#include <limits>

#include "Platform/System/Clock.h"
#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
namespace
{
class CurveFromParamOverTimeTest : public ::testing::Test
{
protected:
    CurveFromParamOverTimeTest() : scopedClock(clock)
    {
        param.GetInfo().SetMin(-10.0f);
        param.GetInfo().SetMax(10.0f);
        param.GetInfo().SetDefault(4.0f);
        param.GetInfo().SetName("gain");
        param.GetInfo().SetUnit("dB");
    }

    // Moves the clock on and runs the timers that are due.
    void Step(int ms)
    {
        // The clock moves first, so that a sample taken by the timer is stamped with the new time.
        clock.AdvanceMilliseconds(static_cast<uint64_t>(ms));
        timer.Advance(ms);
    }

    Platform::System::CFakeClock clock{1000000000ull};
    // Declared after the clock it refers to, so it is built later and released earlier.
    Platform::System::CScopedClock scopedClock;
    Testing::CManualTimerProvider timer;
    CCaptureParam param;
};
} // namespace

TEST_F(CurveFromParamOverTimeTest, SizesItsHistoryFromDurationAndPeriod)
{
    // The capacity is the number of periods in the duration, rounded up to a power of two: 200
    // becomes 256.
    CCurveFromParamOverTime curve(&param, timer);
    EXPECT_EQ(curve.GetRefreshTime(), 50);
    EXPECT_EQ(timer.GetTimersCount(), 1);
    EXPECT_EQ(timer.GetLastAddedPeriod(), 50);
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 256); // 10000 / 50 = 200

    curve.SetDuration(5000);
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 128); // 100 samples
    EXPECT_EQ(curve.GetHistory().GetDuration(), 5.0f);
    const IConstParamInfo& x = curve.GetInfo().GetXInfo();
    EXPECT_STREQ(x.GetName(), "time");
    EXPECT_STREQ(x.GetUnit(), "s");
    EXPECT_EQ(x.GetType(), 2);
    EXPECT_EQ(x.GetMin(), -5.0f);
    EXPECT_EQ(x.GetMax(), 0.0f);
    EXPECT_EQ(x.GetDefault(), 0.0f);

    // A new period replaces the timer instead of adding one, hence still one timer but a period of
    // 20.
    curve.SetRefreshTime(20); // 250 samples
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 256);
    EXPECT_EQ(timer.GetTimersCount(), 1);
    EXPECT_EQ(timer.GetLastAddedPeriod(), 20);

    // A period of 0 is raised to 1 ms, which also avoids a division by zero. 5000 / 1 = 5000
    // samples round up to 8192.
    curve.SetRefreshTime(0);
    EXPECT_EQ(curve.GetRefreshTime(), 1);
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 8192);

    // Spans and periods from skins cannot ask for more than the stored-items limit.
    curve.SetDuration(std::numeric_limits<int>::max());
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 65536);
    // The duration is brought back first, so the next two capacities come from 5000 ms and not
    // from the huge span.
    curve.SetDuration(5000);
    curve.SetRefreshTime(7000); // less than one sample
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 1);
    // The fraction is dropped before rounding up: 2.5 becomes 2, already a power of two.
    curve.SetRefreshTime(2000); // two and a half samples
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 2);
    // A negative span still leaves room for one sample.
    curve.SetDuration(-100);
    EXPECT_EQ(curve.GetHistory().GetCapacity(), 1);
}

TEST_F(CurveFromParamOverTimeTest, SamplesTheParameterOnEveryTick)
{
    CCurveFromParamOverTime curve(&param, timer);
    curve.SetDuration(5000);
    EXPECT_EQ(curve.GetInfo().GetYInfo().GetMin(), -10.0f);
    EXPECT_STREQ(curve.GetInfo().GetYInfo().GetName(), "gain");
    EXPECT_EQ(curve.GetValue().Evaluate(0.0f), 4.0f); // the default before any sample

    int changes = 0;
    Testing::CFunctionCommand onChange([&] { ++changes; });
    curve.GetValueChangedEvent().AddListener(onChange);
    param.SetValue(1.0f);
    Step(50);
    param.SetValue(3.0f);
    Step(50);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(curve.GetHistory().GetPointsCount(), 2);
    EXPECT_FLOAT_EQ(curve.GetValue().Evaluate(0.0f), 3.0f);
    // The samples are 1 at -0.05 s and 3 at 0 s, so halfway between them linear interpolation
    // gives 2.
    EXPECT_FLOAT_EQ(curve.GetValue().Evaluate(-0.025f), 2.0f);
    // At the age of the oldest sample the curve already gives the parameter's default of 4, not
    // the sampled 1.
    EXPECT_EQ(curve.GetValue().Evaluate(-0.05f), 4.0f);

    // With the two earlier ticks this makes 202 samples, more than the capacity of 128, so the
    // count must stop there.
    for (int i = 0; i < 200; ++i)
        Step(50);
    EXPECT_EQ(curve.GetHistory().GetPointsCount(), 128);
    EXPECT_FALSE(curve.IsCaptured());
    curve.GetValueChangedEvent().RemoveListener(&onChange);
}

TEST_F(CurveFromParamOverTimeTest, PausedCurveAddsNothingAndResumesWithRealTime)
{
    CCurveFromParamOverTime curve(&param, timer);
    curve.SetDuration(5000);
    int changes = 0;
    Testing::CFunctionCommand onChange([&] { ++changes; });
    curve.GetValueChangedEvent().AddListener(onChange);

    param.SetValue(2.0f);
    Step(50);
    // Pausing keeps the one sample already taken; the ticks that follow add no point and raise no
    // event.
    curve.SetPaused(true);
    EXPECT_TRUE(curve.IsPaused());
    Step(500);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(curve.GetHistory().GetPointsCount(), 1);

    curve.SetPaused(false);
    param.SetValue(8.0f);
    // This sample of 8 comes 50 + 500 = 550 ms after the sample of 2, because the paused time
    // still counts. Halfway, at -0.275 s, the curve gives (2 + 8) / 2 = 5.
    Step(50);
    EXPECT_EQ(changes, 2);
    // The gap of 550 ms shows as one interpolated stretch.
    EXPECT_FLOAT_EQ(curve.GetValue().Evaluate(-0.275f), 5.0f);
    curve.GetValueChangedEvent().RemoveListener(&onChange);
}

TEST_F(CurveFromParamOverTimeTest, DisconnectStopsSamplingAndDestructionStopsTheTimer)
{
    {
        CCurveFromParamOverTime curve(&param, timer);
        int changes = 0;
        Testing::CFunctionCommand onChange([&] { ++changes; });
        curve.GetValueChangedEvent().AddListener(onChange);
        curve.Disconnect();
        EXPECT_EQ(curve.GetSource(), nullptr);
        Step(200);
        EXPECT_EQ(changes, 0);
        // With no source there is no parameter default to use, so the empty curve gives 0 and not
        // 4.
        EXPECT_EQ(curve.GetValue().Evaluate(-1.0f), 0.0f);

        // Setting a source again is enough to resume sampling on the next tick.
        curve.SetSource(&param);
        Step(50);
        EXPECT_EQ(changes, 1);
        curve.GetValueChangedEvent().RemoveListener(&onChange);
    }
    // A timer left behind would call into a destroyed curve.
    EXPECT_EQ(timer.GetTimersCount(), 0);

    // A curve built without a source accepts ticks but stores no points.
    CCurveFromParamOverTime unbound(nullptr, timer);
    Step(100);
    EXPECT_EQ(unbound.GetHistory().GetPointsCount(), 0);
}

// Converting a double that does not fit an int is undefined in C++, so the limits have to be
// applied while the value is still a double. NaN and negative values give 0, fractions are cut
// off, and values above the limit, infinity included, give the limit. There is no rounding to a
// power of two at this stage.
TEST(HistoryCapacity, IsBoundedBeforeConversion)
{
    EXPECT_EQ(HistoryCapacity(100.0, 65536), 100);
    EXPECT_EQ(HistoryCapacity(99.9, 65536), 99);
    EXPECT_EQ(HistoryCapacity(-3.0, 65536), 0);
    EXPECT_EQ(HistoryCapacity(std::numeric_limits<double>::quiet_NaN(), 65536), 0);
    EXPECT_EQ(HistoryCapacity(std::numeric_limits<double>::infinity(), 4096), 4096);
    EXPECT_EQ(HistoryCapacity(1e300, 4096), 4096);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
