/*
 * Feeds a curve to the sampler and shapes the axes and the fallback curve after it. SetSource
 * passes through Disconnect first, so a new curve is bound from a neutral state, and a rebinding
 * notifies before the new curve is in place.
 */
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
    : TCaptureOverTime(timerProvider, 100)
{
    SetSource(curve);
    SetDuration(10000);
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    Disconnect();
    GetSampler().Stop();
}

void CCaptureSurfaceFromCurveOverTime::Disconnect()
{
    GetSampler().SetSource(nullptr);
    GetSampler().GetHistory().SetDefaultCurve(Math::CConstantFunction(0.0f));
    NotifyValueChanged();
}

void CCaptureSurfaceFromCurveOverTime::SetSource(SourceType* curve)
{
    Disconnect();
    if (curve == nullptr)
        return;
    GetSampler().SetSource(curve);
    const IConstCurveInfo& info = curve->GetInfo();
    // Times with no stored curve read the Y default: with a default of -60, the surface answers
    // -60 there at each y.
    GetSampler().GetHistory().SetDefaultCurve(
        Math::CConstantFunction(info.GetYInfo().GetDefault()));
    GetInfo().SetYInfo(info.GetXInfo());
    GetInfo().SetZInfo(info.GetYInfo());
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(int milliseconds)
{
    SetSpan(milliseconds);
    NotifyValueChanged();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
