#pragma once
// Parameter viewers: a widget's view of one parameter value object as a normalised position.
//
// CBaseParamViewer is at the same time the parameter's CParamViewerConfig. It keeps the
// parameter's current position (clamped to [0, 1]), recomputes it when the value, a display
// setting or the parameter record changes, and fires the position-changed event when it moved.
// Two gestures are visible: the viewer's own (IConstCapture, driven by the controls derived
// from it) and a mirror of the parameter's own gesture (GetParamCapture), whoever drives it.
// CParamViewer adds Connect, for read-only parameters (meters).
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Update.h"
#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/Objects/Capture.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

// The read-only and the mutable parameter value objects.
typedef TIConstCaptureObject<float, Objects::IConstParamInfo> IConstParamObject;
typedef TICaptureObject<float, Objects::IConstParamInfo> IParamObject;

class IParamViewer : public virtual Core::IConstCapture, public virtual IParamViewerConfig
{
public:
    ~IParamViewer() override {}

    virtual IConstParamObject& GetParam() const = 0;
    // The parameter's value as a position, clamped to [0, 1].
    virtual float GetPosition() const = 0;
    // The mirror of the parameter's own edit gesture.
    virtual Core::IConstCapture& GetParamCapture() = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
};

class CBaseParamViewer : public CParamViewerConfig,
                         public virtual IParamViewer,
                         public virtual Core::IUpdate
{
public:
    // The parameter must outlive the viewer or be replaced first.
    explicit CBaseParamViewer(IConstParamObject& param);
    ~CBaseParamViewer() override;

    Core::IEventProvider& GetPositionChangedEvent() override;
    IConstParamObject& GetParam() const override;
    float GetPosition() const override;
    Core::IConstCapture& GetParamCapture() override;
    // Recomputes the position.
    void Update() override;
    // The viewer's own edit gesture.
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

    // Follows another parameter: the listeners move, the config binds its record, the
    // position is recomputed. A mirrored gesture of the old parameter stays mirrored until the
    // new parameter ends one.
    void SetSource(IConstParamObject& param);

protected:
    // Maps the parameter's value; stores and notifies when the position moved (a NaN counts as
    // no move).
    virtual void UpdatePosition();

    // The viewer's own gesture, for the controls: transitions only, flag before event.
    void SetEditing(bool editing);
    Core::CCapture& GetMirror() { return m_Mirror; }

private:
    float m_Position;
    Core::CEventProvider m_EditBeginEvent;
    Core::CEventProvider m_EditEndEvent;
    bool m_Editing;
    Core::CCapture m_Mirror;
    IConstParamObject* m_Param;
    Core::CEventProvider m_PositionChangedEvent;
    Core::TCommand<CBaseParamViewer> m_UpdateListener;
    Core::TCommand<Core::CCapture> m_BeginListener;
    Core::TCommand<Core::CCapture> m_EndListener;
    Core::TCommand<CBaseParamViewer> m_ConfigListener;
};

class CParamViewer : public CBaseParamViewer, public virtual Core::TIConnect<IConstParamObject>
{
public:
    explicit CParamViewer(IConstParamObject& param);
    ~CParamViewer() override;

    void Connect(IConstParamObject& param) override;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
