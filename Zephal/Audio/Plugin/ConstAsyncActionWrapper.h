#pragma once
// TConstAsyncActionWrapper: publishes a member function of an object as a data-model action
// whose execution is posted to a thread invoker (the UI thread's): Execute returns at once and
// the member runs later on the invoker's thread, once per Execute. The action has no enable
// setter; IsEnabled is the object's getter when there is one, else true, and the object's
// enable event (when there is one) is forwarded to the action's own event. Execute never
// consults the enabled state.
//
// A post can outlive the wrapper and the object it calls: each one holds the wrapper's own
// liveness token (killed by its destructor) and, when given, the owner's token (killed by the
// owner before it goes). The member runs only while both are alive; the check and the run
// happen under the tokens' locks, so neither can go away on another thread during the run.
// The post itself is owned by the invoker (deleted after it ran or when it is dropped).
//
// Ownership: the object and the invoker are not owned; the object must outlive the wrapper when
// the wrapper listens to its enable event.
//
// Threads: Execute from any thread; the member runs on the invoker's thread; construction,
// destruction and the enable queries on the object's thread.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/System/ThreadInvoker.h"

#include <memory>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

template <class T> class TConstAsyncActionWrapper : public virtual IConstAction
{
public:
    typedef void (T::*ExecuteFunction)();
    typedef bool (T::*IsEnabledFunction)();
    typedef Core::IEventProvider& (T::*EnableEventFunction)();

    TConstAsyncActionWrapper(System::IThreadInvoker* invoker, T* object, ExecuteFunction execute,
                             IsEnabledFunction isEnabled = nullptr,
                             EnableEventFunction enableEvent = nullptr,
                             System::LivenessTokenPtr ownerToken = nullptr)
        : m_Invoker(invoker), m_Object(object), m_ExecuteCommand(object, execute),
          m_IsEnabled(isEnabled), m_EnableEvent(enableEvent),
          m_ForwardCommand(this, &TConstAsyncActionWrapper::OnObjectEnableChanged),
          m_OwnToken(std::make_shared<System::CLivenessToken>()),
          m_OwnerToken(std::move(ownerToken))
    {
        if (m_EnableEvent != nullptr)
            (m_Object->*m_EnableEvent)().AddListener(m_ForwardCommand);
    }
    TConstAsyncActionWrapper(const TConstAsyncActionWrapper&) = delete;
    TConstAsyncActionWrapper& operator=(const TConstAsyncActionWrapper&) = delete;
    ~TConstAsyncActionWrapper() override
    {
        // A post still queued finds the action gone.
        m_OwnToken->Kill();
        if (m_EnableEvent != nullptr)
            (m_Object->*m_EnableEvent)().RemoveListener(&m_ForwardCommand);
    }

    bool IsEnabled() const override
    {
        if (m_IsEnabled != nullptr)
            return (m_Object->*m_IsEnabled)();
        return true;
    }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }
    Core::IEventProvider& GetEnableEvents() { return m_EnableChangedEvent; }

    const IConstActionInfo& GetActionInfo() const override { return m_Info; }
    CActionInfo& GetInfo() { return m_Info; }

    void Execute() override
    {
        if (m_Invoker != nullptr)
            m_Invoker->InvokeAsync(new CPost(m_OwnToken, m_OwnerToken, &m_ExecuteCommand), 1);
    }

    void OnObjectEnableChanged() { m_EnableChangedEvent.Notify(); }

    System::IThreadInvoker* GetInvoker() const { return m_Invoker; }

private:
    class CPost : public virtual Core::ICommand
    {
    public:
        CPost(System::LivenessTokenPtr own, System::LivenessTokenPtr owner, Core::ICommand* command)
            : m_Own(std::move(own)), m_Owner(std::move(owner)), m_Command(command)
        {
        }
        void Execute() override
        {
            Core::ICommand* command = m_Command;
            System::CLivenessToken* own = m_Own.get();
            if (m_Owner)
                m_Owner->RunIfAlive([own, command]
                                    { own->RunIfAlive([command] { command->Execute(); }); });
            else
                own->RunIfAlive([command] { command->Execute(); });
        }

    private:
        System::LivenessTokenPtr m_Own;
        System::LivenessTokenPtr m_Owner;
        Core::ICommand* m_Command;
    };

    CActionInfo m_Info;
    System::IThreadInvoker* m_Invoker;
    T* m_Object;
    Core::TCommand<T> m_ExecuteCommand;
    IsEnabledFunction m_IsEnabled;
    EnableEventFunction m_EnableEvent;
    Core::CEventProvider m_EnableChangedEvent;
    Core::TCommand<TConstAsyncActionWrapper> m_ForwardCommand;
    System::LivenessTokenPtr m_OwnToken;
    System::LivenessTokenPtr m_OwnerToken;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
