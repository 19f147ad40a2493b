#include "Zephal/System/MessageLoop.h"

#include <cmath>

#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/Core/Limits.h"

namespace Zephal
{
namespace System
{

CMessageLoop::CMessageLoop()
    : m_Running(false), m_Alive(false), m_Wake(false), m_Started(false),
      m_LoopThread(new Core::TCommand<CMessageLoop>(this, &CMessageLoop::Run), 1, false),
      m_WaitTime(-1), m_TimerSerializer(*this), m_LoopThreadHandle(ThreadHandle()),
      m_RunningEntry(nullptr), m_WakeUps(0)
{
}

CMessageLoop::~CMessageLoop()
{
    m_Running.store(false);
    m_Wake.Set();
    if (!m_LoopThread.IsCurrentThread())
    {
        m_LoopThread.Join(-1);
    }
    FailSynchronousRequests();
    {
        Core::CAutoLock lock(m_QueueLock);
        for (CPosted* posted : m_Posted)
        {
            Release(posted, false);
        }
        m_Posted.clear();
    }
    {
        Core::CAutoLock lock(m_TimerLock);
        m_Due.clear();
        for (auto& item : m_Timers)
        {
            delete item.second;
        }
        m_Timers.clear();
    }
}

void CMessageLoop::Release(CPosted* posted, bool ran)
{
    std::shared_ptr<CSyncState> sync = posted->sync;
    if (posted->ownership != 0)
    {
        delete posted->command;
    }
    delete posted;
    if (sync)
    {
        sync->ran.store(ran);
        sync->done.Set();
    }
}

bool CMessageLoop::Start()
{
    if (m_LoopThread.IsCurrentThread())
    {
        // A command of the loop asks to go on: the running thread simply keeps looping.
        m_Running.store(true);
        return true;
    }
    Core::CAutoLock startLock(m_StartLock);
    if (m_Running.load() && m_Alive.load())
    {
        return true;
    }
    // A thread that was told to stop (from inside) may still be finishing: wait for it first.
    m_LoopThread.Join(-1);
    m_Running.store(true);
    if (m_LoopThread.Start() != 0)
    {
        m_Running.store(false);
        FailSynchronousRequests();
        return false;
    }
    m_Started.Wait(-1);
    return true;
}

void CMessageLoop::Stop()
{
    if (m_LoopThread.IsCurrentThread())
    {
        // The loop thread ends once the running command has returned.
        m_Running.store(false);
        m_Wake.Set();
        return;
    }
    Core::CAutoLock startLock(m_StartLock);
    m_Running.store(false);
    m_Wake.Set();
    m_LoopThread.Join(-1);
}

bool CMessageLoop::Invoke(Core::ICommand* command, int ownership)
{
    if (m_LoopThread.IsCurrentThread())
    {
        if (command != nullptr)
        {
            command->Execute();
        }
        if (ownership != 0)
        {
            delete command;
        }
        return true;
    }
    std::shared_ptr<CSyncState> sync = std::make_shared<CSyncState>();
    {
        Core::CAutoLock lock(m_QueueLock);
        if (!m_Running.load())
        {
            // Nobody would run it: waiting would never end.
            Release(new CPosted{command, ownership, nullptr}, false);
            return false;
        }
        m_Posted.push_front(new CPosted{command, ownership, sync});
    }
    m_Wake.Set();
    sync->done.Wait(-1);
    return sync->ran.load();
}

bool CMessageLoop::InvokeAsync(Core::ICommand* command, int ownership)
{
    {
        Core::CAutoLock lock(m_QueueLock);
        m_Posted.push_back(new CPosted{command, ownership, nullptr});
    }
    m_Wake.Set();
    return true;
}

uint64_t CMessageLoop::MillisecondsToTicks(int periodMs) const
{
    if (periodMs < Core::Limits::kMinTimerPeriodMs)
    {
        periodMs = Core::Limits::kMinTimerPeriodMs;
    }
    CPreciseCPUWatch watch;
    return static_cast<uint64_t>(watch.MillisecondsToTicks(periodMs));
}

void CMessageLoop::AddTimer(int periodMs, Core::ICommand* command)
{
    CTimerEntry* entry = new CTimerEntry;
    entry->watch.Start();
    entry->period = MillisecondsToTicks(periodMs);
    entry->command = command;
    entry->runEnded = std::make_shared<CEvent>(true);
    entry->released = false;
    {
        Core::CAutoLock lock(m_TimerLock);
        auto inserted = m_Timers.emplace(command, entry);
        if (!inserted.second)
        {
            // The command keeps its timer: new period, count restarted, no longer waiting.
            CTimerEntry* existing = inserted.first->second;
            existing->period = entry->period;
            existing->watch.Start();
            for (auto it = m_Due.begin(); it != m_Due.end(); ++it)
            {
                if (*it == existing)
                {
                    m_Due.erase(it);
                    break;
                }
            }
            delete entry;
        }
    }
    m_Wake.Set();
}

void CMessageLoop::RemoveTimer(Core::ICommand*& command, bool deleteIt)
{
    CTimerEntry* idle = nullptr;
    std::shared_ptr<CEvent> runEnded;
    {
        Core::CAutoLock lock(m_TimerLock);
        auto found = m_Timers.find(command);
        if (found != m_Timers.end())
        {
            CTimerEntry* entry = found->second;
            m_Timers.erase(found);
            for (auto it = m_Due.begin(); it != m_Due.end(); ++it)
            {
                if (*it == entry)
                {
                    m_Due.erase(it);
                    break;
                }
            }
            if (entry == m_RunningEntry)
            {
                // Its command is running: the loop releases the entry once the run returns.
                entry->released = true;
                if (!m_LoopThread.IsCurrentThread())
                {
                    runEnded = entry->runEnded;
                }
            }
            else
            {
                idle = entry;
            }
        }
    }
    delete idle;
    if (runEnded)
    {
        // Removed from another thread: return only after the run in progress has ended. No
        // lock is held here, so the running command may add or remove timers meanwhile.
        runEnded->Wait(-1);
    }
    if (deleteIt && command != nullptr)
    {
        delete command;
        command = nullptr;
    }
}

int CMessageLoop::GetTimersCount() const
{
    Core::CAutoLock lock(m_TimerLock);
    return static_cast<int>(m_Timers.size());
}

int CMessageLoop::GetPostedCount() const
{
    Core::CAutoLock lock(m_QueueLock);
    return static_cast<int>(m_Posted.size());
}

void CMessageLoop::FailSynchronousRequests()
{
    std::list<CPosted*> failed;
    {
        Core::CAutoLock lock(m_QueueLock);
        for (auto it = m_Posted.begin(); it != m_Posted.end();)
        {
            if ((*it)->sync)
            {
                failed.push_back(*it);
                it = m_Posted.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (CPosted* posted : failed)
    {
        Release(posted, false);
    }
}

bool CMessageLoop::RunOnePosted()
{
    CPosted* posted = nullptr;
    {
        Core::CAutoLock lock(m_QueueLock);
        if (!m_Posted.empty())
        {
            posted = m_Posted.front();
            m_Posted.pop_front();
        }
    }
    if (posted == nullptr)
    {
        return false;
    }
    if (posted->command != nullptr)
    {
        // What the command lets go of (an item its change removed) goes once it has returned.
        const Core::CDeferredDestruction::CScope deferred;
        posted->command->Execute();
    }
    Release(posted, true);
    return true;
}

bool CMessageLoop::RunOneDueTimer()
{
    CTimerEntry* entry = nullptr;
    Core::ICommand* command = nullptr;
    {
        Core::CAutoLock lock(m_TimerLock);
        if (m_Due.empty())
        {
            return false;
        }
        entry = m_Due.front();
        m_Due.erase(m_Due.begin());
        m_RunningEntry = entry;
        entry->watch.Start();
        entry->runEnded->Reset();
        command = entry->command;
    }
    if (command != nullptr)
    {
        const Core::CDeferredDestruction::CScope deferred;
        command->Execute();
    }
    bool released = false;
    std::shared_ptr<CEvent> runEnded;
    {
        Core::CAutoLock lock(m_TimerLock);
        m_RunningEntry = nullptr;
        released = entry->released;
        runEnded = entry->runEnded;
    }
    if (released)
    {
        delete entry;
    }
    runEnded->Set();
    return true;
}

int CMessageLoop::ComputeWaitTime()
{
    CPreciseCPUWatch pass;
    pass.Start();
    bool haveShortest = false;
    uint64_t shortest = 0;
    {
        Core::CAutoLock lock(m_TimerLock);
        for (auto& item : m_Timers)
        {
            CTimerEntry* entry = item.second;
            const int64_t elapsed = static_cast<int64_t>(entry->watch.GetElapsedTicks());
            uint64_t remaining = 0;
            if (elapsed >= static_cast<int64_t>(entry->period))
            {
                // Due: its watch shows 0 while it waits, so it falls due only once.
                entry->watch.Reset();
                m_Due.push_back(entry);
            }
            else
            {
                remaining = entry->period - static_cast<uint64_t>(elapsed);
            }
            const uint64_t candidate = remaining + pass.GetElapsedTicks();
            if (!haveShortest || candidate < shortest)
            {
                shortest = candidate;
                haveShortest = true;
            }
        }
        if (!m_Due.empty())
        {
            shortest = 0;
            haveShortest = true;
        }
    }
    if (!haveShortest)
    {
        return -1;
    }
    const uint64_t spent = pass.GetElapsedTicks();
    const uint64_t wait = shortest > spent ? shortest - spent : 0;
    if (wait == 0)
    {
        return 0;
    }
    // Rounded up: a wait cut to whole milliseconds below the time left ends before the timer
    // is due, and each such wake-up finds less than a millisecond left and waits again.
    const double ms = std::ceil(pass.TicksToMilliseconds(wait));
    return ms > 2147483647.0 ? 2147483647 : static_cast<int>(ms);
}

void CMessageLoop::Run()
{
    m_LoopThreadHandle.store(CurrentThread());
    m_Alive.store(true);
    m_Started.Set();
    m_WaitTime = -1;
    for (;;)
    {
        m_Wake.Wait(m_WaitTime);
        m_WakeUps.fetch_add(1, std::memory_order_relaxed);
        bool stopping = false;
        for (;;)
        {
            if (!m_Running.load())
            {
                stopping = true;
                break;
            }
            const bool ranPosted = RunOnePosted();
            const bool ranTimer = RunOneDueTimer();
            if (ranPosted || ranTimer)
            {
                continue;
            }
            // Nothing left: timers found due now run in this same pass, without a wait of 0
            // between; the loop sleeps only while its earliest timer is still ahead.
            m_WaitTime = ComputeWaitTime();
            if (m_WaitTime != 0)
            {
                break;
            }
        }
        if (stopping || !m_Running.load())
        {
            break;
        }
    }
    // Synchronous requests left behind would wait for ever: they fail now.
    FailSynchronousRequests();
    m_Started.Reset();
    m_LoopThreadHandle.store(ThreadHandle());
    m_Alive.store(false);
}

} // namespace System
} // namespace Zephal
