#pragma once
// The mutable value binding: the read-only binding plus a setter and the edit gesture.
//
// SetValue converts the model's float to the setter's argument (ValueConverter.h) and calls the
// setter; it compares nothing and clamps nothing, that is the object's business. When the
// object has a value-changed event, the wrapper's event fires only when the object's does;
// otherwise every SetValue notifies the wrapper's event itself (also an unchanged value).
//
// The edit gesture: when the object has begin/end members, BeginCapture/EndCapture call them.
// When it also has the matching event, the object reports the gesture and the wrapper only
// relays it. In every other case the wrapper runs the gesture itself: its flag and its events
// change on transitions only (begin twice notifies once).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/CaptureObjectWrapper.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"

namespace Zephal
{
namespace DataModel
{

template <class Object, class IInfo, class Info, class Value, class Argument,
          class EventProvider = Core::CEventProvider>
class TCaptureValueWrapper
    : public TConstCaptureValueWrapper<Object, IInfo, Info, Value, EventProvider>,
      public virtual TICaptureObjectWrapper<float, IInfo>
{
    typedef TConstCaptureValueWrapper<Object, IInfo, Info, Value, EventProvider> Base;
    static_assert(std::is_same<typename Base::ValueType, float>::value,
                  "only float values are written through a binding");

public:
    typedef typename Base::Getter Getter;
    typedef TBoundMember<Object, void(Argument)> Setter;
    typedef TBoundMember<Object, void()> CaptureMember;

    // The capture members are null where the object has no such operation.
    TCaptureValueWrapper(Object* object, Getter getter, Setter setter,
                         CaptureMember beginCaptureMember, CaptureMember endCaptureMember,
                         EventProvider* valueChangedEvent, EventProvider* beginCaptureEvent,
                         EventProvider* endCaptureEvent)
        : Base(object, getter, valueChangedEvent, beginCaptureEvent, endCaptureEvent),
          m_Setter(setter), m_BeginCaptureMember(beginCaptureMember),
          m_EndCaptureMember(endCaptureMember)
    {
    }

    ~TCaptureValueWrapper() override {}

    using Base::GetValue;

    void SetValue(float value) override
    {
        Object* object = this->GetObject();
        if (object != nullptr && m_Setter.IsSet())
        {
            m_Setter.Call(object, TValueConverter<Argument>::FromFloat(value));
        }
        // With an object event the object reports the change (or not) itself.
        if (!this->HasObjectValueChangedEvent())
        {
            this->NotifyValueChanged();
        }
    }

    void BeginCapture() override
    {
        Object* object = this->GetObject();
        if (m_BeginCaptureMember.IsSet() && object != nullptr)
        {
            m_BeginCaptureMember.Call(object);
        }
        if (m_BeginCaptureMember.IsSet() && this->HasObjectBeginCaptureEvent())
        {
            return;
        }
        this->BeginOwnCapture();
    }

    void EndCapture() override
    {
        Object* object = this->GetObject();
        if (m_EndCaptureMember.IsSet() && object != nullptr)
        {
            m_EndCaptureMember.Call(object);
        }
        if (m_EndCaptureMember.IsSet() && this->HasObjectEndCaptureEvent())
        {
            return;
        }
        this->EndOwnCapture();
    }

private:
    Setter m_Setter;
    CaptureMember m_BeginCaptureMember;
    CaptureMember m_EndCaptureMember;
};

} // namespace DataModel
} // namespace Zephal
