#pragma once
// CCaptureParam: the plain mutable parameter. A float kept within the domain of its own
// description record (its range and, for a stepped record, its steps), with the value-changed
// event, the edit gesture and a value-set event that fires on every write, changed or not.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureParam : public virtual TICaptureObject<float, IConstParamInfo>
{
public:
    // Value 0, not captured; the record is the empty real record (range 0..0, so every value
    // reads 0 until the owner sets a range through GetInfo).
    CCaptureParam();
    // A value object is observed by identity: copies would not carry its listeners.
    CCaptureParam(const CCaptureParam&) = delete;
    CCaptureParam& operator=(const CCaptureParam&) = delete;
    ~CCaptureParam() override;

    Core::IEventProvider& GetValueChangedEvent() override;
    float GetValue() const override;
    // The own record; through the object itself it is writable in place.
    const CParamInfo& GetInfo() const override;
    CParamInfo& GetInfo() override;

    // Clamps to the record's range (minimum first, maximum last, so a NaN reads as the
    // maximum) and takes the nearest step of a stepped record (ToDomain, ParamInfo.h), stores
    // and notifies value-changed only when the value differs, then notifies value-set in every
    // case. The rule applies here only: a later change of the record does not move the stored
    // value.
    void SetValue(float value) override;

    void BeginCapture() override;
    void EndCapture() override;
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

    // Fired after every SetValue, after the value-changed event when there is one.
    Core::IEventProvider& GetValueSetEvent();

private:
    CParamInfo m_Info;
    float m_Value;
    bool m_Captured;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Core::CEventProvider m_ValueSetEvent;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
