#pragma once
// A read-only parameter whose value is a surface evaluated at the values of two parameters:
// z = f(x, y). Its description record is a copy of the surface's Z axis, kept up to date when the
// surface's record changes. A skin uses it to read one point of a surface (the level of a
// spectrogram at a chosen time and frequency) and to show or link it like any parameter.
//
// The parameter is inside an edit gesture while any input is (CaptureFunctionValueParam.h).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Objects/CaptureFunctionValueParam.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureSurfaceValueParam : public CCaptureFunctionValueParam
{
public:
    typedef TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo> SurfaceType;
    typedef TIConstCaptureObject<float, IConstParamInfo> ParamType;

    // Every input may be null. None is owned: each must outlive its binding.
    CCaptureSurfaceValueParam(SurfaceType* surface, ParamType* xParam, ParamType* yParam);

    // Unbinds the three inputs.
    void Disconnect() override;
    ~CCaptureSurfaceValueParam() override;

    // The surface at (x, y), computed at each call; the default of the record without a surface
    // or while either parameter is missing.
    float GetValue() const override;

    // Binding notifies no value change. A surface gives the record a copy of its Z axis.
    void SetSurface(SurfaceType* surface);
    void SetXParam(ParamType* xParam);
    void SetYParam(ParamType* yParam);
    SurfaceType* GetSurface() const { return m_Surface; }
    ParamType* GetXParam() const { return m_XParam; }
    ParamType* GetYParam() const { return m_YParam; }

private:
    void OnSurfaceInfoChanged();

    SurfaceType* m_Surface;
    ParamType* m_XParam;
    ParamType* m_YParam;
    Core::TCommand<CCaptureSurfaceValueParam> m_InfoListener;
    CInput m_SurfaceInput;
    CInput m_XInput;
    CInput m_YInput;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
