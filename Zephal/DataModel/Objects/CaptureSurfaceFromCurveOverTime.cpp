#include "Zephal/DataModel/Objects/CaptureSurfaceFromCurveOverTime.h"

#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(
    SourceType* curve, System::ITimerProvider& timerProvider)
    : TCaptureOverTime(timerProvider, 100.0f)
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
    SetSpan(milliseconds);
    m_ValueChangedEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
