#pragma once
// A timer provider for tests whose timers tick only when the test says so. One timer per
// command (adding a command again changes its period), like the message loop. Commands may add
// and remove timers, themselves included, while they run.
//
// Threads: timers may be added and removed from any thread (one recursive lock); they tick on the
// test's thread.

#include <algorithm>
#include <mutex>
#include <vector>

#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace Testing
{

class CManualTimerProvider : public virtual System::ITimerProvider
{
public:
    void AddTimer(int periodMs, Core::ICommand* command) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        ++m_AddCount;
        m_LastAddedPeriod = periodMs;
        for (CTimer& timer : m_Timers)
        {
            if (timer.command == command)
            {
                timer.period = periodMs;
                timer.elapsed = 0;
                return;
            }
        }
        m_Timers.push_back(CTimer{command, periodMs, 0});
    }

    void RemoveTimer(Core::ICommand*& command, bool deleteIt) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        ++m_RemoveCount;
        m_Timers.erase(std::remove_if(m_Timers.begin(), m_Timers.end(),
                                      [command](const CTimer& t) { return t.command == command; }),
                       m_Timers.end());
        if (deleteIt && command != nullptr)
        {
            delete command;
            command = nullptr;
        }
    }

    // Runs every registered timer's command once, in the order they were added; a timer
    // removed by an earlier command of the same tick does not run.
    void Tick()
    {
        for (Core::ICommand* command : Snapshot())
        {
            if (HasTimer(command))
            {
                command->Execute();
            }
        }
    }

    // Ticks the given command once when it has a timer; answers whether it ran.
    bool Tick(Core::ICommand* command)
    {
        if (!HasTimer(command))
        {
            return false;
        }
        command->Execute();
        return true;
    }

    // Moves time on by ms, one millisecond at a time; each timer runs whenever its own period
    // has elapsed since it last ran (or was added).
    void Advance(int ms)
    {
        for (int i = 0; i < ms; ++i)
        {
            std::vector<Core::ICommand*> due;
            {
                std::lock_guard<std::recursive_mutex> guard(m_Mutex);
                for (CTimer& timer : m_Timers)
                {
                    if (++timer.elapsed >= std::max(timer.period, 1))
                    {
                        timer.elapsed = 0;
                        due.push_back(timer.command);
                    }
                }
            }
            for (Core::ICommand* command : due)
            {
                if (HasTimer(command))
                {
                    command->Execute();
                }
            }
        }
    }

    bool HasTimer(Core::ICommand* command) const
    {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        for (const CTimer& timer : m_Timers)
        {
            if (timer.command == command)
            {
                return true;
            }
        }
        return false;
    }

    // The period of the command's timer, -1 when it has none.
    int GetPeriod(Core::ICommand* command) const
    {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        for (const CTimer& timer : m_Timers)
        {
            if (timer.command == command)
            {
                return timer.period;
            }
        }
        return -1;
    }

    int GetTimersCount() const
    {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        return static_cast<int>(m_Timers.size());
    }
    int GetAddCount() const { return m_AddCount; }
    int GetRemoveCount() const { return m_RemoveCount; }
    int GetLastAddedPeriod() const { return m_LastAddedPeriod; }

private:
    struct CTimer
    {
        Core::ICommand* command;
        int period;
        int elapsed;
    };

    std::vector<Core::ICommand*> Snapshot() const
    {
        std::lock_guard<std::recursive_mutex> guard(m_Mutex);
        std::vector<Core::ICommand*> commands;
        for (const CTimer& timer : m_Timers)
        {
            commands.push_back(timer.command);
        }
        return commands;
    }

    mutable std::recursive_mutex m_Mutex;
    std::vector<CTimer> m_Timers;
    int m_AddCount = 0;
    int m_RemoveCount = 0;
    int m_LastAddedPeriod = -1;
};

} // namespace Testing
} // namespace Zephal
