/*
 * Decides when a filter's outputs are to be refreshed, by comparing a running sample count with a
 * period derived from two rates. Setting either rate stores it first and then recomputes the
 * period, AddSamples raises the counter, and Restart puts it back to 0. The mux has no counter of
 * its own and forwards to the clocks of its two filters.
 */
#include "Zephal/Audio/DSP/OutputDataSync.h"

#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Core/IntConversion.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

COutputDataSync::COutputDataSync()
    : m_Counter(0), m_Period(0), m_RefreshRate(0.0), m_SampleRate(0.0)
{
}

void COutputDataSync::UpdatePeriod()
{
    // A sample rate that is not a positive finite number gives no period (every check due).
    // Otherwise the period is sample rate / refresh rate truncated, held to the int range
    // (a tiny rate would overflow it; an infinite one gives 0).
    const double sampleRate = m_SampleRate.load(std::memory_order_acquire);
    const double refreshRate = m_RefreshRate.load(std::memory_order_acquire);
    int period = 0;
    if (refreshRate != 0.0 && sampleRate > 0.0 && std::isfinite(sampleRate))
    {
        // 48000 Hz at 30 refreshes per second gives 1600 samples; with blocks of 512 the clock is
        // due after the fourth block, at 2048. A negative refresh rate gives a period of 0 or
        // less, which is due even right after a restart.
        period = Core::TruncateToInt(sampleRate / refreshRate);
    }
    m_Period.store(period, std::memory_order_release);
}

void COutputDataSync::SetRefreshRate(double rate)
{
    // NaN compares unequal to 0, so it would get past the test in UpdatePeriod and into the
    // division.
    if (std::isnan(rate))
        return;
    m_RefreshRate.store(rate, std::memory_order_release);
    UpdatePeriod();
}

void COutputDataSync::SetSampleRate(double sampleRate)
{
    m_SampleRate.store(sampleRate, std::memory_order_release);
    UpdatePeriod();
    // Must follow UpdatePeriod: a counter equal to the new period satisfies IsDue at once.
    m_Counter.store(m_Period.load(std::memory_order_acquire), std::memory_order_release);
}

void COutputDataSync::AddSamples(int n)
{
    if (n <= 0)
        return;
    int counter = m_Counter.load(std::memory_order_acquire);
    int next;
    // Testing against INT_MAX - n avoids the overflow that counter + n could cause. A failed
    // exchange reloads counter, so the sum is redone from the current value and a Restart in
    // between is not lost.
    do
        next = counter > INT_MAX - n ? INT_MAX : counter + n;
    while (!m_Counter.compare_exchange_weak(counter, next, std::memory_order_acq_rel,
                                            std::memory_order_acquire));
}

// ---------------------------------------------------------------------------------------------
COutputDataSyncMux::COutputDataSyncMux(IFilter* first, IFilter* second)
    : m_First(first), m_Second(second)
{
}

namespace
{
IOutputDataSync* SyncOf(IFilter* filter)
{
    return filter != nullptr ? filter->GetOutputDataSync() : nullptr;
}
} // namespace

bool COutputDataSyncMux::IsDue() const
{
    IOutputDataSync* first = SyncOf(m_First);
    IOutputDataSync* second = SyncOf(m_Second);
    bool firstDue = first != nullptr && first->IsDue();
    bool secondDue = second != nullptr && second->IsDue();
    return firstDue || secondDue;
}

// Both clocks restart even if only one was due; the other loses the samples counted so far.
void COutputDataSyncMux::Restart()
{
    if (IOutputDataSync* first = SyncOf(m_First))
        first->Restart();
    if (IOutputDataSync* second = SyncOf(m_Second))
        second->Restart();
}

void COutputDataSyncMux::SetRefreshRate(double rate)
{
    if (IOutputDataSync* first = SyncOf(m_First))
        first->SetRefreshRate(rate);
    if (IOutputDataSync* second = SyncOf(m_Second))
        second->SetRefreshRate(rate);
}

double COutputDataSyncMux::GetRefreshRate() const
{
    double rate = 0.0;
    if (IOutputDataSync* first = SyncOf(m_First))
        rate = first->GetRefreshRate() > rate ? first->GetRefreshRate() : rate;
    if (IOutputDataSync* second = SyncOf(m_Second))
        rate = second->GetRefreshRate() > rate ? second->GetRefreshRate() : rate;
    return rate;
}

IOutputDataSync* COutputDataSyncMux::GetSyncIfAny()
{
    // Null tells the caller the same as a single filter without a clock would.
    return SyncOf(m_First) != nullptr || SyncOf(m_Second) != nullptr ? this : nullptr;
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
