#pragma once
// What the curve and surface value params share: a read-only parameter computed from bound
// inputs (a function object and the parameters it is evaluated at), with its description
// record, its three events and the edit gesture of its inputs.
//
// The parameter is inside an edit gesture while any input is: the first input to begin opens
// the gesture, the last one to end closes it. An input unbound while inside a gesture ends its
// share of it, and an input bound while inside one joins it, so a gesture is never left open by
// a rebinding. A value change of any input is a value change of the parameter.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureFunctionValueParam
    : public virtual TIConstCaptureObjectWrapper<float, IConstParamInfo>
{
public:
    CCaptureFunctionValueParam(const CCaptureFunctionValueParam&) = delete;
    CCaptureFunctionValueParam& operator=(const CCaptureFunctionValueParam&) = delete;

    const CParamInfo& GetInfo() const override { return m_Info; }
    CParamInfo& GetInfo() override { return m_Info; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_CapturedInputs > 0; }

protected:
    // The listeners of one input and its share of the gesture.
    class CInput
    {
    public:
        explicit CInput(CCaptureFunctionValueParam& owner);
        CInput(const CInput&) = delete;
        CInput& operator=(const CInput&) = delete;

        // Unbinds current (when set), binds object (null: none) in its place and takes its
        // gesture state.
        template <class T> void Bind(T*& current, T* object);

    private:
        void Attach(Core::IValueChangedEventProvider& values, Core::IConstCapture& gestures);
        void Detach(Core::IValueChangedEventProvider& values, Core::IConstCapture& gestures);
        void OnValueChanged();
        void OnBegin();
        void OnEnd();
        // Sets this input's share and notifies when the whole gesture opens or closes.
        void SetCaptured(bool captured);

        CCaptureFunctionValueParam* m_Owner;
        bool m_Captured;
        Core::TCommand<CInput> m_ValueListener;
        Core::TCommand<CInput> m_BeginListener;
        Core::TCommand<CInput> m_EndListener;
    };

    // The usual empty record (real, range 0..0), until a function object gives its axis.
    CCaptureFunctionValueParam();
    ~CCaptureFunctionValueParam() override = default;

    CParamInfo m_Info;

private:
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    int m_CapturedInputs;
};

template <class T> void CCaptureFunctionValueParam::CInput::Bind(T*& current, T* object)
{
    if (current != nullptr)
        Detach(*current, *current);
    current = object;
    if (current != nullptr)
        Attach(*current, *current);
    SetCaptured(current != nullptr && current->IsCaptured());
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
