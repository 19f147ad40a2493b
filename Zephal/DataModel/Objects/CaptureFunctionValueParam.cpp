/*
 * Each input hangs three listeners on its bound object: value changes go straight to the owner's
 * event, while begin and end pass through SetCaptured, which keeps a flag per input and a count
 * shared through the owner.
 */
#include "Zephal/DataModel/Objects/CaptureFunctionValueParam.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CCaptureFunctionValueParam::CCaptureFunctionValueParam() : m_Info(), m_CapturedInputs(0) {}

CCaptureFunctionValueParam::CInput::CInput(CCaptureFunctionValueParam& owner)
    : m_Owner(&owner), m_Captured(false), m_ValueListener(this, &CInput::OnValueChanged),
      m_BeginListener(this, &CInput::OnBegin), m_EndListener(this, &CInput::OnEnd)
{
}

void CCaptureFunctionValueParam::CInput::Attach(Core::IValueChangedEventProvider& values,
                                                Core::IConstCapture& gestures)
{
    values.GetValueChangedEvent().AddListener(&m_ValueListener);
    gestures.GetBeginCaptureEvent().AddListener(&m_BeginListener);
    gestures.GetEndCaptureEvent().AddListener(&m_EndListener);
}

void CCaptureFunctionValueParam::CInput::Detach(Core::IValueChangedEventProvider& values,
                                                Core::IConstCapture& gestures)
{
    // Bind calls this before replacing its pointer, so the listeners leave the same object they
    // were added to.
    values.GetValueChangedEvent().RemoveListener(&m_ValueListener);
    gestures.GetBeginCaptureEvent().RemoveListener(&m_BeginListener);
    gestures.GetEndCaptureEvent().RemoveListener(&m_EndListener);
}

void CCaptureFunctionValueParam::CInput::OnValueChanged()
{
    // Nothing is compared here, so this notifies even when the computed result stays the same.
    m_Owner->m_ValueChangedEvent.Notify();
}

void CCaptureFunctionValueParam::CInput::OnBegin()
{
    SetCaptured(true);
}

void CCaptureFunctionValueParam::CInput::OnEnd()
{
    SetCaptured(false);
}

void CCaptureFunctionValueParam::CInput::SetCaptured(bool captured)
{
    // A repeated begin or end must not count twice, or the shared count would drift.
    if (captured == m_Captured)
        return;
    m_Captured = captured;
    const bool was = m_Owner->IsCaptured();
    // With two inputs, counts 0, 1, 2, 1, 0 notify begin at the first step and end at the last.
    m_Owner->m_CapturedInputs += captured ? 1 : -1;
    const bool is = m_Owner->IsCaptured();
    if (!was && is)
        m_Owner->m_BeginCaptureEvent.Notify();
    else if (was && !is)
        m_Owner->m_EndCaptureEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
