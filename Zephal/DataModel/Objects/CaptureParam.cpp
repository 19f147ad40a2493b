#include "Zephal/DataModel/Objects/CaptureParam.h"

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
    float const min = m_Info.GetMin();
    if (min > value)
    {
        value = min;
    }
    float const max = m_Info.GetMax();
    // Written as "unless max >= value" so that a NaN argument lands on the maximum.
    if (!(max >= value))
    {
        value = max;
    }
    // Held to the range as above, the value takes its step (ToDomain).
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
