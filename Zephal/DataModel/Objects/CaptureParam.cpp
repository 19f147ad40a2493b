#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CCaptureParam::CCaptureParam()
    : m_Info(IConstParamInfo::kReal, 0, 0, 0, "", "", "", nullptr, true), m_Value(0),
      m_Captured(false)
{
}

CCaptureParam::~CCaptureParam() {}

Core::IEventProvider& CCaptureParam::GetValueChangedEvent()
{
    return m_ValueChangedEvent;
}

float CCaptureParam::GetValue() const
{
    return m_Value;
}

const CParamInfo& CCaptureParam::GetInfo() const
{
    return m_Info;
}

CParamInfo& CCaptureParam::GetInfo()
{
    return m_Info;
}

void CCaptureParam::SetValue(float value)
{
    // A NaN argument lands on the maximum; any other value is held to the range, whichever order
    // its ends are written in, and takes its step (ToDomain).
    if (std::isnan(value))
    {
        value = m_Info.GetMax();
    }
    value = ToDomain(value, m_Info);
    // Ordered comparison: equal values, and a NaN on either side, are no change.
    if (value < m_Value || value > m_Value)
    {
        m_Value = value;
        m_ValueChangedEvent.Notify();
    }
    m_ValueSetEvent.Notify();
}

void CCaptureParam::BeginCapture()
{
    if (m_Captured)
    {
        return;
    }
    m_Captured = true;
    m_BeginCaptureEvent.Notify();
}

void CCaptureParam::EndCapture()
{
    if (!m_Captured)
    {
        return;
    }
    m_Captured = false;
    m_EndCaptureEvent.Notify();
}

Core::IEventProvider& CCaptureParam::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CCaptureParam::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CCaptureParam::IsCaptured() const
{
    return m_Captured;
}

Core::IEventProvider& CCaptureParam::GetValueSetEvent()
{
    return m_ValueSetEvent;
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
