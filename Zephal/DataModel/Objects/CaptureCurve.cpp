#include "Zephal/DataModel/Objects/CaptureCurve.h"

#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{
const Math::IFunction* NewIdentity()
{
    return Math::TFunction<&Math::FunctionsLibrary::Identity>::Instance().Clone();
}
} // namespace

CConstCaptureCurve::CConstCaptureCurve(const Math::IFunction* function, int ownership)
    : m_Info("", ""), m_Function(), m_Captured(false)
{
    if (function != nullptr)
    {
        m_Function.Set(function, ownership);
    }
    else
    {
        m_Function.Set(NewIdentity(), 1);
    }
}

CConstCaptureCurve::~CConstCaptureCurve() {}

Core::IEventProvider& CConstCaptureCurve::GetValueChangedEvent()
{
    return m_ValueChangedEvent;
}

const Math::IFunction& CConstCaptureCurve::GetValue() const
{
    return *m_Function.Get();
}

const CCurveInfo& CConstCaptureCurve::GetInfo() const
{
    return m_Info;
}

CCurveInfo& CConstCaptureCurve::GetInfo()
{
    return m_Info;
}

Core::IEventProvider& CConstCaptureCurve::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CConstCaptureCurve::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CConstCaptureCurve::IsCaptured() const
{
    return m_Captured;
}

bool CConstCaptureCurve::SetFunction(const Math::IFunction* function, int ownership)
{
    if (function == nullptr)
    {
        return false;
    }
    m_Function.Set(function, ownership);
    return true;
}

void CConstCaptureCurve::NotifyValueChanged()
{
    m_ValueChangedEvent.Notify();
}

void CConstCaptureCurve::SetCaptured(bool captured)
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

CCaptureCurve::CCaptureCurve() : CConstCaptureCurve(nullptr, 1) {}

CCaptureCurve::~CCaptureCurve() {}

void CCaptureCurve::SetValue(const Math::IFunction& function)
{
    // Clone before releasing anything: function may be the one held now.
    if (!SetFunction(function.Clone(), 1))
    {
        return;
    }
    NotifyValueChanged();
}

void CCaptureCurve::BeginCapture()
{
    SetCaptured(true);
}

void CCaptureCurve::EndCapture()
{
    SetCaptured(false);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
