#pragma once
// A read-only parameter whose value is a curve evaluated at the value of an x parameter:
// y = f(x). Its description record is a copy of the curve's Y axis, kept up to date when the
// curve's record changes.
//
// The parameter is inside an edit gesture while either input is: the first input to begin
// opens the gesture, the last one to end closes it. An input unbound while inside a gesture
// ends its share of it, and an input bound while inside one joins it, so a gesture is never
// left open by a rebinding.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureCurveValueParam : public virtual TIConstCaptureObjectWrapper<float, IConstParamInfo>
{
public:
    typedef TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> CurveType;
    typedef TIConstCaptureObject<float, IConstParamInfo> ParamType;

    // Either input may be null. Neither is owned: each must outlive its binding.
    CCaptureCurveValueParam(CurveType* curve, ParamType* xParam);
    CCaptureCurveValueParam(const CCaptureCurveValueParam&) = delete;
    CCaptureCurveValueParam& operator=(const CCaptureCurveValueParam&) = delete;

    // Unbinds both inputs.
    void Disconnect() override;
    ~CCaptureCurveValueParam() override;

    const CParamInfo& GetInfo() const override { return m_Info; }
    CParamInfo& GetInfo() override { return m_Info; }
    // The curve at the x parameter's value, computed at each call; the default of the record
    // without a curve or without an x parameter.
    float GetValue() const override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_XCaptured || m_CurveCaptured; }

    // Binding notifies no value change. A curve gives the record a copy of its Y axis.
    void SetCurve(CurveType* curve);
    void SetXParam(ParamType* xParam);
    CurveType* GetCurve() const { return m_Curve; }
    ParamType* GetXParam() const { return m_XParam; }

private:
    void OnValueChanged();
    void OnCurveInfoChanged();
    void OnXBegin();
    void OnXEnd();
    void OnCurveBegin();
    void OnCurveEnd();
    // Sets one input's gesture flag and notifies when the whole gesture opens or closes.
    void SetInputCaptured(bool& flag, bool captured);

    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    CurveType* m_Curve;
    ParamType* m_XParam;
    CParamInfo m_Info;
    bool m_XCaptured;
    bool m_CurveCaptured;
    Core::TCommand<CCaptureCurveValueParam> m_CurveValueListener;
    Core::TCommand<CCaptureCurveValueParam> m_XValueListener;
    Core::TCommand<CCaptureCurveValueParam> m_InfoListener;
    Core::TCommand<CCaptureCurveValueParam> m_XBeginListener;
    Core::TCommand<CCaptureCurveValueParam> m_XEndListener;
    Core::TCommand<CCaptureCurveValueParam> m_CurveBeginListener;
    Core::TCommand<CCaptureCurveValueParam> m_CurveEndListener;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
