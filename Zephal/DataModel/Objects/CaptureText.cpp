/*
 * Holds a text and a two-state edit gesture, and reports writes and gesture changes through
 * separate events. SetValue does not look at the gesture flag, so a write needs no BeginCapture.
 */
#include "Zephal/DataModel/Objects/CaptureText.h"

namespace Zephal
{
namespace DataModel
{

CCaptureText::CCaptureText(const char* text)
    : m_Text(text), m_ValueChangedEvent(), m_BeginCaptureEvent(), m_EndCaptureEvent(),
      m_Captured(false)
{
}

CCaptureText::~CCaptureText() {}

Zephal::Core::IEventProvider& CCaptureText::GetValueChangedEvent()
{
    return m_ValueChangedEvent;
}

const char* CCaptureText::GetValue() const
{
    return m_Text.GetString();
}

void CCaptureText::SetValue(const char* text)
{
    // SetText copes with a text from the string's own buffer; the buffer may shrink.
    m_Text.SetText(text, true);
    m_ValueChangedEvent.Notify();
}

Zephal::Core::IEventProvider& CCaptureText::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Zephal::Core::IEventProvider& CCaptureText::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CCaptureText::IsCaptured() const
{
    return m_Captured;
}

void CCaptureText::BeginCapture()
{
    if (m_Captured)
        return;
    // The flag changes before the event, so a listener that asks IsCaptured sees true and a nested
    // BeginCapture returns early. Gestures are not counted: after two begins, one end closes the
    // gesture.
    m_Captured = true;
    m_BeginCaptureEvent.Notify();
}

void CCaptureText::EndCapture()
{
    if (!m_Captured)
        return;
    m_Captured = false;
    m_EndCaptureEvent.Notify();
}

} // namespace DataModel
} // namespace Zephal
