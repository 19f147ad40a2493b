#pragma once
// Monotonic time for the framework's watches, timers and message loops. Ticks are nanoseconds
// (a timebase of 1/1) read from the system's monotonic clock, unless a test has put a clock of
// its own in place, in which case every reader sees that clock's time instead.
//
// Threads: any thread; a test's clock is put in place before other threads read it.

#include <atomic>
#include <cstdint>

namespace Platform
{
namespace System
{

// Ticks * numerator / denominator gives nanoseconds.
struct STimebaseInfo
{
    uint32_t numerator;
    uint32_t denominator;
};

// A source of monotonic ticks (nanoseconds). Implementations may be read from any thread.
class IClock
{
public:
    virtual uint64_t GetTicks() const = 0;
    virtual ~IClock() = default;
};

// The current monotonic time in ticks: the injected clock's when one is set, else the system's.
uint64_t GetAbsoluteTime();

// Always 1/1: a tick is a nanosecond.
STimebaseInfo GetTimebaseInfo();

// Ticks to nanoseconds and back, through the timebase.
uint64_t TicksToNanoseconds(uint64_t ticks);
uint64_t NanosecondsToTicks(uint64_t nanoseconds);

// Puts a clock in place of the system's (null restores the system clock). The clock is not
// owned and must outlive its use; returns the clock that was in place before (null: system).
IClock* SetClock(IClock* clock);

// The system's monotonic clock, whatever clock is injected.
uint64_t GetSystemTicks();

// A clock that moves only when told to. Safe to read on one thread while another moves it.
class CFakeClock : public IClock
{
public:
    explicit CFakeClock(uint64_t start = 0) : m_Ticks(start) {}

    uint64_t GetTicks() const override { return m_Ticks.load(std::memory_order_acquire); }
    void SetTicks(uint64_t ticks) { m_Ticks.store(ticks, std::memory_order_release); }
    void Advance(uint64_t ticks) { m_Ticks.fetch_add(ticks, std::memory_order_acq_rel); }
    void AdvanceMilliseconds(uint64_t ms) { Advance(ms * 1000000ull); }

private:
    std::atomic<uint64_t> m_Ticks;
};

// Injects a clock for the lifetime of the object and puts the previous one back afterwards.
class CScopedClock
{
public:
    explicit CScopedClock(IClock& clock) : m_Previous(SetClock(&clock)) {}
    ~CScopedClock() { SetClock(m_Previous); }
    CScopedClock(const CScopedClock&) = delete;
    CScopedClock& operator=(const CScopedClock&) = delete;

private:
    IClock* m_Previous;
};

} // namespace System
} // namespace Platform
