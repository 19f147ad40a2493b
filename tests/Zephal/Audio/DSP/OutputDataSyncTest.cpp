/*
 * Checks the clock that decides when output data is due, and the mux that presents the clocks of
 * two filters as one. The clock derives a period in samples from the sample rate and the refresh
 * rate, AddSamples advances a counter, and IsDue compares the two until Restart begins the next
 * period. The mux looks at its filters' clocks on each call, so changes made directly on a clock
 * show through it.
 */
#include "Zephal/Audio/DSP/OutputDataSync.h"

#include "Zephal/Audio/DSP/TestFilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace Zephal::Audio::DSP;
using ZephalTests::CTestFilter;

TEST(OutputDataSyncTest, PeriodIsSampleRateOverRefreshRate)
{
    struct Case
    {
        double rate, sampleRate;
        int period;
    };
    // For example 44100 / 50 = 882 samples between two refreshes.
    const Case cases[] = {{50, 44100, 882}, {30, 48000, 1600}, {7, 44100, 6300}};
    for (const Case& c : cases)
    {
        COutputDataSync clock;
        clock.SetRefreshRate(c.rate);
        clock.SetSampleRate(c.sampleRate);
        EXPECT_EQ(c.period, clock.GetPeriod());
        EXPECT_EQ(c.rate, clock.GetRefreshRate());
    }
}

TEST(OutputDataSyncTest, DueAfterSampleRateAndAfterEnoughBlocks)
{
    COutputDataSync clock;
    EXPECT_TRUE(clock.IsDue()); // nothing set yet: period 0
    clock.SetRefreshRate(50);
    EXPECT_EQ(0, clock.GetPeriod()); // no sample rate yet
    clock.SetSampleRate(44100);
    // A new sample rate makes the clock due at once; only Restart begins the wait for a full
    // period.
    EXPECT_TRUE(clock.IsDue());
    clock.Restart();
    EXPECT_FALSE(clock.IsDue());
    clock.AddSamples(512);
    EXPECT_FALSE(clock.IsDue());
    // The counter goes from 512, below 882, to 1024, which reaches the period.
    clock.AddSamples(512);
    EXPECT_TRUE(clock.IsDue());

    // A new rate does not restart the period.
    clock.Restart();
    clock.AddSamples(500);
    clock.SetRefreshRate(100);
    // The 500 samples counted so far were short of 882 but exceed the new period of 441, so the
    // clock becomes due without further samples.
    EXPECT_EQ(441, clock.GetPeriod());
    EXPECT_TRUE(clock.IsDue());
}

TEST(OutputDataSyncTest, RefreshRatesAreNotLimited)
{
    // Any rate is stored as given; only the period is held to the int range. A NaN rate is
    // ignored (the clock keeps its 50 per second).
    struct Case
    {
        double given, stored;
        int period;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The quotient is cut, not rounded: 44100 / 5000 = 8.82 gives 8. A rate of 0 gives period 0
    // instead of a division by zero, and a negative rate gives a negative period.
    const Case cases[] = {
        {nan, 50, 882},
        {0, 0, 0},
        {-3, -3, -14700},
        {0.5, 0.5, 88200},
        {1e9, 1e9, 0},
        {inf, inf, 0},
        {-inf, -inf, 0},
        {1000, 1000, 44},
        {5000, 5000, 8},
        {1e-300, 1e-300, INT_MAX},
        {-1e-300, -1e-300, INT_MIN},
    };
    for (const Case& c : cases)
    {
        COutputDataSync clock;
        clock.SetRefreshRate(50);
        clock.SetSampleRate(44100);
        clock.SetRefreshRate(c.given);
        EXPECT_EQ(c.stored, clock.GetRefreshRate()) << c.given;
        EXPECT_EQ(c.period, clock.GetPeriod()) << c.given;
    }

    // Rate 0 makes every check due, also straight after a restart.
    COutputDataSync clock;
    clock.SetSampleRate(44100);
    clock.SetRefreshRate(0);
    for (int block = 0; block < 3; ++block)
    {
        clock.Restart();
        EXPECT_TRUE(clock.IsDue()) << block;
        clock.AddSamples(64);
    }
}

TEST(OutputDataSyncTest, OddSampleRatesAndLongCountsStayInRange)
{
    COutputDataSync clock;
    clock.SetRefreshRate(1);
    clock.SetSampleRate(1e300);
    EXPECT_EQ(INT_MAX, clock.GetPeriod());
    clock.SetSampleRate(std::nan(""));
    EXPECT_EQ(0, clock.GetPeriod());
    clock.SetSampleRate(-44100);
    EXPECT_EQ(0, clock.GetPeriod());

    clock.SetSampleRate(44100);
    // The sum of these two calls would overflow an int, so the counter stops at INT_MAX.
    clock.AddSamples(INT_MAX);
    clock.AddSamples(INT_MAX);
    EXPECT_EQ(INT_MAX, clock.GetCounter());
    clock.Restart();
    // A negative count does not take the counter below 0.
    clock.AddSamples(-10);
    EXPECT_EQ(0, clock.GetCounter());
}

TEST(OutputDataSyncTest, MuxJoinsTheClocksThatExist)
{
    CTestFilter plainA(1, 0), plainB(1, 0);
    // With no clock on either side the mux reports no sync and is not due, and the setters below
    // are accepted without effect.
    COutputDataSyncMux none(&plainA, &plainB);
    EXPECT_EQ(nullptr, none.GetSyncIfAny());
    EXPECT_FALSE(none.IsDue());
    EXPECT_EQ(0.0, none.GetRefreshRate());
    none.Restart();
    none.SetRefreshRate(10);

    CTestFilter clocked(1, 0, 0, true);
    COutputDataSyncMux second(&plainA, &clocked);
    // One clock is enough for the mux to offer itself as the sync.
    EXPECT_EQ(&second, second.GetSyncIfAny());
    second.SetRefreshRate(50);
    clocked.clock.SetSampleRate(44100);
    EXPECT_EQ(50.0, second.GetRefreshRate());
    EXPECT_TRUE(second.IsDue());
    second.Restart();
    EXPECT_FALSE(second.IsDue());
    clocked.clock.AddSamples(882);
    EXPECT_TRUE(second.IsDue());

    CTestFilter clocked2(1, 0, 0, true);
    // This clock has no sample rate, so its period stays 0 and it is due on its own.
    clocked2.clock.SetRefreshRate(70);
    COutputDataSyncMux both(&clocked2, &clocked);
    EXPECT_EQ(70.0, both.GetRefreshRate());
    EXPECT_TRUE(both.IsDue()); // the second is due, the first (period 0) too
    both.Restart();
    // Restart through the mux also cleared the 882 samples counted on the second filter's clock.
    EXPECT_EQ(0, clocked.clock.GetCounter());
}
