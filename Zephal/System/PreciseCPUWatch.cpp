/*
 * Measures spans of time as differences between two readings of the tick clock, and converts
 * between ticks and milliseconds with the clock's numerator and denominator, which each watch
 * reads once when it is made.
 */
#include "Zephal/System/PreciseCPUWatch.h"

#include "Platform/System/Clock.h"

namespace Zephal
{
namespace System
{

CPreciseCPUWatch::CPreciseCPUWatch() : m_Start(0), m_Stop(0), m_Running(false)
{
    const Platform::System::STimebaseInfo info = Platform::System::GetTimebaseInfo();
    // A zero in either part becomes 1, since each conversion divides by one of them.
    m_Numerator = info.numerator != 0 ? info.numerator : 1;
    m_Denominator = info.denominator != 0 ? info.denominator : 1;
}

uint64_t CPreciseCPUWatch::Now()
{
    return Platform::System::GetAbsoluteTime();
}

void CPreciseCPUWatch::Start()
{
    m_Running = true;
    m_Start = Now();
}

void CPreciseCPUWatch::Stop()
{
    m_Stop = Now();
    m_Running = false;
}

void CPreciseCPUWatch::Reset()
{
    m_Start = m_Stop = Now();
    m_Running = false;
}

uint64_t CPreciseCPUWatch::GetElapsedTicks() const
{
    return (m_Running ? Now() : m_Stop) - m_Start;
}

double CPreciseCPUWatch::GetElapsedMilliseconds() const
{
    return TicksToMilliseconds(GetElapsedTicks());
}

double CPreciseCPUWatch::TicksToMilliseconds(uint64_t ticks) const
{
    // One tick lasts numerator/denominator nanoseconds: at 125/3, 24000 ticks are 1000000 ns, or 1
    // ms.
    return static_cast<double>(ticks) * m_Numerator / (1000000.0 * m_Denominator);
}

double CPreciseCPUWatch::MillisecondsToTicks(double ms) const
{
    return ms * 1000000.0 * m_Denominator / m_Numerator;
}

} // namespace System
} // namespace Zephal
