#include "Zephal/DataModel/Controls/ParamTextControl.h"

#include "Zephal/DataModel/Objects/ParamInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

CParamTextControl::CParamTextControl(IParamObject& param)
    : CBaseParamTextViewer(param), m_WritableParam(&param)
{
}

CParamTextControl::~CParamTextControl() {}

void CParamTextControl::Connect(IParamObject& param)
{
    // The box's edit is over for the parameter it leaves (its item going under the text it
    // took, say): the gesture it opened there ends now, while that parameter is still there.
    m_Gesture.Leave(param);
    m_WritableParam = &param;
    SetSource(param);
}

void CParamTextControl::BeginCapture()
{
    m_Gesture.Begin(*m_WritableParam);
}

void CParamTextControl::SetValue(const char* text)
{
    double number = 0.0;
    // Read by the rule a host's text is read by (a number, then nothing but blanks and the
    // unit), held to the range while still a double: a number beyond the float range never
    // goes through a float conversion.
    const bool read = Objects::ReadTypedValue(text, m_WritableParam->GetInfo(), number);
    StoreText(text);
    if (read)
        m_WritableParam->SetValue(static_cast<float>(number));
    NotifyTextChanged();
    Update();
}

void CParamTextControl::EndCapture()
{
    if (!m_Gesture.End())
    {
        // No gesture of the box's own: the end goes to the parameter followed, as ever.
        m_WritableParam->EndCapture();
    }
}

IParamObject& CParamTextControl::GetWritableParam() const
{
    return *m_WritableParam;
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
