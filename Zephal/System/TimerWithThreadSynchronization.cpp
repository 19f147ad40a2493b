/*
 * Turns ticks of a base provider into commands posted to an invoker. AddTimer wraps the caller's
 * command in an adapter, kept in m_Adapters and registered with the base provider. A tick makes
 * the adapter post a CPostedRun, unless an earlier one still waits; that run passes through the
 * liveness token to Run, which looks the command up again, marks its adapter ready and executes
 * it.
 */
#include "Zephal/System/TimerWithThreadSynchronization.h"

namespace Zephal
{
namespace System
{

// The run posted to the invoker for one tick. It holds the owner's liveness token, so that a
// run that comes after the owner has gone does nothing.
class CTimerWithThreadSynchronization::CPostedRun : public virtual Core::ICommand
{
public:
    CPostedRun(const LivenessTokenPtr& liveness, CTimerWithThreadSynchronization* owner,
               Core::ICommand* target)
        : m_Liveness(liveness), m_Owner(owner), m_Target(target)
    {
    }

    void Execute() override
    {
        CTimerWithThreadSynchronization* owner = m_Owner;
        Core::ICommand* target = m_Target;
        // m_Owner is a raw pointer that may outlive its object, so it is used only inside
        // RunIfAlive.
        m_Liveness->RunIfAlive([owner, target]() { owner->Run(target); });
    }

private:
    LivenessTokenPtr m_Liveness;
    CTimerWithThreadSynchronization* m_Owner;
    Core::ICommand* m_Target;
};

CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::CThreadSyncCommandAdapter(
    Core::ICommand* target, CTimerWithThreadSynchronization* owner)
    : m_Target(target), m_Owner(owner), m_Ready(true), m_Skipped(0), m_Liveness(owner->m_Liveness)
{
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::Execute()
{
    {
        Core::CAutoLock lock(m_Lock);
        // For example, tick 1 posts, ticks 2 to 17 raise m_Skipped to 16 if no run has started,
        // and tick 18 posts again and restarts the count.
        if (!m_Ready && m_Skipped < kMaxSkippedTicks)
        {
            ++m_Skipped;
            return;
        }
        m_Ready = false;
        m_Skipped = 0;
    }
    IThreadInvoker* invoker = m_Owner->m_Invoker;
    if (invoker != nullptr)
    {
        // Nothing here keeps the new run; the ownership argument leaves it to the invoker. m_Lock
        // is already free, so posting does not hold up SetReady.
        invoker->InvokeAsync(new CPostedRun(m_Liveness, m_Owner, m_Target), 1);
    }
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::SetReady()
{
    Core::CAutoLock lock(m_Lock);
    m_Ready = true;
}

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* baseProvider,
                                                                 IThreadInvoker* invoker)
    : m_BaseProvider(baseProvider), m_Invoker(invoker),
      m_Liveness(std::make_shared<CLivenessToken>())
{
}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization()
{
    // From now on posted runs do nothing; one in progress on another thread ends first.
    m_Liveness->Kill();
    std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> adapters;
    {
        Core::CAutoLock lock(m_AdaptersLock);
        // Emptied under the lock but released after it, so m_AdaptersLock is not held during calls
        // into the base provider.
        adapters.swap(m_Adapters);
    }
    for (auto& item : adapters)
    {
        ReleaseAdapter(item.second);
    }
}

void CTimerWithThreadSynchronization::ReleaseAdapter(Core::ICommand* adapter)
{
    if (m_BaseProvider != nullptr)
    {
        // The provider clears only this function's own copy of the pointer.
        m_BaseProvider->RemoveTimer(adapter, true);
    }
    else
    {
        delete adapter;
    }
}

void CTimerWithThreadSynchronization::AddTimer(int periodMs, Core::ICommand* command)
{
    if (command == nullptr)
    {
        return;
    }
    Core::ICommand* adapter = nullptr;
    {
        Core::CAutoLock lock(m_AdaptersLock);
        auto found = m_Adapters.find(command);
        if (found != m_Adapters.end())
        {
            // Reusing the adapter keeps one map entry and one count of skipped ticks per command.
            adapter = found->second;
        }
        else
        {
            CThreadSyncCommandAdapter* created = new CThreadSyncCommandAdapter(command, this);
            m_Adapters.emplace(command, created);
            adapter = created;
        }
    }
    if (m_BaseProvider != nullptr)
    {
        m_BaseProvider->AddTimer(periodMs, adapter);
    }
}

void CTimerWithThreadSynchronization::RemoveTimer(Core::ICommand*& command, bool deleteIt)
{
    Core::ICommand* adapter = nullptr;
    {
        Core::CAutoLock lock(m_AdaptersLock);
        auto found = m_Adapters.find(command);
        if (found != m_Adapters.end())
        {
            adapter = found->second;
            // Erased before the adapter is released, so a run already posted finds no entry in Run
            // and skips the command.
            m_Adapters.erase(found);
        }
    }
    if (adapter != nullptr)
    {
        ReleaseAdapter(adapter);
    }
    // Applies even when the command had no timer here.
    if (deleteIt && command != nullptr)
    {
        delete command;
        command = nullptr;
    }
}

void CTimerWithThreadSynchronization::Run(Core::ICommand* target)
{
    {
        Core::CAutoLock lock(m_AdaptersLock);
        auto found = m_Adapters.find(target);
        if (found == m_Adapters.end())
        {
            // Its timer was removed after the run was posted.
            return;
        }
        // Called under m_AdaptersLock, since RemoveTimer must take that lock to erase the entry
        // before the adapter is deleted. Being ready before the command starts lets a tick during
        // a long command post the next run.
        found->second->SetReady();
    }
    // Runs without m_AdaptersLock, so the command can add or remove timers.
    target->Execute();
}

int CTimerWithThreadSynchronization::GetTimersCount() const
{
    Core::CAutoLock lock(m_AdaptersLock);
    return static_cast<int>(m_Adapters.size());
}

Core::ICommand* CTimerWithThreadSynchronization::GetAdapter(Core::ICommand* command) const
{
    Core::CAutoLock lock(m_AdaptersLock);
    auto found = m_Adapters.find(command);
    // The pointer is good only until the command's timer is removed, which deletes the adapter.
    return found != m_Adapters.end() ? found->second : nullptr;
}

} // namespace System
} // namespace Zephal
