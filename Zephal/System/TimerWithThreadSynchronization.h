#pragma once
// Timers whose ticks are counted on a base provider's thread and whose commands run on the
// thread of an invoker, with at most one run of each timer waiting there: while one waits, the
// next 16 ticks are dropped and the 17th posts another run.
//
// Threads: ticks are counted on the base provider's thread; commands run on the invoker's thread.

#include <unordered_map>

#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/ThreadInvoker.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace System
{

class CTimerWithThreadSynchronization : public virtual ITimerProvider
{
public:
    // Ticks dropped while a posted run waits; the next tick posts again.
    static const int kMaxSkippedTicks = 16;

    CTimerWithThreadSynchronization(ITimerProvider* baseProvider, IThreadInvoker* invoker);
    // Takes every adapter out of the base provider (which deletes it, waiting for a tick in
    // progress); runs still waiting on the invoker do nothing when they come.
    ~CTimerWithThreadSynchronization() override;
    CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
    CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;

    // A null command is ignored; adding a command again passes the new period to the base.
    void AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand*& command, bool deleteIt) override;

    int GetTimersCount() const;
    // The command registered with the base provider for the caller's command (null if none).
    Core::ICommand* GetAdapter(Core::ICommand* command) const;

    // The command registered with the base provider for one caller's command; it runs on the
    // base provider's thread and posts the caller's command to the invoker.
    class CThreadSyncCommandAdapter : public virtual Core::ICommand
    {
    public:
        CThreadSyncCommandAdapter(Core::ICommand* target, CTimerWithThreadSynchronization* owner);
        void Execute() override;

        Core::ICommand* GetTarget() const { return m_Target; }
        // A posted run is about to run the target: the next tick may post again.
        void SetReady();

    private:
        Core::ICommand* m_Target;
        CTimerWithThreadSynchronization* m_Owner;
        bool m_Ready;
        CCriticalSection m_Lock;
        int m_Skipped;
        LivenessTokenPtr m_Liveness;
    };

private:
    class CPostedRun;

    // On the invoker's thread: runs the target when its timer still exists.
    void Run(Core::ICommand* target);
    // Takes an adapter out of the base provider, which deletes it (deleted here without one).
    void ReleaseAdapter(Core::ICommand* adapter);

    ITimerProvider* m_BaseProvider;
    IThreadInvoker* m_Invoker;
    std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> m_Adapters;
    mutable CCriticalSection m_AdaptersLock;
    LivenessTokenPtr m_Liveness;
};

} // namespace System
} // namespace Zephal
