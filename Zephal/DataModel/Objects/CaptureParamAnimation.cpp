/*
 * Stands in front of a target parameter. A written value is stored and announced, and the inner
 * link, which has this object as its source, carries it to the target over the set duration.
 * Changes that reach the target from elsewhere come back through two listeners and are taken over
 * as the new value or record. A flag and the link's applying state tell those changes from the
 * link's own writes.
 */
#include "Zephal/DataModel/Objects/CaptureParamAnimation.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider& timerProvider,
                                               TICaptureParamObject* target)
    : m_Value(0.0f), m_Captured(false), m_Enabled(true), m_Duration(kDefaultDurationMs),
      m_Link(timerProvider),
      m_TargetValueListener(this, &CCaptureParamAnimation::OnTargetValueChanged),
      m_TargetInfoListener(this, &CCaptureParamAnimation::OnTargetInfoChanged), m_SelfWrite(false)
{
    m_Link.Enable(true);
    if (target != nullptr)
    {
        Connect(*target);
    }
}

CCaptureParamAnimation::~CCaptureParamAnimation()
{
    Disconnect();
}

void CCaptureParamAnimation::Connect(TICaptureParamObject& target)
{
    Disconnect();
    m_Info.CopyFrom(target.GetInfo());
    m_Link.SetDestination(&target);
    // Runs before the link observes this object, so the link starts with the target's value
    // already in place and nothing to glide.
    SetValue(target.GetValue());
    m_Link.SetSource(this);
    target.GetValueChangedEvent().AddListener(m_TargetValueListener);
    target.GetInfo().GetChangedEvent().AddListener(m_TargetInfoListener);
}

void CCaptureParamAnimation::Disconnect()
{
    // The target is known only through the link, so its listeners are removed before the link lets
    // go of it.
    TICaptureParamObject* target = m_Link.GetDestination();
    if (target != nullptr)
    {
        target->GetValueChangedEvent().RemoveListener(&m_TargetValueListener);
        target->GetInfo().GetChangedEvent().RemoveListener(&m_TargetInfoListener);
    }
    m_Link.Disconnect();
}

void CCaptureParamAnimation::SetValue(float value)
{
    m_SelfWrite = true;
    if (value == m_Value)
    {
        m_SelfWrite = false;
        return;
    }
    // Held to the range, whichever order its ends are written in; a NaN becomes the minimum.
    m_Value = std::isnan(value) ? m_Info.GetMin() : static_cast<float>(HeldToRange(value, m_Info));
    m_ValueChangedEvent.Notify();
    m_SelfWrite = false;
}

void CCaptureParamAnimation::BeginCapture()
{
    if (!m_Captured)
    {
        m_Captured = true;
        m_BeginCaptureEvent.Notify();
    }
}

void CCaptureParamAnimation::EndCapture()
{
    if (m_Captured)
    {
        m_Captured = false;
        m_EndCaptureEvent.Notify();
    }
}

void CCaptureParamAnimation::Enable(bool enable)
{
    if (enable == m_Enabled)
    {
        return;
    }
    m_Enabled = enable;
    if (enable)
    {
        if (m_Link.GetDuration() != m_Duration)
        {
            m_Link.SetDuration(m_Duration);
        }
    }
    else if (m_Link.GetDuration() != 0.0)
    {
        // Zero makes the link write at once; m_Duration keeps the wanted time, such as 250, for
        // the next enabling.
        m_Link.SetDuration(0);
    }
    m_EnableChangedEvent.Notify();
}

void CCaptureParamAnimation::SetDuration(int milliseconds)
{
    m_Duration = milliseconds;
    if (m_Enabled && m_Link.GetDuration() != milliseconds)
    {
        m_Link.SetDuration(milliseconds);
    }
}

void CCaptureParamAnimation::OnTargetValueChanged()
{
    TICaptureParamObject* target = m_Link.GetDestination();
    // Glide steps change the target too. Taken over, a step at 0.2 on the way from 0 to 1 would
    // replace the goal of 1.
    if (target != nullptr && !m_SelfWrite && !m_Link.IsApplying())
    {
        SetValue(target->GetValue());
    }
}

void CCaptureParamAnimation::OnTargetInfoChanged()
{
    TICaptureParamObject* target = m_Link.GetDestination();
    if (target != nullptr)
    {
        m_Info.CopyFrom(target->GetInfo());
    }
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
