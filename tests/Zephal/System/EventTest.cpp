/*
 * Checks the deadline arithmetic behind timed waits, then the set and reset rules of both event
 * kinds on a single thread, where a wait of 0 polls and a wait of -1 has no time-out.
 */
#include <gtest/gtest.h>

#include "Zephal/System/Event.h"

using namespace Zephal::System;

TEST(EventDeadline, NormalisesNanosecondsIntoSeconds)
{
    struct Case
    {
        time_t sec;
        long nsec;
        int ms;
        time_t wantSec;
        long wantNsec;
    };
    // Whole seconds go to tv_sec and an overflowing remainder carries one more. From 10 s and
    // 500000000 ns, 1999 ms adds 1 s and 999000000 ns; the sum 1499000000 carries, giving 12 s and
    // 499000000 ns. The last row lands on exactly 1000000000 and must carry too.
    const Case cases[] = {
        {10, 0, 0, 10, 0},
        {10, 0, 1999, 11, 999000000L},
        {10, 500000000L, 1999, 12, 499000000L},
        {10, 999999999L, 1, 11, 999999L},
        {10, 1000000L, 999, 11, 0},
    };
    for (const Case& c : cases)
    {
        timespec now{};
        now.tv_sec = c.sec;
        now.tv_nsec = c.nsec;
        const timespec deadline = Detail::AddMilliseconds(now, c.ms);
        EXPECT_EQ(c.wantSec, deadline.tv_sec) << c.ms;
        EXPECT_EQ(c.wantNsec, deadline.tv_nsec) << c.ms;
    }
}

TEST(Event, SetEventReleasesEveryWaitUntilReset)
{
    CEvent event(true);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(event.Wait(-1));
    }
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.IsSet());
    // A zero time-out has passed at once: the wait ends without the event.
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Wait(0));
}

TEST(WaitableEvent, OneSetReleasesOneWait)
{
    CWaitableEvent event(false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));

    CWaitableEvent initiallySet(true);
    EXPECT_TRUE(initiallySet.Wait(-1));
    EXPECT_FALSE(initiallySet.IsSet());
}
