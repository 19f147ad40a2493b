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
    : m_Pending(false), m_Source(source), m_TimerProvider(timerProvider),
      m_SourceListener(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged),
      m_TimerCommand(this, &CConstMIDICCMessageTimerProxy::OnTimer),
      m_RefreshTime(kDefaultRefreshTimeMs)
{
    m_Source.GetChangedEvent().AddListener(m_SourceListener);
    m_TimerProvider.AddTimer(m_RefreshTime.load(), &m_TimerCommand);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    m_Source.GetChangedEvent().RemoveListener(&m_SourceListener);
    Core::ICommand* command = &m_TimerCommand;
    m_TimerProvider.RemoveTimer(command, false);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(int milliseconds)
{
    if (milliseconds < Core::Limits::kMinTimerPeriodMs)
        milliseconds = Core::Limits::kMinTimerPeriodMs;
    m_RefreshTime = milliseconds;
    Core::ICommand* command = &m_TimerCommand;
    m_TimerProvider.RemoveTimer(command, false);
    m_TimerProvider.AddTimer(milliseconds, &m_TimerCommand);
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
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
