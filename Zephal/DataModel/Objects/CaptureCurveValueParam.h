#pragma once
// A read-only parameter whose value is a curve evaluated at the value of an x parameter:
// y = f(x). Its description record is a copy of the curve's Y axis, kept up to date when the
// curve's record changes.
//
// The parameter is inside an edit gesture while either input is (CaptureFunctionValueParam.h).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Objects/CaptureFunctionValueParam.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureCurveValueParam : public CCaptureFunctionValueParam
{
public:
    typedef TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> CurveType;
    typedef TIConstCaptureObject<float, IConstParamInfo> ParamType;

    // Either input may be null. Neither is owned: each must outlive its binding.
    CCaptureCurveValueParam(CurveType* curve, ParamType* xParam);

    // Unbinds both inputs.
    void Disconnect() override;
    ~CCaptureCurveValueParam() override;

    // The curve at the x parameter's value, computed at each call; the default of the record
    // without a curve or without an x parameter.
    float GetValue() const override;

    // Binding notifies no value change. A curve gives the record a copy of its Y axis.
    void SetCurve(CurveType* curve);
    void SetXParam(ParamType* xParam);
    CurveType* GetCurve() const { return m_Curve; }
    ParamType* GetXParam() const { return m_XParam; }

private:
    void OnCurveInfoChanged();

    CurveType* m_Curve;
    ParamType* m_XParam;
    Core::TCommand<CCaptureCurveValueParam> m_InfoListener;
    CInput m_CurveInput;
    CInput m_XInput;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
