#include "Zephal/DataModel/Controls/ParamTextControl.h"

#include "Zephal/Core/CharString.h"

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
    m_WritableParam = &param;
    SetSource(param);
}

void CParamTextControl::BeginCapture()
{
    m_WritableParam->BeginCapture();
}

void CParamTextControl::SetValue(const char* text)
{
    double number = 0.0;
    int const consumed = Core::CCharString::ParseDouble(text, &number);
    StoreText(text);
    if (consumed > 0)
    {
        // Clamped while still a double: a number beyond the float range never goes through a
        // float conversion. A NaN fails both tests and becomes the maximum.
        Objects::IConstParamInfo const& info = m_WritableParam->GetInfo();
        double const min = info.GetMin();
        double const max = info.GetMax();
        if (min > number)
        {
            number = min;
        }
        if (!(max >= number))
        {
            number = max;
        }
        m_WritableParam->SetValue(static_cast<float>(number));
    }
    NotifyTextChanged();
    Update();
}

void CParamTextControl::EndCapture()
{
    m_WritableParam->EndCapture();
}

IParamObject& CParamTextControl::GetWritableParam() const
{
    return *m_WritableParam;
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
