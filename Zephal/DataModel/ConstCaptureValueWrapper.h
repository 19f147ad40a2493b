#pragma once
// The read-only value binding: one property of an arbitrary object shown as a data-model
// capture object, with an info record, a value-changed event and an edit gesture of its own.
//
// The property is read through a getter (a member function of the object or of one of its
// bases) and followed through the object's own event providers where it has them: the
// object's value-changed event is relayed to the wrapper's value-changed event, the object's
// begin-capture and end-capture events set and clear the wrapper's capturing flag and are
// relayed too. Without an object event the wrapper's readers see changes only by reading.
//
// Two forms, chosen by the info interface: over IConstParamInfo the value is a float (bool,
// integer, enumeration, float and double properties, converted as ValueConverter.h says);
// over IConstStringInfo it is a text (char const*, passed through).
//
// The wrapper owns its info record, its events and its listeners; it owns neither the object
// nor the object's providers. The object and its providers must outlive the binding, or the
// binding must be disconnected first (Disconnect removes the listeners and forgets the object;
// there is no reconnecting). The creator copies a description into the record after
// construction (GetInfo returns it as the concrete record class).
//
// Threads: the wrapper takes no lock. Its relays run on the thread that notifies the object's
// events. When the object's providers are thread-safe (System::CMTEventProvider), the wrapper's
// own events are thread-safe providers as well, so that its readers may subscribe from another
// thread than the one that notifies; the capturing flag is atomic.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/BoundMember.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/DataModel/Objects/ValueConverter.h"
#include "Zephal/System/MTEventProvider.h"

#include <atomic>
#include <type_traits>

