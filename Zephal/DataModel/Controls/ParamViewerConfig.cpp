#include "Zephal/DataModel/Controls/ParamViewerConfig.h"

#include "Zephal/DataModel/Objects/ValueConverter.h"
#include "Zephal/Math/CurveFunctionPair.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

using Objects::IConstParamInfo;

namespace
{

// A count computed in floating point, truncated toward zero and saturating at the int range;
// a NaN gives fallback.
int TruncateCount(double count, int fallback)
{
    return std::isnan(count) ? fallback : Detail::SaturatingTruncate<int>(count);
}

// Ordered comparison: equal values and a NaN on either side count as no difference.
bool Differs(float a, float b)
{
    return a < b || a > b;
}

} // namespace

CParamViewerConfig::CParamViewerConfig(const IConstParamInfo& info)
    : m_PositionsCount(-1), m_Reverse(false), m_LogScale(false), m_Info(nullptr),
      m_Function(nullptr), m_Inverse(nullptr), m_Zoom(1.0f), m_Offset(0.0f), m_Min(0.0f),
      m_Max(0.0f), m_InverseRange(1.0f), m_InverseLogRatio(0.0f), m_Ratio(0.0f), m_ZoomOffset(0.0f),
      m_InverseZoom(1.0f), m_InfoListener(this, &CParamViewerConfig::UpdateFromParamInfo),
      m_ZoomPositions(true), m_ContinuousForAnyType(false)
{
    Math::GetCurveFunctionPair(Math::kLinearCurveCode, m_Function, m_Inverse);
    SetParamInfo(info);
}

CParamViewerConfig::~CParamViewerConfig()
{
    if (m_Info != nullptr)
    {
        m_Info->GetChangedEvent().RemoveListener(&m_InfoListener);
    }
}

void CParamViewerConfig::SetParamInfo(const IConstParamInfo& info)
{
    if (m_Info != nullptr)
    {
        m_Info->GetChangedEvent().RemoveListener(&m_InfoListener);
    }
    m_Info = &info;
    m_Info->GetChangedEvent().AddListener(m_InfoListener);
    UpdateFromParamInfo();
    m_InfoChangedEvent.Notify();
}

void CParamViewerConfig::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
    {
        return;
    }
    m_Reverse = reverse;
    m_ReverseChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

bool CParamViewerConfig::IsReverse() const
{
    return m_Reverse;
}

Core::IEventProvider& CParamViewerConfig::GetReverseChangedEvent()
{
    return m_ReverseChangedEvent;
}

const IConstParamInfo& CParamViewerConfig::GetParamInfo() const
{
    return *m_Info;
}

