/*
 * Binds a parameter to the sampler that records it and derives the curve's Y axis and fallback
 * value from it. At 50 ms a sample, the 10000 ms span set at construction asks for 200 samples.
 */
#include "Zephal/DataModel/Objects/CurveFromParamOverTime.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CCurveFromParamOverTime::CCurveFromParamOverTime(SourceType* source,
                                                 System::ITimerProvider& timerProvider)
    : TCaptureOverTime(timerProvider, 50)
{
    SetSource(source);
    SetDuration(10000);
}

void CCurveFromParamOverTime::Disconnect()
{
    GetSampler().SetSource(nullptr);
    GetSampler().GetHistory().SetDefaultValue(0.0f);
}

void CCurveFromParamOverTime::SetSource(SourceType* source)
{
    if (source == nullptr)
    {
        Disconnect();
        return;
    }
    // A new source replaces the old one directly, without a Disconnect in between.
    GetSampler().SetSource(source);
    const IConstParamInfo& info = source->GetInfo();
    GetSampler().GetHistory().SetDefaultValue(info.GetDefault());
    CParamInfo yInfo(info);
    GetInfo().SetYInfo(yInfo);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
