#include "Zephal/DataModel/Objects/CaptureSurface.h"

#include "Zephal/Math/LibraryFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{
const Math::IBinaryFunction* NewAverage()
{
    return Math::TBinaryFunction<&Math::FunctionsLibrary::Average>::Instance().Clone();
}
} // namespace

CConstCaptureSurface::CConstCaptureSurface(const Math::IBinaryFunction* function, int ownership)
    : m_Info("", ""), m_Function(), m_Captured(false)
{
    if (function != nullptr)
    {
        m_Function.Set(function, ownership);
    }
    else
    {
        m_Function.Set(NewAverage(), 1);
    }
}

CConstCaptureSurface::~CConstCaptureSurface() {}

Core::IEventProvider& CConstCaptureSurface::GetValueChangedEvent()
{
    return m_ValueChangedEvent;
}

const Math::IBinaryFunction& CConstCaptureSurface::GetValue() const
{
    return *m_Function.Get();
}

const CSurfaceInfo& CConstCaptureSurface::GetInfo() const
{
    return m_Info;
}

CSurfaceInfo& CConstCaptureSurface::GetInfo()
{
    return m_Info;
}

Core::IEventProvider& CConstCaptureSurface::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CConstCaptureSurface::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CConstCaptureSurface::IsCaptured() const
{
    return m_Captured;
}

bool CConstCaptureSurface::SetFunction(const Math::IBinaryFunction* function, int ownership)
{
    if (function == nullptr)
    {
        return false;
    }
    m_Function.Set(function, ownership);
    return true;
}

void CConstCaptureSurface::NotifyValueChanged()
{
    m_ValueChangedEvent.Notify();
}

void CConstCaptureSurface::SetCaptured(bool captured)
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

CCaptureSurface::CCaptureSurface() : CConstCaptureSurface(nullptr, 1) {}

CCaptureSurface::~CCaptureSurface() {}

void CCaptureSurface::SetValue(const Math::IBinaryFunction& function)
{
    // Clone before releasing anything: function may be the one held now.
    if (!SetFunction(function.Clone(), 1))
    {
        return;
    }
    NotifyValueChanged();
}

void CCaptureSurface::BeginCapture()
{
    SetCaptured(true);
}

void CCaptureSurface::EndCapture()
{
    SetCaptured(false);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
