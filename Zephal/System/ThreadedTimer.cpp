/*
 * Joins a message loop, which produces the ticks, to a synchronizing timer that hands them to the
 * invoker. Enable starts and stops the loop alone, so timers stay registered in m_SyncTimer while
 * it is off.
 */
#include "Zephal/System/ThreadedTimer.h"

namespace Zephal
{
namespace System
{

CThreadedTimer::CThreadedTimer(IThreadInvoker* invoker, bool enabled)
    : m_Invoker(invoker), m_Loop(), m_SyncTimer(&m_Loop, invoker), m_Enabled(enabled)
{
    if (enabled)
    {
        m_Loop.Start();
    }
}

CThreadedTimer::~CThreadedTimer()
{
    m_Loop.Stop();
}

void CThreadedTimer::AddTimer(int periodMs, Core::ICommand* command)
{
    m_SyncTimer.AddTimer(periodMs, command);
}

void CThreadedTimer::RemoveTimer(Core::ICommand*& command, bool deleteIt)
{
    m_SyncTimer.RemoveTimer(command, deleteIt);
}

void CThreadedTimer::Enable(bool enable)
{
    {
        Core::CAutoLock lock(m_EnableLock);
        if (enable == m_Enabled.load())
        {
            return;
        }
        m_Enabled.store(enable);
        if (enable)
        {
            if (!m_Loop.IsAlive() || !m_Loop.IsRunning())
            {
                m_Loop.Start();
            }
        }
        else
        {
            m_Loop.Stop();
        }
    }
    // Sent once m_EnableLock is released, so a listener may call Enable itself; a call that
    // changes nothing has returned above and notifies nobody.
    m_EnableChangedEvent.Notify();
}

} // namespace System
} // namespace Zephal
