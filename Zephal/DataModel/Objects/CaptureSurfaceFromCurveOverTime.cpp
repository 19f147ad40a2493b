#include "Zephal/DataModel/Objects/CaptureSurfaceFromCurveOverTime.h"

#include <cmath>

#include "Zephal/DataModel/Objects/CurveFromParamOverTime.h"
#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
typedef CCaptureSurfaceFromCurveOverTime Self;

CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(
    SourceType* curve, System::ITimerProvider& timerProvider)
    : m_Source(nullptr), m_TimerProvider(timerProvider), m_TickCommand(nullptr),
      m_RefreshTime(100.0f), m_Active(true)
{
    SetSource(curve);
    SetRefreshTime(100);
    SetDuration(10000);
    m_Clock.Start();
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    Disconnect();
    StopTimer();
}

void CCaptureSurfaceFromCurveOverTime::StopTimer()
{
    if (m_TickCommand == nullptr)
        return;
    m_TimerProvider.RemoveTimer(m_TickCommand, false);
    delete m_TickCommand;
    m_TickCommand = nullptr;
}

void CCaptureSurfaceFromCurveOverTime::Disconnect()
{
    m_Source = nullptr;
    m_History.SetDefaultCurve(Math::CConstantFunction(0.0f));
    m_ValueChangedEvent.Notify();
}

void CCaptureSurfaceFromCurveOverTime::SetSource(SourceType* curve)
{
    Disconnect();
    if (curve == nullptr)
        return;
    m_Source = curve;
    const IConstCurveInfo& info = curve->GetInfo();
    m_History.SetDefaultCurve(Math::CConstantFunction(info.GetYInfo().GetDefault()));
    m_Info.SetYInfo(info.GetXInfo());
    m_Info.SetZInfo(info.GetYInfo());
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(int milliseconds)
{
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    m_History.SetDuration(seconds);
    m_History.SetCapacity(HistoryCapacity(seconds * 1000.0f / m_RefreshTime,
                                          Math::CSweptCurvesFunction::kMaxCapacity));
    const CParamInfo time(2, -seconds, 0.0f, 0.0f, "time", "s", "");
    m_Info.SetXInfo(time);
    m_ValueChangedEvent.Notify();
}

void CCaptureSurfaceFromCurveOverTime::SetRefreshTime(int milliseconds)
{
    const int period = milliseconds < 1 ? 1 : milliseconds;
    m_RefreshTime = static_cast<float>(period);
    StopTimer();
    m_TickCommand = new Core::TCommand<Self>(this, &Self::Tick);
    m_TimerProvider.AddTimer(period, m_TickCommand);
    const double spanMs = std::trunc(1000.0 * static_cast<double>(m_History.GetDuration()));
    m_History.SetCapacity(
        HistoryCapacity(spanMs / m_RefreshTime, Math::CSweptCurvesFunction::kMaxCapacity));
}

int CCaptureSurfaceFromCurveOverTime::GetRefreshTime() const
{
    return static_cast<int>(m_RefreshTime);
}

void CCaptureSurfaceFromCurveOverTime::Tick()
{
    if (!m_Active || m_Source == nullptr)
        return;
    const double milliseconds = m_Clock.TicksToMilliseconds(m_Clock.GetElapsedTicks());
    const float seconds = static_cast<float>(milliseconds * 0.001);
    m_History.AddCurve(seconds, m_Source->GetValue());
    m_ValueChangedEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
