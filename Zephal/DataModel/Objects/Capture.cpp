/*
 * Turns begin and end calls into events on changes of one flag: two BeginCapture calls followed by
 * two EndCapture calls fire one begin and one end, since the repeated calls return early.
 */
#include "Zephal/DataModel/Objects/Capture.h"

namespace Zephal
{
namespace Core
{

CCapture::CCapture() : m_Captured(false) {}

CCapture::~CCapture() {}

IEventProvider& CCapture::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

IEventProvider& CCapture::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CCapture::IsCaptured() const
{
    return m_Captured;
}

void CCapture::BeginCapture()
{
    if (m_Captured)
    {
        return;
    }
    m_Captured = true;
    m_BeginCaptureEvent.Notify();
}

void CCapture::EndCapture()
{
    if (!m_Captured)
    {
        return;
    }
    m_Captured = false;
    m_EndCaptureEvent.Notify();
}

} // namespace Core
} // namespace Zephal
