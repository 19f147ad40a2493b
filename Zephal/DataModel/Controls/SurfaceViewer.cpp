/*
 * Translates between widget positions and a surface's values through three axis configs, and
 * gathers the events of the surface and the configs into providers of its own. A value change on
 * the surface runs Update, a config change runs OnConfigChanged, and capture and zoom events go
 * straight to the matching provider. SetSource swaps the surface underneath while subscribers stay
 * attached to the viewer. The current surface must still be alive at each swap and at destruction,
 * because listeners are removed from it then.
 */
#include "Zephal/DataModel/Controls/SurfaceViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

CSurfaceViewer::CSurfaceViewer(IConstSurfaceObject& surface)
    : m_Surface(&surface), m_XConfig(surface.GetInfo().GetXInfo()),
      m_YConfig(surface.GetInfo().GetYInfo()), m_ZConfig(surface.GetInfo().GetZInfo()),
      m_UpdateListener(nullptr), m_BeginRelay(nullptr), m_EndRelay(nullptr)
{
    // The config listeners are attached once for the viewer's life; only the three surface
    // listeners move in SetSource.
    for (int axis = 0; axis < kAxes; ++axis)
    {
        m_ChangedListeners[axis] =
            new Core::TCommand<CSurfaceViewer>(this, &CSurfaceViewer::OnConfigChanged);
        // Zoom events bypass OnConfigChanged, so this relay raises zoom-changed and nothing else.
        m_ZoomListeners[axis] = new Core::TConstCommand<Core::CEventProvider>(
            &m_ZoomChangedEvent, &Core::CEventProvider::Notify);
        Config(axis).GetChangedEvent().AddListener(m_ChangedListeners[axis]);
        Config(axis).GetZoomChangedEvent().AddListener(m_ZoomListeners[axis]);
    }
    // SetSource first detaches from m_Surface, so the initializer list must have set it; on this
    // call the three surface listener pointers are still null.
    CSurfaceViewer::SetSource(surface);
}

CSurfaceViewer::~CSurfaceViewer()
{
    // The commands point at this viewer and its providers, so they are detached before the members
    // are destroyed.
    m_Surface->GetValueChangedEvent().RemoveListener(m_UpdateListener, true);
    m_Surface->GetBeginCaptureEvent().RemoveListener(m_BeginRelay, true);
    m_Surface->GetEndCaptureEvent().RemoveListener(m_EndRelay, true);
    for (int axis = 0; axis < kAxes; ++axis)
    {
        Config(axis).GetChangedEvent().RemoveListener(m_ChangedListeners[axis], true);
        Config(axis).GetZoomChangedEvent().RemoveListener(m_ZoomListeners[axis], true);
    }
}

CParamViewerConfig& CSurfaceViewer::Config(int axis)
{
    // Index 0 is X, 1 is Y and anything else is Z.
    return axis == 0 ? m_XConfig : (axis == 1 ? m_YConfig : m_ZConfig);
}

void CSurfaceViewer::SetSource(IConstSurfaceObject& surface)
{
    // Detaching comes before m_Surface changes, or the old surface would keep commands that point
    // into this viewer.
    m_Surface->GetValueChangedEvent().RemoveListener(m_UpdateListener, true);
    m_Surface->GetBeginCaptureEvent().RemoveListener(m_BeginRelay, true);
    m_Surface->GetEndCaptureEvent().RemoveListener(m_EndRelay, true);
    m_Surface = &surface;
    m_UpdateListener = new Core::TCommand<CSurfaceViewer>(this, &CSurfaceViewer::Update);
    m_BeginRelay = new Core::TConstCommand<Core::CEventProvider>(&m_BeginCaptureEvent,
                                                                 &Core::CEventProvider::Notify);
    m_EndRelay = new Core::TConstCommand<Core::CEventProvider>(&m_EndCaptureEvent,
                                                               &Core::CEventProvider::Notify);
    m_Surface->GetValueChangedEvent().AddListener(m_UpdateListener);
    m_Surface->GetBeginCaptureEvent().AddListener(m_BeginRelay);
    m_Surface->GetEndCaptureEvent().AddListener(m_EndRelay);
    // m_Surface is already the new surface, so handlers fired by these bindings evaluate the new
    // function.
    m_XConfig.SetParamInfo(m_Surface->GetInfo().GetXInfo());
    m_YConfig.SetParamInfo(m_Surface->GetInfo().GetYInfo());
    m_ZConfig.SetParamInfo(m_Surface->GetInfo().GetZInfo());
}

const CParamViewerConfig& CSurfaceViewer::GetXConfig() const
{
    return m_XConfig;
}

CParamViewerConfig& CSurfaceViewer::GetXConfig()
{
    return m_XConfig;
}

const CParamViewerConfig& CSurfaceViewer::GetYConfig() const
{
    return m_YConfig;
}

CParamViewerConfig& CSurfaceViewer::GetYConfig()
{
    return m_YConfig;
}

const CParamViewerConfig& CSurfaceViewer::GetZConfig() const
{
    return m_ZConfig;
}

CParamViewerConfig& CSurfaceViewer::GetZConfig()
{
    return m_ZConfig;
}

float CSurfaceViewer::GetPositionValue(float x, float y, bool clamp) const
{
    // The clamp flag does not reach the X and Y conversions; it applies to the resulting Z
    // position alone.
    float const value =
        m_Surface->GetValue().Evaluate(m_XConfig.PositionToValue(x), m_YConfig.PositionToValue(y));
    return m_ZConfig.ValueToPosition(value, clamp);
}

void CSurfaceViewer::ResetPositionsCounts()
{
    m_XConfig.ResetPositionsCount();
    m_YConfig.ResetPositionsCount();
    m_ZConfig.ResetPositionsCount();
}

Core::IEventProvider& CSurfaceViewer::GetSurfaceChangedEvent()
{
    return m_SurfaceChangedEvent;
}

Core::IEventProvider& CSurfaceViewer::GetConfigChangedEvent()
{
    return m_ConfigChangedEvent;
}

Core::IEventProvider& CSurfaceViewer::GetZoomChangedEvent()
{
    return m_ZoomChangedEvent;
}

IConstSurfaceObject& CSurfaceViewer::GetSurface() const
{
    return *m_Surface;
}

Core::IEventProvider& CSurfaceViewer::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CSurfaceViewer::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CSurfaceViewer::IsCaptured() const
{
    return m_Surface->IsCaptured();
}

void CSurfaceViewer::Connect(IConstSurfaceObject& surface)
{
    // This call is virtual, so an override of SetSource in a derived class also serves Connect.
    SetSource(surface);
}

void CSurfaceViewer::Update()
{
    m_SurfaceChangedEvent.Notify();
}

void CSurfaceViewer::OnConfigChanged()
{
    // One axis change raises both events, config-changed first, without telling which axis it was.
    m_ConfigChangedEvent.Notify();
    m_SurfaceChangedEvent.Notify();
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