void CParamViewerConfig::SetResponseCurve(int code)
{
    // A negative code reads as a huge unsigned one, which gives the identity like any other
    // code outside the table.
    Math::GetCurveFunctionPair(static_cast<unsigned int>(code), m_Function, m_Inverse);
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetResponseFunctions(const Math::IFunction& function,
                                              const Math::IFunction& inverse)
{
    m_Function = &function;
    m_Inverse = &inverse;
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetLogScale(bool logScale)
{
    if (logScale == m_LogScale)
    {
        return;
    }
    m_LogScale = logScale;
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetZoom(float zoom)
{
    // An infinite zoom would turn every cached factor into inf or NaN.
    if (!Differs(zoom, m_Zoom) || !std::isfinite(zoom))
    {
        return;
    }
    m_Zoom = zoom >= 1.0f ? zoom : 1.0f;
    m_ZoomOffset = (m_Zoom - 1.0f) * m_Offset;
    m_InverseZoom = 1.0f / m_Zoom;
    m_ZoomChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

float CParamViewerConfig::GetZoom() const
{
    return m_Zoom;
}

void CParamViewerConfig::SetOffset(float offset)
{
    if (!Differs(offset, m_Offset) || !std::isfinite(offset))
    {
        return;
    }
    m_Offset = offset;
    m_ZoomOffset = offset * (m_Zoom - 1.0f);
    m_OffsetChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

float CParamViewerConfig::GetOffset() const
{
    return m_Offset;
}

void CParamViewerConfig::SetZoomPositions(bool zoomPositions)
{
    if (zoomPositions == m_ZoomPositions)
    {
        return;
    }
    m_ZoomPositions = zoomPositions;
    m_ChangedEvent.Notify();
}

bool CParamViewerConfig::IsZoomPositions() const
{
    return m_ZoomPositions;
}

int CParamViewerConfig::GetNaturalPositionsCount() const
{
    switch (m_Info->GetType())
    {
    case IConstParamInfo::kInteger:
    {
        float const count = (m_Info->GetMax() + 1.0f) - m_Info->GetMin();
        return TruncateCount(count, -1);
    }
    case IConstParamInfo::kBoolean:
    case IConstParamInfo::kButton:
        return 2;
    default:
        return -1;
    }
}

void CParamViewerConfig::ApplyPositionsCount(int count)
{
    if (m_Info->GetType() != IConstParamInfo::kReal)
    {
        int const natural = GetNaturalPositionsCount();
        if (count < 0 && m_ContinuousForAnyType)
        {
            count = -1;
        }
        else if (count > natural || count < 0)
        {
            count = natural;
        }
    }
    if (count != m_PositionsCount)
    {
        m_PositionsCount = count;
        if (m_PositionsCount == 0)
        {
            m_PositionsCount = 1;
        }
        else if (m_PositionsCount < 0)
        {
            m_PositionsCount = -1;
        }
    }
}

void CParamViewerConfig::SetPositionsCount(int count)
{
    int const old = m_PositionsCount;
    ApplyPositionsCount(count);
    if (m_PositionsCount != old)
    {
        m_ChangedEvent.Notify();
    }
}

void CParamViewerConfig::SetContinuousForAnyType(bool continuous)
{
    m_ContinuousForAnyType = continuous;
}

int CParamViewerConfig::GetPositionsCount() const
{
    if (m_ZoomPositions)
    {
        return m_PositionsCount;
    }
    float const count = static_cast<float>(m_PositionsCount - 1) * m_Zoom + 1.0f;
    return TruncateCount(count, m_PositionsCount);
}

float CParamViewerConfig::GetVisiblePositionsCount() const
{
    if (m_PositionsCount < 0)
    {
        return -1.0f;
    }
    return static_cast<float>(GetPositionsCount() - 1) * m_InverseZoom + 1.0f;
}

void CParamViewerConfig::ResetPositionsCount()
{
    SetPositionsCount(GetNaturalPositionsCount());
}

float CParamViewerConfig::GetDefaultPosition(bool clamp) const
{
    return ValueToPosition(m_Info->GetDefault(), clamp);
}

float CParamViewerConfig::GetStartPosition(bool clamp) const
{
    return ValueToPosition(m_Reverse ? m_Info->GetMax() : m_Info->GetMin(), clamp);
}

float CParamViewerConfig::GetEndPosition(bool clamp) const
{
    return ValueToPosition(m_Reverse ? m_Info->GetMin() : m_Info->GetMax(), clamp);
}

float CParamViewerConfig::ValueToPosition(float value, bool clamp) const
{
    float t;
    if (m_LogScale)
    {
        // A range without a usable logarithm (a minimum of 0, a range touching or crossing 0)
        // maps every value to 0.
        t = m_InverseLogRatio == 0.0f ? 0.0f : logf(value / m_Min) * m_InverseLogRatio;
    }
    else
    {
        t = (value - m_Min) * m_InverseRange;
    }

    float p = m_Inverse->Evaluate(t);
    if (m_Reverse)
    {
        p = 1.0f - p;
    }

    if (m_PositionsCount != -1)
    {
        int const n = GetPositionsCount();
        // Snapping stays in floating point: a position far outside [0, 1] (or a NaN) never
        // goes through an integer.
        double const k = std::trunc(static_cast<double>(n - 1) * p + 0.5);
        p = n >= 2 ? static_cast<float>(k) / static_cast<float>(n - 1) : static_cast<float>(k);
    }

    p = p * m_Zoom - m_ZoomOffset;

    if (clamp)
    {
        // min(p, 1) keeps a NaN, which the second step turns into 0.
        p = 1.0f < p ? 1.0f : p;
        p = p > 0.0f ? p : 0.0f;
    }
    return p;
}

float CParamViewerConfig::PositionToValue(float position) const
{
    float u = (position + m_ZoomOffset) * m_InverseZoom;

    int const n = GetPositionsCount();
    if (n > 1)
    {
        double const k = std::trunc(static_cast<double>(u) * (n - 1) + 0.5);
        u = static_cast<float>(k) / static_cast<float>(n - 1);
    }
    else if (n == 1)
    {
        u = 0.0f;
    }

    float const v = m_Reverse ? m_Function->Evaluate(1.0f - u) : m_Function->Evaluate(u);

    float value;
    if (m_LogScale)
    {
        // Without a usable logarithm every position reads the minimum (0 for a minimum of 0).
        value = m_InverseLogRatio == 0.0f ? m_Min : powf(m_Ratio, v) * m_Min;
    }
    else
    {
        value = (m_Max - m_Min) * v + m_Min;
    }

    if (m_Info->GetType() == IConstParamInfo::kReal)
        return value;
    // The step the parameter would hold for the value, by the rule every parameter holds
    // (a two-state record by the middle of its range, halfway towards the maximum).
    float const step = Objects::NearestStep(value, *m_Info);
    // A negative zero would be kept by a stored document as "-0": zero is plain 0.
    return step == 0.0f ? 0.0f : step;
}

Core::IEventProvider& CParamViewerConfig::GetChangedEvent()
{
    return m_ChangedEvent;
}

Core::IEventProvider& CParamViewerConfig::GetZoomChangedEvent()
{
    return m_ZoomChangedEvent;
}

Core::IEventProvider& CParamViewerConfig::GetOffsetChangedEvent()
{
    return m_OffsetChangedEvent;
}

Core::IEventProvider& CParamViewerConfig::GetParamInfoChangedEvent()
{
    return m_InfoChangedEvent;
}

void CParamViewerConfig::UpdateFromParamInfo()
{
    int const stored = m_PositionsCount;
    int const natural = GetNaturalPositionsCount();
    int requested = stored;
    if ((stored == -1 && !m_ContinuousForAnyType) || (natural < stored && natural != -1))
    {
        requested = natural;
    }
    ApplyPositionsCount(requested);

    m_Min = m_Info->GetMin();
    m_Max = m_Info->GetMax();
    m_InverseRange = 0.0f;
    m_InverseLogRatio = 0.0f;
    float const range = m_Max - m_Min;
    if (range != 0.0f)
    {
        m_InverseRange = 1.0f / range;
    }
    if (m_Min != 0.0f)
    {
        m_Ratio = m_Max / m_Min;
        // A range that crosses or touches 0 has no logarithm: the scale then maps to 0.
        if (m_Ratio != 1.0f && m_Ratio > 0.0f && std::isfinite(m_Ratio))
        {
            m_InverseLogRatio = 1.0f / logf(m_Ratio);
        }
    }
    m_ChangedEvent.Notify();
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