namespace Zephal
{
namespace DataModel
{

// What the info interface fixes: the exposed value type, the value without an object, and the
// conversion of the getter's result.
template <class IInfo> struct TCaptureWrapperForm;

template <> struct TCaptureWrapperForm<Objects::IConstParamInfo>
{
    typedef float ValueType;

    static float GetDefault(Objects::IConstParamInfo const& info) { return info.GetDefault(); }

    template <class Value> static float FromObject(Value value, Objects::IConstParamInfo const&)
    {
        return TValueConverter<Value>::ToFloat(value);
    }
};

template <> struct TCaptureWrapperForm<Objects::IConstStringInfo>
{
    typedef char const* ValueType;

    static char const* GetDefault(Objects::IConstStringInfo const& info)
    {
        char const* text = info.GetDefault();
        return text != nullptr ? text : "";
    }

    // A null text from the getter reads as the record's default text.
    static char const* FromObject(char const* value, Objects::IConstStringInfo const& info)
    {
        return value != nullptr ? value : GetDefault(info);
    }
};

// The class of the wrapper's own events: thread-safe when the object's are.
template <class EventProvider> struct TWrapperEventProvider
{
    typedef
        typename std::conditional<std::is_base_of<System::CMTEventProvider, EventProvider>::value,
                                  System::CMTEventProvider, Core::CEventProvider>::type Type;
};

template <class Object, class IInfo, class Info, class Value,
          class EventProvider = Core::CEventProvider>
class TConstCaptureValueWrapper
    : public virtual TIConstCaptureObjectWrapper<typename TCaptureWrapperForm<IInfo>::ValueType,
                                                 IInfo>
{
    static_assert(std::is_base_of<IInfo, Info>::value, "the record class must implement the info");
    static_assert(std::is_base_of<Core::IEventProvider, EventProvider>::value,
                  "object events are event providers");

public:
    typedef TCaptureWrapperForm<IInfo> Form;
    typedef typename Form::ValueType ValueType;
    typedef TBoundMember<Object, Value()> Getter;
    typedef typename TWrapperEventProvider<EventProvider>::Type OwnEventProvider;

    // The three events are the object's providers, each null when the object has none or the
    // creator does not want it followed. Reads nothing from the object and notifies nothing.
    TConstCaptureValueWrapper(Object* object, Getter getter, EventProvider* valueChangedEvent,
                              EventProvider* beginCaptureEvent, EventProvider* endCaptureEvent)
        : m_Info(), m_Object(object), m_Getter(getter),
          m_ObjectBeginCaptureEvent(beginCaptureEvent), m_ObjectEndCaptureEvent(endCaptureEvent),
          m_ObjectValueChangedEvent(valueChangedEvent),
          m_ValueListener(this, &TConstCaptureValueWrapper::OnValueChanged),
          m_BeginListener(this, &TConstCaptureValueWrapper::OnBeginCapture),
          m_EndListener(this, &TConstCaptureValueWrapper::OnEndCapture), m_Capturing(false)
    {
        if (m_ObjectBeginCaptureEvent != nullptr)
        {
            m_ObjectBeginCaptureEvent->AddListener(&m_BeginListener);
        }
        if (m_ObjectEndCaptureEvent != nullptr)
        {
            m_ObjectEndCaptureEvent->AddListener(&m_EndListener);
        }
        if (m_ObjectValueChangedEvent != nullptr)
        {
            m_ObjectValueChangedEvent->AddListener(&m_ValueListener);
        }
    }

    // The listeners are bound to this very object.
    TConstCaptureValueWrapper(TConstCaptureValueWrapper const&) = delete;
    TConstCaptureValueWrapper& operator=(TConstCaptureValueWrapper const&) = delete;

    // Leaves the object's other listeners and the listeners of the own events alone.
    ~TConstCaptureValueWrapper() override { RemoveListeners(); }

    // Stops following the object for good: removes the listeners (without deleting them),
    // forgets the object and its events and clears the capturing flag. Notifies nothing.
    void Disconnect() override
    {
        RemoveListeners();
        m_Object = nullptr;
        m_ObjectBeginCaptureEvent = nullptr;
        m_ObjectEndCaptureEvent = nullptr;
        m_ObjectValueChangedEvent = nullptr;
        m_Capturing = false;
    }

    Info const& GetInfo() const override { return m_Info; }
    Info& GetInfo() override { return m_Info; }

    // The converted property, or the record's default without an object.
    ValueType GetValue() const override
    {
        if (m_Object == nullptr || !m_Getter.IsSet())
        {
            return Form::GetDefault(m_Info);
        }
        return Form::FromObject(m_Getter.Call(m_Object), m_Info);
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_Capturing; }

    // True while an object is bound (until Disconnect).
    bool IsConnected() const { return m_Object != nullptr; }

protected:
    // The helpers of the mutable form.
    Object* GetObject() const { return m_Object; }
    bool HasObjectValueChangedEvent() const { return m_ObjectValueChangedEvent != nullptr; }
    bool HasObjectBeginCaptureEvent() const { return m_ObjectBeginCaptureEvent != nullptr; }
    bool HasObjectEndCaptureEvent() const { return m_ObjectEndCaptureEvent != nullptr; }
    void NotifyValueChanged() const { m_ValueChangedEvent.Notify(); }

    // Set and notify on a transition only (the gesture the wrapper runs itself).
    void BeginOwnCapture()
    {
        if (m_Capturing.exchange(true))
        {
            return;
        }
        m_BeginCaptureEvent.Notify();
    }

    void EndOwnCapture()
    {
        if (!m_Capturing.exchange(false))
        {
            return;
        }
        m_EndCaptureEvent.Notify();
    }

private:
    void RemoveListeners()
    {
        if (m_ObjectBeginCaptureEvent != nullptr)
        {
            m_ObjectBeginCaptureEvent->RemoveListener(&m_BeginListener);
        }
        if (m_ObjectEndCaptureEvent != nullptr)
        {
            m_ObjectEndCaptureEvent->RemoveListener(&m_EndListener);
        }
        if (m_ObjectValueChangedEvent != nullptr)
        {
            m_ObjectValueChangedEvent->RemoveListener(&m_ValueListener);
        }
    }

    // The relays follow the object's events as they come, without looking at the flag first:
    // the object decides what a gesture is.
    void OnValueChanged() { m_ValueChangedEvent.Notify(); }

    void OnBeginCapture()
    {
        m_Capturing = true;
        m_BeginCaptureEvent.Notify();
    }

    void OnEndCapture()
    {
        m_Capturing = false;
        m_EndCaptureEvent.Notify();
    }

    Info m_Info;
    Object* m_Object;
    Getter m_Getter;
    EventProvider* m_ObjectBeginCaptureEvent;
    EventProvider* m_ObjectEndCaptureEvent;
    EventProvider* m_ObjectValueChangedEvent;
    OwnEventProvider m_ValueChangedEvent;
    OwnEventProvider m_BeginCaptureEvent;
    OwnEventProvider m_EndCaptureEvent;
    Core::TCommand<TConstCaptureValueWrapper> m_ValueListener;
    Core::TCommand<TConstCaptureValueWrapper> m_BeginListener;
    Core::TCommand<TConstCaptureValueWrapper> m_EndListener;
    std::atomic<bool> m_Capturing;
};

} // namespace DataModel
} // namespace Zephal
