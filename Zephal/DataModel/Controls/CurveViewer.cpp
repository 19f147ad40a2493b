/*
 * Presents one curve to a view through two axis configurations, which map between positions and
 * values, and merges the notifications of curve and axes into a few events of its own. A change of
 * the curve's value raises the curve-changed event; a change of an axis or of the orientation
 * raises config-changed and then curve-changed; zoom changes have a separate event. The curve is
 * held by pointer and no value is copied, so it must stay alive until another source is set or the
 * viewer is destroyed.
 */
#include "Zephal/DataModel/Controls/CurveViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

CCurveViewer::CCurveViewer(IConstCurveObject& curve)
    : m_Curve(&curve), m_XConfig(curve.GetInfo().GetXInfo()), m_YConfig(curve.GetInfo().GetYInfo()),
      m_UpdateListener(nullptr), m_BeginRelay(nullptr), m_EndRelay(nullptr),
      m_XChangedListener(nullptr), m_YChangedListener(nullptr), m_XZoomListener(nullptr),
      m_YZoomListener(nullptr), m_Vertical(false)
{
    // Both axes run the same method, yet each gets its own command, because RemoveListener with
    // true deletes the command it removes.
    m_XChangedListener = new Core::TCommand<CCurveViewer>(this, &CCurveViewer::OnConfigChanged);
    m_YChangedListener = new Core::TCommand<CCurveViewer>(this, &CCurveViewer::OnConfigChanged);
    m_XZoomListener = new Core::TConstCommand<Core::CEventProvider>(&m_ZoomChangedEvent,
                                                                    &Core::CEventProvider::Notify);
    m_YZoomListener = new Core::TConstCommand<Core::CEventProvider>(&m_ZoomChangedEvent,
                                                                    &Core::CEventProvider::Notify);
    m_XConfig.GetChangedEvent().AddListener(m_XChangedListener);
    m_YConfig.GetChangedEvent().AddListener(m_YChangedListener);
    m_XConfig.GetZoomChangedEvent().AddListener(m_XZoomListener);
    m_YConfig.GetZoomChangedEvent().AddListener(m_YZoomListener);
    // m_Curve already points at this curve, so the removals at the start of SetSource have an
    // object to work on; the three listener pointers are still null then.
    SetSource(curve);
}

// Runs while the curve is still alive: the relays point at events inside this viewer and must not
// stay subscribed after it.
CCurveViewer::~CCurveViewer()
{
    m_Curve->GetValueChangedEvent().RemoveListener(m_UpdateListener, true);
    m_Curve->GetBeginCaptureEvent().RemoveListener(m_BeginRelay, true);
    m_Curve->GetEndCaptureEvent().RemoveListener(m_EndRelay, true);
    m_XConfig.GetChangedEvent().RemoveListener(m_XChangedListener, true);
    m_YConfig.GetChangedEvent().RemoveListener(m_YChangedListener, true);
    m_XConfig.GetZoomChangedEvent().RemoveListener(m_XZoomListener, true);
    m_YConfig.GetZoomChangedEvent().RemoveListener(m_YZoomListener, true);
}

// The old curve is dereferenced first, so it must still exist here. Passing the current curve
// again just renews the subscriptions.
void CCurveViewer::SetSource(IConstCurveObject& curve)
{
    m_Curve->GetValueChangedEvent().RemoveListener(m_UpdateListener, true);
    m_Curve->GetBeginCaptureEvent().RemoveListener(m_BeginRelay, true);
    m_Curve->GetEndCaptureEvent().RemoveListener(m_EndRelay, true);
    m_Curve = &curve;
    m_UpdateListener = new Core::TCommand<CCurveViewer>(this, &CCurveViewer::Update);
    m_BeginRelay = new Core::TConstCommand<Core::CEventProvider>(&m_BeginCaptureEvent,
                                                                 &Core::CEventProvider::Notify);
    m_EndRelay = new Core::TConstCommand<Core::CEventProvider>(&m_EndCaptureEvent,
                                                               &Core::CEventProvider::Notify);
    m_Curve->GetValueChangedEvent().AddListener(m_UpdateListener);
    m_Curve->GetBeginCaptureEvent().AddListener(m_BeginRelay);
    m_Curve->GetEndCaptureEvent().AddListener(m_EndRelay);
    // The new curve is already in place, so a listener that an axis change wakes reads the new
    // curve, not the old one.
    m_XConfig.SetParamInfo(m_Curve->GetInfo().GetXInfo());
    m_YConfig.SetParamInfo(m_Curve->GetInfo().GetYInfo());
    m_CurveChangedEvent.Notify();
}

// Setting the current orientation notifies nothing: SetVertical(false) on a new viewer returns at
// once.
void CCurveViewer::SetVertical(bool vertical)
{
    if (vertical == m_Vertical)
    {
        return;
    }
    m_Vertical = vertical;
    m_ConfigChangedEvent.Notify();
    m_CurveChangedEvent.Notify();
}

bool CCurveViewer::IsVertical() const
{
    return m_Vertical;
}

const CParamViewerConfig& CCurveViewer::GetXConfig() const
{
    return m_XConfig;
}

CParamViewerConfig& CCurveViewer::GetXConfig()
{
    return m_XConfig;
}

const CParamViewerConfig& CCurveViewer::GetYConfig() const
{
    return m_YConfig;
}

CParamViewerConfig& CCurveViewer::GetYConfig()
{
    return m_YConfig;
}

IConstCurveObject& CCurveViewer::GetCurve() const
{
    return *m_Curve;
}

// The clamp flag affects only the resulting Y position; x is converted and evaluated as given.
float CCurveViewer::GetPositionValue(float x, bool clamp) const
{
    float const value = m_Curve->GetValue().Evaluate(m_XConfig.PositionToValue(x));
    return m_YConfig.ValueToPosition(value, clamp);
}

void CCurveViewer::ResetPositionsCounts()
{
    m_XConfig.ResetPositionsCount();
    m_YConfig.ResetPositionsCount();
}

Core::IEventProvider& CCurveViewer::GetCurveChangedEvent()
{
    return m_CurveChangedEvent;
}

Core::IEventProvider& CCurveViewer::GetConfigChangedEvent()
{
    return m_ConfigChangedEvent;
}

Core::IEventProvider& CCurveViewer::GetZoomChangedEvent()
{
    return m_ZoomChangedEvent;
}

Core::IEventProvider& CCurveViewer::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CCurveViewer::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

// Asks the current curve instead of keeping a flag, so after a change of source the answer can
// differ without a begin or end event.
bool CCurveViewer::IsCaptured() const
{
    return m_Curve->IsCaptured();
}

void CCurveViewer::Connect(IConstCurveObject& curve)
{
    SetSource(curve);
}

void CCurveViewer::Update()
{
    m_CurveChangedEvent.Notify();
}

void CCurveViewer::OnConfigChanged()
{
    m_ConfigChangedEvent.Notify();
    m_CurveChangedEvent.Notify();
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
