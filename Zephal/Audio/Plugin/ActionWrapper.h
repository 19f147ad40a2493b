#pragma once
// TActionWrapper: publishes a member function of an object as a data-model action that runs at
// once, on the calling thread. The object may supply an is-enabled getter, an enable setter and
// an enable-event getter (each may be null); the wrapper keeps an enabled cache.
//
// - IsEnabled: with a getter, its answer (also stored in the cache); otherwise the cache.
// - Enable(b): an unchanged b does nothing. Otherwise the cache takes b, the setter runs when
//   there is one, and the action's own event is notified, except when both the setter and the
//   enable-event getter exist: the object then reports the change through its own event, which
//   the wrapper forwards, so listeners hear each change exactly once.
// - Execute runs the member and never consults the enabled state: callers that must not run a
//   disabled action ask first.
// - The info starts empty; the creator names the action (GetActionInfo().SetName).
//
// Ownership: the object is not owned and, when the wrapper listens to its enable event, must
// outlive the wrapper (the destructor removes the forwarding command from that event).
//
// Threads: the thread that uses the object (the UI thread for the editor); nothing is locked.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/Action.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

template <class T> class TActionWrapper : public virtual IAction
{
public:
    typedef void (T::*ExecuteFunction)();
    typedef bool (T::*IsEnabledFunction)();
    typedef void (T::*EnableFunction)(bool);
    typedef Core::IEventProvider& (T::*EnableEventFunction)();

    TActionWrapper(T* object, ExecuteFunction execute, IsEnabledFunction isEnabled = nullptr,
                   EnableEventFunction enableEvent = nullptr, EnableFunction enable = nullptr)
        : m_Object(object), m_ExecuteCommand(object, execute), m_IsEnabled(isEnabled),
          m_Enable(enable), m_EnableEvent(enableEvent),
          m_ForwardCommand(this, &TActionWrapper::OnObjectEnableChanged), m_Enabled(true)
    {
        if (m_EnableEvent != nullptr)
            (m_Object->*m_EnableEvent)().AddListener(m_ForwardCommand);
    }
    TActionWrapper(const TActionWrapper&) = delete;
    TActionWrapper& operator=(const TActionWrapper&) = delete;
    ~TActionWrapper() override
    {
        if (m_EnableEvent != nullptr)
            (m_Object->*m_EnableEvent)().RemoveListener(&m_ForwardCommand);
    }

    bool IsEnabled() const override
    {
        if (m_IsEnabled != nullptr)
            m_Enabled = (m_Object->*m_IsEnabled)();
        return m_Enabled;
    }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }
    Core::IEventProvider& GetEnableEvents() { return m_EnableChangedEvent; }

    const IConstActionInfo& GetActionInfo() const override { return m_Info; }
    IActionInfo& GetActionInfo() override { return m_Info; }
    CActionInfo& GetInfo() { return m_Info; }

    void Enable(bool enable) override
    {
        if (enable == m_Enabled)
            return;
        m_Enabled = enable;
        if (m_Enable != nullptr)
            (m_Object->*m_Enable)(enable);
        // With both a setter and an event the object's own event reaches the listeners
        // through the forwarding command.
        if (m_Enable == nullptr || m_EnableEvent == nullptr)
            m_EnableChangedEvent.Notify();
    }

    void Execute() override { m_ExecuteCommand.Execute(); }

    void OnObjectEnableChanged() { m_EnableChangedEvent.Notify(); }

private:
    CActionInfo m_Info;
    T* m_Object;
    Core::TCommand<T> m_ExecuteCommand;
    IsEnabledFunction m_IsEnabled;
    EnableFunction m_Enable;
    EnableEventFunction m_EnableEvent;
    Core::CEventProvider m_EnableChangedEvent;
    Core::TCommand<TActionWrapper> m_ForwardCommand;
    mutable bool m_Enabled;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
