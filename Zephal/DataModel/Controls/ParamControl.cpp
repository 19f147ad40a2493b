#include "Zephal/DataModel/Controls/ParamControl.h"

#include <climits>
#include <cstdint>

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

CParamControl::CParamControl(IParamObject& param)
    : CBaseParamViewer(param), m_Enable(true), m_WritableParam(&param), m_KeyStepRatio(5.0f),
      m_FineRatio(10), m_FineMode(false)
{
}

CParamControl::~CParamControl() {}

void CParamControl::Enable(bool enable)
{
    m_Enable.Enable(enable);
}

bool CParamControl::IsEnabled() const
{
    return m_Enable.IsEnabled();
}

Core::IEventProvider& CParamControl::GetEnableChangedEvent()
{
    return m_Enable.GetEnableChangedEvent();
}

void CParamControl::Connect(IParamObject& param)
{
    // Ended while the parameter left is still there (the change that moved the control may be
    // about to delete it).
    m_Gesture.Leave(param);
    m_WritableParam = &param;
    SetSource(param);
}

void CParamControl::BeginEdit()
{
    if (IsCaptured())
    {
        return;
    }
    SetEditing(true);
    m_Gesture.Begin(*m_WritableParam);
}

void CParamControl::SetPosition(float position)
{
    if (!IsEnabled())
    {
        return;
    }
    // min(position, 1) with a NaN reading as 1, then max(position, 0).
    position = position < 1.0f ? position : 1.0f;
    position = position > 0.0f ? position : 0.0f;
    m_WritableParam->SetValue(PositionToValue(position));
}

void CParamControl::ResetToDefault()
{
    if (!IsEnabled())
    {
        return;
    }
    m_WritableParam->SetValue(m_WritableParam->GetInfo().GetDefault());
}

void CParamControl::EndEdit()
{
    if (!IsCaptured())
    {
        return;
    }
    SetEditing(false);
    m_Gesture.End();
}

IParamObject& CParamControl::GetWritableParam() const
{
    return *m_WritableParam;
}

float CParamControl::GetKeyStepRatio() const
{
    return m_KeyStepRatio;
}

void CParamControl::SetFineMode(bool fineMode)
{
    if (fineMode == m_FineMode)
    {
        return;
    }
    m_FineMode = fineMode;

    // The stored count, not the zoomed one: restoring or dividing the zoomed count would
    // overwrite the count the skin set.
    int const count = GetStoredPositionsCount();
    if (count < 0)
    {
        return;
    }
    if (fineMode)
    {
        int64_t const fine = static_cast<int64_t>(count - 1) * m_FineRatio + 1;
        if (fine > INT_MAX)
        {
            m_FineMode = false;
            return;
        }
        SetPositionsCount(static_cast<int>(fine));
        if (GetStoredPositionsCount() != fine)
        {
            // The parameter's type capped the count: fine mode does not apply to it.
            SetPositionsCount(count);
            m_FineMode = false;
        }
    }
    else
    {
        ApplyPositionsCount((count - 1) / m_FineRatio + 1);
    }
}

bool CParamControl::IsFineMode() const
{
    return m_FineMode;
}

void CParamControl::SetFineRatio(int ratio)
{
    if (ratio < 1)
    {
        ratio = 1;
    }
    else if (ratio > kMaxFineRatio)
    {
        ratio = kMaxFineRatio;
    }
    if (ratio == m_FineRatio)
    {
        return;
    }
    if (!m_FineMode)
    {
        m_FineRatio = ratio;
        return;
    }
    SetFineMode(false);
    m_FineRatio = ratio;
    SetFineMode(true);
}

int CParamControl::GetFineRatio() const
{
    return m_FineRatio;
}

void CParamControl::BeginPositionCapture()
{
    GetMirror().BeginCapture();
}

void CParamControl::EndPositionCapture()
{
    GetMirror().EndCapture();
}

void CParamControl::BeginCapture()
{
    BeginEdit();
}

void CParamControl::EndCapture()
{
    EndEdit();
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
