/*
 * Checks a recursive lock from two sides: how many unlocks free it for another thread, and whether
 * a scoped lock protects a shared counter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/Event.h"

using namespace Zephal;
using namespace Zephal::System;

TEST(CriticalSectionMT, RecursiveHoldIsReleasedOnlyByTheLastUnlock)
{
    CCriticalSection section;
    CEvent takenTwice(false);
    CEvent releasedOnce(false);
    CEvent checkedOnce(false);
    CEvent releasedTwice(false);
    std::atomic<bool> freeAfterFirst{true};
    std::atomic<bool> freeAfterSecond{false};

    std::thread holder(
        [&]()
        {
            section.Lock();
            section.Lock();
            takenTwice.Set();
            section.Unlock();
            releasedOnce.Set();
            // Keeps the holder at one remaining hold until the main thread has tried the lock.
            checkedOnce.Wait(-1);
            section.Unlock();
            releasedTwice.Set();
        });

    takenTwice.Wait(-1);
    releasedOnce.Wait(-1);
    // Tried from the main thread because the holder, as owner, could lock again at any time and
    // would prove nothing.
    freeAfterFirst = section.TryLock();
    checkedOnce.Set();
    releasedTwice.Wait(-1);
    freeAfterSecond = section.TryLock();
    if (freeAfterSecond)
    {
        section.Unlock();
    }
    holder.join();
    EXPECT_FALSE(freeAfterFirst);
    EXPECT_TRUE(freeAfterSecond);
}

TEST(CriticalSectionMT, AutoLockSerialisesACounter)
{
    CCriticalSection section;
    int counter = 0;
    auto work = [&]()
    {
        for (int i = 0; i < 10000; ++i)
        {
            Core::CAutoLock lock(section);
            // A plain int, so the lock alone prevents lost increments: 2 threads times 10000 gives
            // exactly 20000.
            ++counter;
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(20000, counter);
}
