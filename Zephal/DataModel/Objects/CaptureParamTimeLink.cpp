#include "Zephal/DataModel/Objects/CaptureParamTimeLink.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider& timerProvider,
                                             TIConstCaptureParamObject* source,
                                             TICaptureParamObject* destination)
    : TCaptureObjectTimeLink<TIConstCaptureParamObject, TICaptureParamObject>(timerProvider, source,
                                                                              destination),
      m_StartValue(0.0f), m_TargetValue(0.0f)
{
}

CCaptureParamTimeLink::~CCaptureParamTimeLink()
{
    // No tick will finish a glide any more: leave the source now, so that a gesture this link
    // began on the destination ends.
    StopGlide();
    SetSource(nullptr);
}

bool CCaptureParamTimeLink::StartGlide()
{
    if (m_Source == nullptr || m_Destination == nullptr)
    {
        return false;
    }
    const IConstParamInfo& info = m_Destination->GetInfo();
    m_StartValue = m_Destination->GetValue();
    // Held to the destination's range, whichever order its ends are written in; a NaN becomes
    // the maximum.
    const float target = m_Source->GetValue();
    m_TargetValue =
        std::isnan(target) ? info.GetMax() : static_cast<float>(HeldToRange(target, info));
    return m_TargetValue != m_StartValue;
}

bool CCaptureParamTimeLink::ApplyStep(double f)
{
    if (m_Destination == nullptr)
    {
        return true;
    }
    if (m_Destination->GetValue() == m_TargetValue)
    {
        return false;
    }
    // The last step lands on the target exactly, whatever the rounding of the interpolation.
    const float value =
        f >= 1.0 ? m_TargetValue
                 : static_cast<float>(m_StartValue +
                                      f * (static_cast<double>(m_TargetValue) - m_StartValue));
    m_Destination->SetValue(value);
    return true;
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
