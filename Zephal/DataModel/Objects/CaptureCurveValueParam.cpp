/*
 * Evaluates a curve at the value of an x parameter on each read, storing no result. Both inputs
 * are attached and detached through the setters, and the record follows the curve's Y info through
 * a listener.
 */
#include "Zephal/DataModel/Objects/CaptureCurveValueParam.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
typedef CCaptureCurveValueParam Self;

CCaptureCurveValueParam::CCaptureCurveValueParam(CurveType* curve, ParamType* xParam)
    : m_Curve(nullptr), m_XParam(nullptr), m_InfoListener(this, &Self::OnCurveInfoChanged),
      m_CurveInput(*this), m_XInput(*this)
{
    // Both pointers are already null here, because the setters read them as the previous inputs.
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
    // The listener must leave the old curve before Bind, while m_Curve still points to it.
    if (m_Curve != nullptr)
        m_Curve->GetInfo().GetChangedEvent().RemoveListener(&m_InfoListener);
    if (curve != nullptr)
        m_Info.CopyFrom(curve->GetInfo().GetYInfo());
    m_CurveInput.Bind(m_Curve, curve);
    if (m_Curve != nullptr)
        m_Curve->GetInfo().GetChangedEvent().AddListener(&m_InfoListener);
}

void CCaptureCurveValueParam::SetXParam(ParamType* xParam)
{
    m_XInput.Bind(m_XParam, xParam);
}

float CCaptureCurveValueParam::GetValue() const
{
    // After a curve is removed the record keeps that curve's Y info, so its default is answered.
    if (m_Curve == nullptr || m_XParam == nullptr)
        return m_Info.GetDefault();
    return m_Curve->GetValue().Evaluate(m_XParam->GetValue());
}

void CCaptureCurveValueParam::OnCurveInfoChanged()
{
    if (m_Curve != nullptr)
        m_Info.CopyFrom(m_Curve->GetInfo().GetYInfo());
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
