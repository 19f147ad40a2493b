#include "Zephal/DataModel/Objects/CaptureCurveValueParam.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
typedef CCaptureCurveValueParam Self;

CCaptureCurveValueParam::CCaptureCurveValueParam(CurveType* curve, ParamType* xParam)
    : m_Curve(nullptr), m_XParam(nullptr), m_Info(2, 0.0f, 0.0f, 0.0f, "", "", ""),
      m_XCaptured(false), m_CurveCaptured(false), m_CurveValueListener(this, &Self::OnValueChanged),
      m_XValueListener(this, &Self::OnValueChanged),
      m_InfoListener(this, &Self::OnCurveInfoChanged), m_XBeginListener(this, &Self::OnXBegin),
      m_XEndListener(this, &Self::OnXEnd), m_CurveBeginListener(this, &Self::OnCurveBegin),
      m_CurveEndListener(this, &Self::OnCurveEnd)
{
    SetCurve(curve);
    SetXParam(xParam);
}

CCaptureCurveValueParam::~CCaptureCurveValueParam()
{
    Disconnect();
}

void CCaptureCurveValueParam::Disconnect()
{
    SetCurve(nullptr);
    SetXParam(nullptr);
}

void CCaptureCurveValueParam::SetCurve(CurveType* curve)
{
    if (m_Curve != nullptr)
    {
        m_Curve->GetValueChangedEvent().RemoveListener(&m_CurveValueListener);
        m_Curve->GetBeginCaptureEvent().RemoveListener(&m_CurveBeginListener);
        m_Curve->GetEndCaptureEvent().RemoveListener(&m_CurveEndListener);
        m_Curve->GetInfo().GetChangedEvent().RemoveListener(&m_InfoListener);
    }
    m_Curve = curve;
    if (m_Curve != nullptr)
    {
        m_Info.CopyFrom(m_Curve->GetInfo().GetYInfo());
        m_Curve->GetValueChangedEvent().AddListener(&m_CurveValueListener);
        m_Curve->GetBeginCaptureEvent().AddListener(&m_CurveBeginListener);
        m_Curve->GetEndCaptureEvent().AddListener(&m_CurveEndListener);
        m_Curve->GetInfo().GetChangedEvent().AddListener(&m_InfoListener);
    }
    SetInputCaptured(m_CurveCaptured, m_Curve != nullptr && m_Curve->IsCaptured());
}

void CCaptureCurveValueParam::SetXParam(ParamType* xParam)
{
    if (m_XParam != nullptr)
    {
        m_XParam->GetValueChangedEvent().RemoveListener(&m_XValueListener);
        m_XParam->GetBeginCaptureEvent().RemoveListener(&m_XBeginListener);
        m_XParam->GetEndCaptureEvent().RemoveListener(&m_XEndListener);
    }
    m_XParam = xParam;
    if (m_XParam != nullptr)
    {
        m_XParam->GetValueChangedEvent().AddListener(&m_XValueListener);
        m_XParam->GetBeginCaptureEvent().AddListener(&m_XBeginListener);
        m_XParam->GetEndCaptureEvent().AddListener(&m_XEndListener);
    }
    SetInputCaptured(m_XCaptured, m_XParam != nullptr && m_XParam->IsCaptured());
}

float CCaptureCurveValueParam::GetValue() const
{
    if (m_Curve == nullptr || m_XParam == nullptr)
        return m_Info.GetDefault();
    return m_Curve->GetValue().Evaluate(m_XParam->GetValue());
}

void CCaptureCurveValueParam::OnValueChanged()
{
    m_ValueChangedEvent.Notify();
}

void CCaptureCurveValueParam::OnCurveInfoChanged()
{
    if (m_Curve != nullptr)
        m_Info.CopyFrom(m_Curve->GetInfo().GetYInfo());
}

void CCaptureCurveValueParam::OnXBegin()
{
    SetInputCaptured(m_XCaptured, true);
}

void CCaptureCurveValueParam::OnXEnd()
{
    SetInputCaptured(m_XCaptured, false);
}

void CCaptureCurveValueParam::OnCurveBegin()
{
    SetInputCaptured(m_CurveCaptured, true);
}

void CCaptureCurveValueParam::OnCurveEnd()
{
    SetInputCaptured(m_CurveCaptured, false);
}

void CCaptureCurveValueParam::SetInputCaptured(bool& flag, bool captured)
{
    const bool was = IsCaptured();
    flag = captured;
    const bool is = IsCaptured();
    if (!was && is)
        m_BeginCaptureEvent.Notify();
    else if (was && !is)
        m_EndCaptureEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
