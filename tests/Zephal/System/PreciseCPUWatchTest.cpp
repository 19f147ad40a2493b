/*
 * Runs the stopwatch on a fake clock with 1000000 ticks to the millisecond, so elapsed times are
 * exact and nothing has to sleep.
 */
#include <gtest/gtest.h>

#include "Platform/System/Clock.h"
#include "Zephal/System/PreciseCPUWatch.h"

using namespace Zephal::System;

TEST(PreciseCPUWatch, MeasuresOnTheInjectedClock)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);

    CPreciseCPUWatch watch;
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(0u, watch.GetElapsedTicks());
    watch.Start();
    clock.AdvanceMilliseconds(5);
    EXPECT_EQ(5000000u, watch.GetElapsedTicks());
    EXPECT_DOUBLE_EQ(5.0, watch.GetElapsedMilliseconds());
    watch.Stop();
    // Time after Stop does not count: the reading stays at 5, not 12.
    clock.AdvanceMilliseconds(7);
    EXPECT_DOUBLE_EQ(5.0, watch.GetElapsedMilliseconds());
    watch.Reset();
    clock.AdvanceMilliseconds(3);
    // Reset leaves the watch stopped at zero, so the 3 ms are not measured.
    EXPECT_EQ(0u, watch.GetElapsedTicks());
    EXPECT_FALSE(watch.IsRunning());
}

TEST(PreciseCPUWatch, ConvertsBetweenTicksAndMilliseconds)
{
    CPreciseCPUWatch watch;
    EXPECT_DOUBLE_EQ(1.5, watch.TicksToMilliseconds(1500000));
    EXPECT_DOUBLE_EQ(20000000.0, watch.MillisecondsToTicks(20));
}
