#include "Zephal/Audio/DSP/OutputDataSync.h"

#include "Zephal/Audio/DSP/Filter.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

double COutputDataSync::ClampRefreshRate(double rate)
{
    if (std::isnan(rate))
        return kDefaultRefreshRate;
    if (rate < kMinRefreshRate)
        return kMinRefreshRate;
    if (rate > kMaxRefreshRate)
        return kMaxRefreshRate;
    return rate;
}

COutputDataSync::COutputDataSync()
    : m_Counter(0), m_Period(0), m_RefreshRate(0.0), m_SampleRate(0.0)
{
}

void COutputDataSync::UpdatePeriod()
{
    // A sample rate that is not a positive finite number gives no period (every check due),
    // and a period beyond the int range is held at its top.
    if (m_RefreshRate == 0.0 || !(m_SampleRate > 0.0) || !std::isfinite(m_SampleRate))
    {
        m_Period = 0;
        return;
    }
    double period = std::trunc(m_SampleRate / m_RefreshRate);
    m_Period = period >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(period);
}

void COutputDataSync::SetRefreshRate(double rate)
{
    m_RefreshRate = ClampRefreshRate(rate);
    UpdatePeriod();
}

void COutputDataSync::SetSampleRate(double sampleRate)
{
    m_SampleRate = sampleRate;
    UpdatePeriod();
    m_Counter = m_Period;
}

void COutputDataSync::AddSamples(int n)
{
    if (n <= 0)
        return;
    m_Counter = m_Counter > INT_MAX - n ? INT_MAX : m_Counter + n;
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
    return SyncOf(m_First) != nullptr || SyncOf(m_Second) != nullptr ? this : nullptr;
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
