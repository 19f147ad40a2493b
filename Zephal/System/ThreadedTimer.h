#pragma once
// A timer provider that can be switched on and off: its own message loop produces precise
// ticks, and the commands run on the thread of an invoker (at most one run of each timer
// waiting there). Timers added while it is switched off start to tick when it is switched on.
//
// Threads: switched and given timers from any thread; commands run on the invoker's thread.

#include <atomic>

#include "Zephal/Core/EnableInterface.h"
#include "Zephal/System/MessageLoop.h"
#include "Zephal/System/MTEventProvider.h"
#include "Zephal/System/TimerWithThreadSynchronization.h"

namespace Zephal
{
namespace System
{

class CThreadedTimer : public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    CThreadedTimer(IThreadInvoker* invoker, bool enabled);
    // Stops the loop first, so that no tick can reach an adapter that is being released.
    ~CThreadedTimer() override;
    CThreadedTimer(const CThreadedTimer&) = delete;
    CThreadedTimer& operator=(const CThreadedTimer&) = delete;

    void AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand*& command, bool deleteIt) override;

    // Switching off stops the loop (waiting for its thread); switching on starts it.
    void Enable(bool enable) override;
    bool IsEnabled() const override { return m_Enabled.load(); }
    // A thread-safe provider: listeners may be added from any thread.
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }

    CMessageLoop& GetLoop() { return m_Loop; }
    CTimerWithThreadSynchronization& GetSynchronizingTimer() { return m_SyncTimer; }

private:
    IThreadInvoker* m_Invoker;
    CMessageLoop m_Loop;
    CTimerWithThreadSynchronization m_SyncTimer;
    std::atomic<bool> m_Enabled;
    CMTEventProvider m_EnableChangedEvent;
    CCriticalSection m_EnableLock;
};

} // namespace System
} // namespace Zephal
