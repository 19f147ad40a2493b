/*
 * Passes a message's change notification on through a timer: OnSourceChanged raises m_Pending, and
 * the next OnTimer clears it and notifies the proxy's own listeners. Several changes between two
 * ticks thus arrive as one notification. The nested event calls FollowListeners after its list
 * changes, which keeps m_Ticking and the timer in step with whether anybody listens.
 */
#include "Zephal/Audio/Plugin/MIDICCMessageTimerProxy.h"

#include "Zephal/Core/Limits.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source,
                                                             System::ITimerProvider& timerProvider)
    : m_ChangedEvent(*this), m_Pending(false), m_Source(source), m_TimerProvider(timerProvider),
      m_SourceListener(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged),
      m_TimerCommand(this, &CConstMIDICCMessageTimerProxy::OnTimer),
      m_RefreshTime(kDefaultRefreshTimeMs), m_Ticking(false)
{
    m_Source.GetChangedEvent().AddListener(m_SourceListener);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    m_Source.GetChangedEvent().RemoveListener(&m_SourceListener);
    if (m_Ticking)
    {
        Core::ICommand* command = &m_TimerCommand;
        m_TimerProvider.RemoveTimer(command, false);
    }
}

void CConstMIDICCMessageTimerProxy::CListenedEvent::AddListener(Core::ICommand* command)
{
    // The base call comes first, so the count that FollowListeners reads already includes the new
    // listener.
    System::CMTEventProvider::AddListener(command);
    m_Owner.FollowListeners();
}

void CConstMIDICCMessageTimerProxy::CListenedEvent::RemoveListener(Core::ICommand* command)
{
    System::CMTEventProvider::RemoveListener(command);
    m_Owner.FollowListeners();
}

void CConstMIDICCMessageTimerProxy::FollowListeners()
{
    // Acts only on a change between none and some: a second listener finds both flags true and
    // returns, so the timer is not added twice.
    const bool listened = m_ChangedEvent.GetListenersCount() > 0;
    if (listened == m_Ticking)
        return;
    m_Ticking = listened;
    if (listened)
    {
        // What the source did while nobody listened is no news to a listener that comes now.
        m_Pending = false;
        m_TimerProvider.AddTimer(m_RefreshTime.load(), &m_TimerCommand);
        return;
    }
    Core::ICommand* command = &m_TimerCommand;
    m_TimerProvider.RemoveTimer(command, false);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(int milliseconds)
{
    if (milliseconds < Core::Limits::kMinTimerPeriodMs)
        milliseconds = Core::Limits::kMinTimerPeriodMs;
    m_RefreshTime = milliseconds;
    if (!m_Ticking)
        return;
    Core::ICommand* command = &m_TimerCommand;
    m_TimerProvider.RemoveTimer(command, false);
    m_TimerProvider.AddTimer(milliseconds, &m_TimerCommand);
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
    // Reading and clearing are one step, and the clearing precedes Notify, so a change during the
    // notification sets the flag again for the next tick.
    if (m_Pending.exchange(false))
        m_ChangedEvent.Notify();
}

void CConstMIDICCMessageTimerProxy::OnSourceChanged()
{
    m_Pending = true;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
