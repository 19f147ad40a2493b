/*
 * Reads monotonic time through an atomic pointer to a replaceable clock, using the system's when
 * the pointer is null, and converts ticks by the timebase ratio.
 */
#include "Platform/System/Clock.h"

#include <ctime>

namespace Platform
{
namespace System
{
namespace
{
std::atomic<IClock*> g_clock{nullptr};
} // namespace

uint64_t GetSystemTicks()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0;
    // Seconds are widened before the multiplication: 3 s and 5 ns give 3000000005.
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t GetAbsoluteTime()
{
    const IClock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock->GetTicks() : GetSystemTicks();
}

STimebaseInfo GetTimebaseInfo()
{
    return STimebaseInfo{1, 1};
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    const STimebaseInfo info = GetTimebaseInfo();
    return ticks * info.numerator / info.denominator;
}

uint64_t NanosecondsToTicks(uint64_t nanoseconds)
{
    const STimebaseInfo info = GetTimebaseInfo();
    return nanoseconds * info.denominator / info.numerator;
}

IClock* SetClock(IClock* clock)
{
    // Answering the previous clock lets CScopedClock restore it, so scopes can nest.
    return g_clock.exchange(clock, std::memory_order_acq_rel);
}

} // namespace System
} // namespace Platform
