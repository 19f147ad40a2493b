#include "Zephal/DataModel/Objects/CaptureSurfaceValueParam.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
typedef CCaptureSurfaceValueParam Self;

CCaptureSurfaceValueParam::CInput::CInput(Self* owner_, bool Self::*flag_)
    : owner(owner_), flag(flag_), valueListener(this, &CInput::OnValueChanged),
      beginListener(this, &CInput::OnBegin), endListener(this, &CInput::OnEnd)
{
}

void CCaptureSurfaceValueParam::CInput::Bind(Core::IValueChangedEventProvider& values,
                                             Core::IConstCapture& gestures)
{
    values.GetValueChangedEvent().AddListener(&valueListener);
    gestures.GetBeginCaptureEvent().AddListener(&beginListener);
    gestures.GetEndCaptureEvent().AddListener(&endListener);
}

void CCaptureSurfaceValueParam::CInput::Unbind(Core::IValueChangedEventProvider& values,
                                               Core::IConstCapture& gestures)
{
    values.GetValueChangedEvent().RemoveListener(&valueListener);
    gestures.GetBeginCaptureEvent().RemoveListener(&beginListener);
    gestures.GetEndCaptureEvent().RemoveListener(&endListener);
}

void CCaptureSurfaceValueParam::CInput::OnValueChanged()
{
    owner->m_ValueChangedEvent.Notify();
}

void CCaptureSurfaceValueParam::CInput::OnBegin()
{
    owner->SetInputCaptured(flag, true);
}

void CCaptureSurfaceValueParam::CInput::OnEnd()
{
    owner->SetInputCaptured(flag, false);
}

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(SurfaceType* surface, ParamType* xParam,
                                                     ParamType* yParam)
    : m_Surface(nullptr), m_XParam(nullptr), m_YParam(nullptr),
      m_Info(2, 0.0f, 0.0f, 0.0f, "", "", ""), m_XCaptured(false), m_YCaptured(false),
      m_SurfaceCaptured(false), m_InfoListener(this, &Self::OnSurfaceInfoChanged),
      m_SurfaceInput(this, &Self::m_SurfaceCaptured), m_XInput(this, &Self::m_XCaptured),
      m_YInput(this, &Self::m_YCaptured)
{
    SetSurface(surface);
    SetXParam(xParam);
    SetYParam(yParam);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
{
    Disconnect();
}

void CCaptureSurfaceValueParam::Disconnect()
{
    SetSurface(nullptr);
    SetXParam(nullptr);
    SetYParam(nullptr);
}

template <class T> void CCaptureSurfaceValueParam::BindInput(CInput& input, T*& current, T* object)
{
    if (current != nullptr)
        input.Unbind(*current, *current);
    current = object;
    if (current != nullptr)
        input.Bind(*current, *current);
    SetInputCaptured(input.flag, current != nullptr && current->IsCaptured());
}

void CCaptureSurfaceValueParam::SetSurface(SurfaceType* surface)
{
    if (m_Surface != nullptr)
        m_Surface->GetInfo().GetChangedEvent().RemoveListener(&m_InfoListener);
    if (surface != nullptr)
        m_Info.CopyFrom(surface->GetInfo().GetZInfo());
    BindInput(m_SurfaceInput, m_Surface, surface);
    if (m_Surface != nullptr)
        m_Surface->GetInfo().GetChangedEvent().AddListener(&m_InfoListener);
}

void CCaptureSurfaceValueParam::SetXParam(ParamType* xParam)
{
    BindInput(m_XInput, m_XParam, xParam);
}

void CCaptureSurfaceValueParam::SetYParam(ParamType* yParam)
{
    BindInput(m_YInput, m_YParam, yParam);
}

float CCaptureSurfaceValueParam::GetValue() const
{
    if (m_Surface == nullptr || m_XParam == nullptr || m_YParam == nullptr)
        return m_Info.GetDefault();
    return m_Surface->GetValue().Evaluate(m_XParam->GetValue(), m_YParam->GetValue());
}

void CCaptureSurfaceValueParam::OnSurfaceInfoChanged()
{
    if (m_Surface != nullptr)
        m_Info.CopyFrom(m_Surface->GetInfo().GetZInfo());
}

void CCaptureSurfaceValueParam::SetInputCaptured(bool Self::*flag, bool captured)
{
    const bool was = IsCaptured();
    this->*flag = captured;
    const bool is = IsCaptured();
    if (!was && is)
        m_BeginCaptureEvent.Notify();
    else if (was && !is)
        m_EndCaptureEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
