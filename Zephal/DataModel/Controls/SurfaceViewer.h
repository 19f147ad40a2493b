#pragma once
// CSurfaceViewer: a widget's view of one surface value object (z = f(x, y)).
//
// It owns one CParamViewerConfig per axis (X, Y and Z for the value), bound to the axis
// records of the surface's description, and maps a pair of X and Y positions through the
// surface to a Z position. Redraw cues: surface-changed (the function or any axis setting),
// config-changed (any axis setting) and zoom-changed (the zoom of any axis). The surface's
// edit gesture is relayed.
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
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

typedef TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>
    IConstSurfaceObject;

class ISurfaceViewer : public virtual Core::IConstCapture
{
public:
    ~ISurfaceViewer() override {}

    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual const IParamViewerConfig& GetZConfig() const = 0;
    virtual IParamViewerConfig& GetZConfig() = 0;
    // The Z position of the surface at a pair of X and Y positions.
    virtual float GetPositionValue(float x, float y, bool clamp) const = 0;
    virtual void ResetPositionsCounts() = 0;
    virtual Core::IEventProvider& GetSurfaceChangedEvent() = 0;
    virtual Core::IEventProvider& GetConfigChangedEvent() = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
    virtual IConstSurfaceObject& GetSurface() const = 0;
};

class CSurfaceViewer : public virtual ISurfaceViewer,
                       public virtual Core::IUpdate,
                       public virtual Core::TIConnect<IConstSurfaceObject>
{
public:
    // The surface must outlive the viewer or be replaced first.
    explicit CSurfaceViewer(IConstSurfaceObject& surface);
    CSurfaceViewer(const CSurfaceViewer&) = delete;
    CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;
    ~CSurfaceViewer() override;

    const CParamViewerConfig& GetXConfig() const override;
    CParamViewerConfig& GetXConfig() override;
    const CParamViewerConfig& GetYConfig() const override;
    CParamViewerConfig& GetYConfig() override;
    const CParamViewerConfig& GetZConfig() const override;
    CParamViewerConfig& GetZConfig() override;
    // Z ValueToPosition(f(X PositionToValue(x), Y PositionToValue(y)), clamp).
    float GetPositionValue(float x, float y, bool clamp) const override;
    void ResetPositionsCounts() override;
    Core::IEventProvider& GetSurfaceChangedEvent() override;
    Core::IEventProvider& GetConfigChangedEvent() override;
    Core::IEventProvider& GetZoomChangedEvent() override;
    IConstSurfaceObject& GetSurface() const override;

    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

    void Connect(IConstSurfaceObject& surface) override;
    // Notifies surface-changed (the surface's value changed).
    void Update() override;
    // Follows another surface: the listeners move and the X, Y and Z configs bind the new
    // axis records in that order (each binding fires config-changed and surface-changed).
    virtual void SetSource(IConstSurfaceObject& surface);

private:
    enum
    {
        kAxes = 3
    };

    void OnConfigChanged();
    CParamViewerConfig& Config(int axis);

    IConstSurfaceObject* m_Surface;
    CParamViewerConfig m_XConfig;
    CParamViewerConfig m_YConfig;
    CParamViewerConfig m_ZConfig;
    Core::CEventProvider m_SurfaceChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Core::CEventProvider m_ConfigChangedEvent;
    Core::CEventProvider m_ZoomChangedEvent;
    Core::ICommand* m_UpdateListener;
    Core::ICommand* m_BeginRelay;
    Core::ICommand* m_EndRelay;
    Core::ICommand* m_ChangedListeners[kAxes];
    Core::ICommand* m_ZoomListeners[kAxes];
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
