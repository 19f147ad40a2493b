/*
 * Evaluates a surface at two parameters on each read, holding no result of its own. The setters
 * route each input through its Bind call, and the surface's record is watched as well so that
 * m_Info follows its Z axis.
 */
#include "Zephal/DataModel/Objects/CaptureSurfaceValueParam.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
typedef CCaptureSurfaceValueParam Self;

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(SurfaceType* surface, ParamType* xParam,
                                                     ParamType* yParam)
    : m_Surface(nullptr), m_XParam(nullptr), m_YParam(nullptr),
      m_InfoListener(this, &Self::OnSurfaceInfoChanged), m_SurfaceInput(*this), m_XInput(*this),
      m_YInput(*this)
{
    // The three pointers are already null here, which the setters need because they treat them as
    // the previous binding.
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

void CCaptureSurfaceValueParam::SetSurface(SurfaceType* surface)
{
    // This must come before Bind, while m_Surface still points to the old surface; afterwards the
    // listener would stay on the old record.
    if (m_Surface != nullptr)
        m_Surface->GetInfo().GetChangedEvent().RemoveListener(&m_InfoListener);
    // With a null surface the last Z axis stays, so GetValue goes on answering that axis's
    // default.
    if (surface != nullptr)
        m_Info.CopyFrom(surface->GetInfo().GetZInfo());
    m_SurfaceInput.Bind(m_Surface, surface);
    if (m_Surface != nullptr)
        m_Surface->GetInfo().GetChangedEvent().AddListener(&m_InfoListener);
}

void CCaptureSurfaceValueParam::SetXParam(ParamType* xParam)
{
    m_XInput.Bind(m_XParam, xParam);
}

void CCaptureSurfaceValueParam::SetYParam(ParamType* yParam)
{
    m_YInput.Bind(m_YParam, yParam);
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

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
