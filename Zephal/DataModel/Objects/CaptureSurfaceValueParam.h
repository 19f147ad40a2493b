#pragma once
// A read-only parameter whose value is a surface evaluated at the values of two parameters:
// z = f(x, y). Its description record is a copy of the surface's Z axis, kept up to date when the
// surface's record changes. A skin uses it to read one point of a surface (the level of a
// spectrogram at a chosen time and frequency) and to show or link it like any parameter.
//
// The parameter is inside an edit gesture while any input is: the first input to begin opens
// the gesture, the last one to end closes it. An input unbound while inside a gesture ends its
// share of it, and an input bound while inside one joins it, so a gesture is never left open by
// a rebinding.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureSurfaceValueParam : public virtual TIConstCaptureObjectWrapper<float, IConstParamInfo>
{
public:
    typedef TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo> SurfaceType;
    typedef TIConstCaptureObject<float, IConstParamInfo> ParamType;

    // Every input may be null. None is owned: each must outlive its binding.
    CCaptureSurfaceValueParam(SurfaceType* surface, ParamType* xParam, ParamType* yParam);
    CCaptureSurfaceValueParam(const CCaptureSurfaceValueParam&) = delete;
    CCaptureSurfaceValueParam& operator=(const CCaptureSurfaceValueParam&) = delete;

    // Unbinds the three inputs.
    void Disconnect() override;
    ~CCaptureSurfaceValueParam() override;

    const CParamInfo& GetInfo() const override { return m_Info; }
    CParamInfo& GetInfo() override { return m_Info; }
    // The surface at (x, y), computed at each call; the default of the record without a surface
    // or while either parameter is missing.
    float GetValue() const override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_XCaptured || m_YCaptured || m_SurfaceCaptured; }

    // Binding notifies no value change. A surface gives the record a copy of its Z axis.
    void SetSurface(SurfaceType* surface);
    void SetXParam(ParamType* xParam);
    void SetYParam(ParamType* yParam);
    SurfaceType* GetSurface() const { return m_Surface; }
    ParamType* GetXParam() const { return m_XParam; }
    ParamType* GetYParam() const { return m_YParam; }

private:
    // The listeners of one bound input; the object it watches is bound and unbound here.
    struct CInput
    {
        CInput(CCaptureSurfaceValueParam* owner, bool CCaptureSurfaceValueParam::*flag);
        void Bind(Core::IValueChangedEventProvider& values, Core::IConstCapture& gestures);
        void Unbind(Core::IValueChangedEventProvider& values, Core::IConstCapture& gestures);
        void OnValueChanged();
        void OnBegin();
        void OnEnd();

        CCaptureSurfaceValueParam* owner;
        bool CCaptureSurfaceValueParam::*flag;
        Core::TCommand<CInput> valueListener;
        Core::TCommand<CInput> beginListener;
        Core::TCommand<CInput> endListener;
    };

    template <class T> void BindInput(CInput& input, T*& current, T* object);
    void OnSurfaceInfoChanged();
    void SetInputCaptured(bool CCaptureSurfaceValueParam::*flag, bool captured);

    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    SurfaceType* m_Surface;
    ParamType* m_XParam;
    ParamType* m_YParam;
    CParamInfo m_Info;
    bool m_XCaptured;
    bool m_YCaptured;
    bool m_SurfaceCaptured;
    Core::TCommand<CCaptureSurfaceValueParam> m_InfoListener;
    CInput m_SurfaceInput;
    CInput m_XInput;
    CInput m_YInput;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
