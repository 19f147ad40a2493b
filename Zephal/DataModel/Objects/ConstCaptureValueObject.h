#pragma once
// The part that the value objects holding their own value (curves, surfaces, strings) have in
// common: their description record, the stored value, the value-changed event, the begin- and
// end-capture events and the captured flag, in that order, with the accessors and the gesture
// transition over them. The derived class says how the stored value reads (GetValue) and how it
// changes.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

// T: the value type as published; IInfo: the record interface; Info: the own record class
// (default-constructed); Store: what holds the value (default-constructed).
template <class T, class IInfo, class Info, class Store>
class TConstCaptureValueObject : public virtual TIConstCaptureObject<T, IInfo>
{
public:
    // A value object is observed by identity: copies would not carry its listeners.
    TConstCaptureValueObject(const TConstCaptureValueObject&) = delete;
    TConstCaptureValueObject& operator=(const TConstCaptureValueObject&) = delete;
    ~TConstCaptureValueObject() override {}

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    // The own record; writable in place through the object itself.
    const Info& GetInfo() const override { return m_Info; }
    Info& GetInfo() override { return m_Info; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_Captured; }

protected:
    TConstCaptureValueObject() : m_Info(), m_Store(), m_Captured(false) {}

    Store& GetStore() { return m_Store; }
    const Store& GetStore() const { return m_Store; }
    void NotifyValueChanged() { m_ValueChangedEvent.Notify(); }
    // The gesture transition: changes the flag, then notifies the matching event; a call that
    // would not change the flag does nothing.
    void SetCaptured(bool captured)
    {
        if (captured == m_Captured)
        {
            return;
        }
        m_Captured = captured;
        if (captured)
        {
            m_BeginCaptureEvent.Notify();
        }
        else
        {
            m_EndCaptureEvent.Notify();
        }
    }

private:
    Info m_Info;
    Store m_Store;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    bool m_Captured;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
