#include "Zephal/DataModel/Objects/CurveFromParamOverTime.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

int HistoryCapacity(double samples, int limit)
{
    if (!(samples > 0.0))
        return 0;
    if (samples >= static_cast<double>(limit))
        return limit;
    return static_cast<int>(std::trunc(samples));
}

CCurveFromParamOverTime::CCurveFromParamOverTime(SourceType* source,
                                                 System::ITimerProvider& timerProvider)
    : m_Source(nullptr), m_TimerProvider(timerProvider), m_TickCommand(nullptr),
      m_RefreshTime(50.0f), m_Active(true)
{
    SetSource(source);
    SetRefreshTime(50);
    SetDuration(10000);
    m_Clock.Start();
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    StopTimer();
}

void CCurveFromParamOverTime::StopTimer()
{
    if (m_TickCommand == nullptr)
        return;
    m_TimerProvider.RemoveTimer(m_TickCommand, false);
    delete m_TickCommand;
    m_TickCommand = nullptr;
}

void CCurveFromParamOverTime::Disconnect()
{
    m_Source = nullptr;
    m_History.SetDefaultValue(0.0f);
}

void CCurveFromParamOverTime::SetSource(SourceType* source)
{
    if (source == nullptr)
    {
        Disconnect();
        return;
    }
    m_Source = source;
    const IConstParamInfo& info = source->GetInfo();
    m_History.SetDefaultValue(info.GetDefault());
    CParamInfo yInfo(info);
    m_Info.SetYInfo(yInfo);
}

void CCurveFromParamOverTime::SetDuration(int milliseconds)
{
    const float seconds = static_cast<float>(milliseconds) / 1000.0f;
    m_History.SetDuration(seconds);
    m_History.SetCapacity(HistoryCapacity(static_cast<float>(milliseconds) / m_RefreshTime,
                                          Math::CSweptValues::kMaxCapacity));
    const CParamInfo time(2, -seconds, 0.0f, 0.0f, "time", "s", "");
    m_Info.SetXInfo(time);
}

void CCurveFromParamOverTime::SetRefreshTime(int milliseconds)
{
    const int period = milliseconds < 1 ? 1 : milliseconds;
    m_RefreshTime = static_cast<float>(period);
    StopTimer();
    m_TickCommand =
        new Core::TCommand<CCurveFromParamOverTime>(this, &CCurveFromParamOverTime::Tick);
    m_TimerProvider.AddTimer(period, m_TickCommand);
    ResizeHistory();
}

int CCurveFromParamOverTime::GetRefreshTime() const
{
    return static_cast<int>(m_RefreshTime);
}

void CCurveFromParamOverTime::ResizeHistory()
{
    const double spanMs = std::trunc(1000.0 * static_cast<double>(m_History.GetDuration()));
    m_History.SetCapacity(
        HistoryCapacity(spanMs / m_RefreshTime, Math::CSweptValues::kMaxCapacity));
}

void CCurveFromParamOverTime::Tick()
{
    if (!m_Active || m_Source == nullptr)
        return;
    const double milliseconds = m_Clock.TicksToMilliseconds(m_Clock.GetElapsedTicks());
    const float seconds = static_cast<float>(milliseconds * 0.001);
    m_History.AddValue(seconds, m_Source->GetValue());
    m_ValueChangedEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
