/*
 * Checks that ticks are nanoseconds, that the system clock does not run backwards, and that an
 * injected clock answers GetAbsoluteTime until its scope ends.
 */
#include "Platform/System/Clock.h"

#include <gtest/gtest.h>

using namespace Platform::System;

TEST(Clock, TimebaseIsNanoseconds)
{
    const STimebaseInfo info = GetTimebaseInfo();
    EXPECT_EQ(1u, info.numerator);
    EXPECT_EQ(1u, info.denominator);
    EXPECT_EQ(1234567u, TicksToNanoseconds(1234567));
    EXPECT_EQ(1234567u, NanosecondsToTicks(1234567));
}

TEST(Clock, SystemTicksNeverGoBack)
{
    const uint64_t first = GetAbsoluteTime();
    const uint64_t second = GetAbsoluteTime();
    EXPECT_GT(first, 0u);
    EXPECT_LE(first, second);
}

TEST(Clock, InjectedClockIsSeenByEveryReaderUntilRemoved)
{
    CFakeClock fake(1000);
    {
        CScopedClock scope(fake);
        EXPECT_EQ(1000u, GetAbsoluteTime());
        fake.Advance(5);
        EXPECT_EQ(1005u, GetAbsoluteTime());
        fake.AdvanceMilliseconds(2);
        // Two milliseconds are 2000000 ticks at one nanosecond each, so 1005 becomes 2001005.
        EXPECT_EQ(2001005u, GetAbsoluteTime());
        fake.SetTicks(7);
        EXPECT_EQ(7u, GetAbsoluteTime());

        CFakeClock inner(42);
        {
            CScopedClock nested(inner);
            EXPECT_EQ(42u, GetAbsoluteTime());
        }
        // The nested scope puts back the clock it found, not the system one, so the outer fake
        // answers with the 7 it was set to.
        EXPECT_EQ(7u, GetAbsoluteTime());
    }
    // Back on the system clock, which runs by itself.
    EXPECT_EQ(nullptr, SetClock(nullptr));
    EXPECT_NE(7u, GetAbsoluteTime());
}
