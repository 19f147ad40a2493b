#pragma once
// A stopwatch on the monotonic tick clock of Platform/System (which tests may replace with a
// fake clock).
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include <cstdint>

namespace Zephal
{
namespace System
{

class CPreciseCPUWatch
{
public:
    CPreciseCPUWatch();
    virtual ~CPreciseCPUWatch() {}

    // Starts (or restarts) the watch: running, start = now.
    void Start();
    // Stops the watch: stop = now; the elapsed time stays as it was at this moment.
    void Stop();
    // Stopped with start = stop = now: shows 0 until it is started again.
    void Reset();
    bool IsRunning() const { return m_Running; }

    // now - start while running, stop - start otherwise.
    uint64_t GetElapsedTicks() const;
    double GetElapsedMilliseconds() const;

    double TicksToMilliseconds(uint64_t ticks) const;
    double MillisecondsToTicks(double ms) const;

    // The clock's current time in ticks.
    static uint64_t Now();

private:
    uint64_t m_Start;
    uint64_t m_Stop;
    bool m_Running;
    uint32_t m_Numerator;
    uint32_t m_Denominator;
};

} // namespace System
} // namespace Zephal
