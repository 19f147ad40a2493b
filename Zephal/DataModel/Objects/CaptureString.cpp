#include "Zephal/DataModel/Objects/CaptureString.h"

#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CConstCaptureString::CConstCaptureString(const char* text)
    : m_Info(nullptr, nullptr, nullptr), m_Text(), m_Captured(false)
{
    m_Text.Assign(text);
}

CConstCaptureString::~CConstCaptureString() {}

Core::IEventProvider& CConstCaptureString::GetValueChangedEvent()
{
    return m_ValueChangedEvent;
}

const char* CConstCaptureString::GetValue() const
{
    return m_Text.GetString();
}

const CStringInfo& CConstCaptureString::GetInfo() const
{
    return m_Info;
}

CStringInfo& CConstCaptureString::GetInfo()
{
    return m_Info;
}

Core::IEventProvider& CConstCaptureString::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CConstCaptureString::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CConstCaptureString::IsCaptured() const
{
    return m_Captured;
}

void CConstCaptureString::SetText(const char* text)
{
    m_Text.Assign(text);
}

void CConstCaptureString::NotifyValueChanged()
{
    m_ValueChangedEvent.Notify();
}

void CConstCaptureString::SetCaptured(bool captured)
{
    if (captured == m_Captured)
    {
        return;
    }
    m_Captured = captured;
    if (captured)
    {
        m_BeginCaptureEvent.Notify();
    }
    else
    {
        m_EndCaptureEvent.Notify();
    }
}

CCaptureString::CCaptureString() : CConstCaptureString(nullptr) {}

CCaptureString::~CCaptureString() {}

void CCaptureString::SetValue(const char* text)
{
    // Byte by byte, a null text counting as "".
    if (std::strcmp(text != nullptr ? text : "", GetValue()) == 0)
    {
        return;
    }
    StoreValue(text);
    NotifyValueChanged();
}

void CCaptureString::BeginCapture()
{
    SetCaptured(true);
}

void CCaptureString::EndCapture()
{
    SetCaptured(false);
}

void CCaptureString::StoreValue(const char* text)
{
    SetText(text);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
