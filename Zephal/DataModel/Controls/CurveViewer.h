#pragma once
// CCurveViewer: a widget's view of one curve value object (y = f(x)).
//
// It owns one CParamViewerConfig per axis, bound to the axis records of the curve's
// description, and maps an X position through the curve to a Y position, so that a widget
// draws in normalised coordinates. Redraw cues: curve-changed (the function, any axis setting,
// the orientation), config-changed (any axis setting, the orientation) and zoom-changed (the
// zoom of either axis). The curve's edit gesture is relayed.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Update.h"
#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

typedef TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo> IConstCurveObject;

class ICurveViewer : public virtual Core::IConstCapture
{
public:
    ~ICurveViewer() override {}

    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual IConstCurveObject& GetCurve() const = 0;
    // The Y position of the curve at an X position.
    virtual float GetPositionValue(float x, bool clamp) const = 0;
    virtual void ResetPositionsCounts() = 0;
    virtual Core::IEventProvider& GetCurveChangedEvent() = 0;
    virtual Core::IEventProvider& GetConfigChangedEvent() = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
};

class CCurveViewer : public virtual ICurveViewer,
                     public virtual Core::IUpdate,
                     public virtual Core::TIConnect<IConstCurveObject>
{
public:
    // The curve must outlive the viewer or be replaced first.
    explicit CCurveViewer(IConstCurveObject& curve);
    CCurveViewer(const CCurveViewer&) = delete;
    CCurveViewer& operator=(const CCurveViewer&) = delete;
    ~CCurveViewer() override;

    // The viewer maps nothing differently when vertical: the drawing widget swaps its axes.
    void SetVertical(bool vertical) override;
    bool IsVertical() const override;
    const CParamViewerConfig& GetXConfig() const override;
    CParamViewerConfig& GetXConfig() override;
    const CParamViewerConfig& GetYConfig() const override;
    CParamViewerConfig& GetYConfig() override;
    IConstCurveObject& GetCurve() const override;
    // Y ValueToPosition(f(X PositionToValue(x)), clamp).
    float GetPositionValue(float x, bool clamp) const override;
    void ResetPositionsCounts() override;
    Core::IEventProvider& GetCurveChangedEvent() override;
    Core::IEventProvider& GetConfigChangedEvent() override;
    Core::IEventProvider& GetZoomChangedEvent() override;

    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

    void Connect(IConstCurveObject& curve) override;
    // Notifies curve-changed (the curve's value changed).
    void Update() override;

    // Follows another curve: the listeners move, the axis configs bind the new axis records,
    // curve-changed fires.
    void SetSource(IConstCurveObject& curve);

private:
    void OnConfigChanged();

    IConstCurveObject* m_Curve;
    CParamViewerConfig m_XConfig;
    CParamViewerConfig m_YConfig;
    Core::CEventProvider m_CurveChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Core::CEventProvider m_ConfigChangedEvent;
    Core::CEventProvider m_ZoomChangedEvent;
    Core::ICommand* m_UpdateListener;
    Core::ICommand* m_BeginRelay;
    Core::ICommand* m_EndRelay;
    Core::ICommand* m_XChangedListener;
    Core::ICommand* m_YChangedListener;
    Core::ICommand* m_XZoomListener;
    Core::ICommand* m_YZoomListener;
    bool m_Vertical;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
