/*
 * Reads go straight to the string m_String points at, while m_Relay passes that string's change
 * event on to the viewer's own. SetSource moves both together and serves the constructor and
 * Connect alike. The capture flag is separate state, changed only through SetCaptured.
 */
#include "Zephal/DataModel/Controls/StringViewer.h"

#include "Zephal/Core/CharString.h"

#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

namespace
{
const char* NonNull(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

CBaseStringViewer::CBaseStringViewer(IConstStringObject& string)
    : m_Captured(false), m_String(&string),
      m_Relay(&m_ValueChangedEvent, &Core::CEventProvider::Notify)
{
    // m_String already points at this string, so the call compares its text with itself and serves
    // to attach the relay.
    SetSource(string);
}

CBaseStringViewer::~CBaseStringViewer()
{
    m_String->GetValueChangedEvent().RemoveListener(&m_Relay);
}

void CBaseStringViewer::SetSource(IConstStringObject& string)
{
    m_String->GetValueChangedEvent().RemoveListener(&m_Relay);
    Core::CCharString old;
    // Read before m_String moves, because the comparison below needs the old text.
    old.Assign(m_String->GetValue());
    m_String = &string;
    m_String->GetValueChangedEvent().AddListener(m_Relay);
    // Moving between two strings that both hold "a" fires nothing. NonNull is needed because
    // strcmp must not receive null.
    if (std::strcmp(old.GetString(), NonNull(m_String->GetValue())) != 0)
    {
        m_ValueChangedEvent.Notify();
    }
}

Core::IEventProvider& CBaseStringViewer::GetValueChangedEvent()
{
    return m_ValueChangedEvent;
}

const char* CBaseStringViewer::GetValue() const
{
    return m_String->GetValue();
}

const Objects::IConstStringInfo& CBaseStringViewer::GetInfo() const
{
    return m_String->GetInfo();
}

Objects::IConstStringInfo& CBaseStringViewer::GetInfo()
{
    return m_String->GetInfo();
}

Core::IEventProvider& CBaseStringViewer::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CBaseStringViewer::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CBaseStringViewer::IsCaptured() const
{
    return m_Captured;
}

bool CBaseStringViewer::SetCaptured(bool captured)
{
    if (captured == m_Captured)
    {
        return false;
    }
    // Set before the event, so a listener that calls IsCaptured sees the new state.
    m_Captured = captured;
    (captured ? m_BeginCaptureEvent : m_EndCaptureEvent).Notify();
    return true;
}

CStringViewer::CStringViewer(IConstStringObject& string) : CBaseStringViewer(string) {}

CStringViewer::~CStringViewer() {}

void CStringViewer::Connect(IConstStringObject& string)
{
    SetSource(string);
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
