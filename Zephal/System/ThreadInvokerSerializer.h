#pragma once
// An invoker that queues asynchronous commands and runs them in batches on the ticks of a
// timer; synchronous requests go straight to another invoker. Batches run under the run lock,
// with the queue lock released while each command runs, so commands may queue more commands
// (they run in the same batch).
//
// Threads: any thread queues; batches run on the timer's thread under the run lock.

#include <atomic>
#include <list>

#include "Zephal/Core/Ownership.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/ThreadInvoker.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace System
{

class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 private virtual Core::ICommand,
                                 public virtual Core::IRefreshTime
{
public:
    CThreadInvokerSerializer(IThreadInvoker* synchronousInvoker, ITimerProvider* timerProvider,
                             int refreshTimeMs);
    // Takes its tick out of the timer provider when it still runs, then releases the queue.
    ~CThreadInvokerSerializer() override;
    CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
    CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;

    // Passed on to the synchronous invoker (false, and an owned command deleted, without one).
    bool Invoke(Core::ICommand* command, int ownership) override;
    // Queued for the next tick; always true.
    bool InvokeAsync(Core::ICommand* command, int ownership) override;

    // Periods below 1 ms count as 1 ms.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override { return m_RefreshTime.load(); }

    void Start();
    void Stop();
    bool IsRunning() const { return m_Running.load(); }
    // Releases every queued command unrun (owned ones are deleted); waits for a running batch.
    void ClearQueue();
    int GetQueueCount() const;

private:
    typedef Core::TOwnership<Core::ICommand> CRecord;

    void Execute() override;

    std::list<CRecord*> m_Queue;
    ITimerProvider* m_TimerProvider;
    IThreadInvoker* m_SynchronousInvoker;
    mutable CCriticalSection m_QueueLock;
    CCriticalSection m_RunLock;
    std::atomic<int> m_RefreshTime;
    std::atomic<bool> m_Running;
};

} // namespace System
} // namespace Zephal
