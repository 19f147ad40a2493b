/*
 * Passes text on to m_WritableString and lets m_Gesture follow only those capture calls that
 * really change the control's flag.
 */
#include "Zephal/DataModel/Controls/StringControl.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

CStringControl::CStringControl(IStringObject& string)
    : CBaseStringViewer(string), m_WritableString(&string)
{
}

CStringControl::~CStringControl() {}

void CStringControl::SetValue(const char* text)
{
    m_WritableString->SetValue(text);
}

void CStringControl::BeginCapture()
{
    if (SetCaptured(true))
    {
        m_Gesture.Begin(*m_WritableString);
    }
}

void CStringControl::EndCapture()
{
    if (SetCaptured(false))
    {
        m_Gesture.End();
    }
}

void CStringControl::Connect(IStringObject& string)
{
    // Comes before the pointer moves, so an open gesture is settled while the old string is still
    // current.
    m_Gesture.Leave(string);
    m_WritableString = &string;
    SetSource(string);
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
