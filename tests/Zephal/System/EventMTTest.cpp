/*
 * Checks both event kinds with real threads and clock time. CWaitableEvent is used up by the wait
 * it releases, while CEvent stays set for later waits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Zephal/System/Event.h"

using namespace Zephal::System;

namespace
{
double ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}
} // namespace

TEST(WaitableEventMT, AfterSetTheFirstWaitReturnsAtOnceAndTheSecondTimesOut)
{
    CWaitableEvent event(false);
    event.Set();

    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.Wait(50));
    // The limit lies below the 50 ms time-out, so a wait that ran its full time cannot pass.
    EXPECT_LT(ElapsedMs(start), 45.0);

    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(50));
    const double elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 49.0);
    EXPECT_LT(elapsed, 2000.0);
}

TEST(WaitableEventMT, SetFromAnotherThreadWakesOneWaitAndClearsTheEvent)
{
    CWaitableEvent event(false);
    bool woken = false;
    std::thread waiter([&]() { woken = event.Wait(-1); });
    // May run before the waiter has begun to wait; the event stays set until a wait takes it, so
    // the order does not matter.
    event.Set();
    waiter.join();
    EXPECT_TRUE(woken);
    EXPECT_FALSE(event.IsSet());
}

TEST(EventMT, SetReleasesEveryWaiter)
{
    CEvent event(false);
    std::atomic<int> released{0};
    std::thread first([&]() { released += event.Wait(-1) ? 1 : 0; });
    std::thread second([&]() { released += event.Wait(-1) ? 1 : 0; });
    event.Set();
    first.join();
    second.join();
    EXPECT_EQ(2, released.load());
    EXPECT_TRUE(event.IsSet());
}

TEST(EventMT, SetEventReturnsAtOnceEveryTime)
{
    CEvent event(true);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(event.Wait(50));
    }
    // The five waits share one limit of 45 ms, so not even one may use up its time-out.
    EXPECT_LT(ElapsedMs(start), 45.0);
}
