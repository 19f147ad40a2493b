#include "Zephal/DataModel/Objects/CurveFromParamOverTime.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CCurveFromParamOverTime::CCurveFromParamOverTime(SourceType* source,
                                                 System::ITimerProvider& timerProvider)
    : TCaptureOverTime(timerProvider, 50.0f)
{
    SetSource(source);
    SetRefreshTime(50);
    SetDuration(10000);
    m_Clock.Start();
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

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
