#pragma once
// A worker thread that other threads hand commands to and that runs periodic timers.
//
// The loop drains its work one item at a time, alternating one posted command and one due
// timer, until both are empty; then it examines its timers, runs those found due in the same
// pass, and sleeps on its wake event until the earliest one falls due or something is posted.
// The sleep is never shorter than the time left to the earliest timer (rounded up to the
// millisecond), so an idle loop wakes once per timer run, and a loop without timers sleeps
// until something is posted. A synchronous Invoke from
// another thread goes ahead of every asynchronous post that is waiting. A timer's period is
// measured from the moment its command last started to run, on the monotonic clock of
// Platform/System.
//
// The queue lock and the timer lock are never held together, and never while a command runs.
//
// Each posted command and each timer's command runs inside a deferred-destruction scope
// (Core/DeferredDestruction.h): what it lets go of is destroyed once it has returned.
//
// Threads: any thread posts, invokes and adds timers; commands and timers run on the loop's own
// thread.

#include <atomic>
#include <list>
#include <vector>
#include <memory>
#include <unordered_map>

#include "Zephal/Core/Command.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/Event.h"
#include "Zephal/System/PreciseCPUWatch.h"
#include "Zephal/System/Thread.h"
#include "Zephal/System/ThreadInvoker.h"
#include "Zephal/System/TimerProvider.h"
#include "Zephal/System/TimerSerializer.h"

namespace Zephal
{
namespace System
{

class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    CMessageLoop();
    // Stops the loop thread (waiting for it), discards what is still posted (owned commands are
    // deleted unrun) and destroys the timers (their commands are not deleted).
    ~CMessageLoop() override;
    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;

    // Runs the command on the loop thread and returns after it has run; called on the loop
    // thread it runs the command at once. False (and an owned command deleted unrun) when the
    // loop is not running or stops before the command's turn comes.
    bool Invoke(Core::ICommand* command, int ownership) override;
    // Queues the command; it runs once the loop runs. Always true.
    bool InvokeAsync(Core::ICommand* command, int ownership) override;

    // One timer per command: adding a command again changes its period and restarts its count.
    // Periods below 1 ms count as 1 ms.
    void AddTimer(int periodMs, Core::ICommand* command) override;
    // Returns only after a run of the command in progress on another thread has ended. Called
    // from the command itself, the timer is released after that run.
    void RemoveTimer(Core::ICommand*& command, bool deleteIt) override;

    // Starts the loop thread and waits until it runs. True when the loop runs (also when it
    // was running already), false when the thread could not be created.
    bool Start();
    // Stops the loop thread and, unless called on it, waits for it to end. Posted commands and
    // timers stay and resume on the next Start; synchronous requests still waiting fail.
    void Stop();

    bool IsAlive() const { return m_Alive.load(); }
    bool IsRunning() const { return m_Running.load(); }
    bool IsLoopThread() const { return m_LoopThread.IsCurrentThread(); }

    // The coarse timers: a serializer over this loop's own timers. The serializer takes no lock:
    // add and remove its timers from the loop thread (from commands the loop runs).
    ITimerProvider& GetTimerProvider() { return m_TimerSerializer; }
    CTimerSerializer& GetTimerSerializer() { return m_TimerSerializer; }

    int GetTimersCount() const;
    int GetPostedCount() const;
    // How many times the loop thread has woken from its wait (posted work, a wake for a timer
    // change, a time-out) since the loop was made.
    uint64_t GetWakeUpsCount() const { return m_WakeUps.load(std::memory_order_relaxed); }

private:
    struct CSyncState
    {
        CEvent done;
        std::atomic<bool> ran{false};
    };

    struct CPosted
    {
        Core::ICommand* command;
        int ownership;
        std::shared_ptr<CSyncState> sync; // null for an asynchronous post
    };

    struct CTimerEntry
    {
        CPreciseCPUWatch watch;
        uint64_t period;
        Core::ICommand* command;
        // Set when the command's run in progress has returned; a remover on another thread
        // waits on it (it outlives the entry).
        std::shared_ptr<CEvent> runEnded;
        bool released; // removed while its command runs: destroyed when the run returns
    };

    void Run();
    bool RunOnePosted();
    bool RunOneDueTimer();
    int ComputeWaitTime();
    void FailSynchronousRequests();
    uint64_t MillisecondsToTicks(int periodMs) const;
    static void Release(CPosted* posted, bool ran);

    mutable CCriticalSection m_QueueLock;
    std::list<CPosted*> m_Posted;
    std::unordered_map<Core::ICommand*, CTimerEntry*> m_Timers;
    // A vector, not a list: a pass that finds a timer due allocates nothing once it has grown.
    std::vector<CTimerEntry*> m_Due;
    mutable CCriticalSection m_TimerLock;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_Alive;
    CWaitableEvent m_Wake;
    CEvent m_Started;
    CCommandThread m_LoopThread;
    int m_WaitTime;
    CTimerSerializer m_TimerSerializer;
    std::atomic<ThreadHandle> m_LoopThreadHandle;
    CTimerEntry* m_RunningEntry;  // guarded by the timer lock
    CCriticalSection m_StartLock; // serialises Start and Stop
    std::atomic<uint64_t> m_WakeUps;
};

// A message loop that runs from its creation.
class CMessageLoopThread : public CMessageLoop
{
public:
    CMessageLoopThread() { Start(); }
};

} // namespace System
} // namespace Zephal
