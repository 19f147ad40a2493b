#pragma once
// A read-only view of a MIDI CC message that moves its change notification from the thread
// that changes the message (the audio thread) onto a timer's thread, at most once per period.
// The source's listener only sets a flag; at each tick a set flag is cleared and the proxy's
// own event fires. The values are not copied: the getters read the source at the call, so a
// lost or doubled notification is harmless.
//
// The source and the timer provider must outlive the proxy; the proxy is destroyed on its
// timer's thread (or once that timer no longer runs).
//
// Threads: the source changes on the audio thread; the proxy's event fires on its timer's thread.

#include <atomic>

#include "Zephal/Audio/Plugin/MIDICCMessage.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/System/MTEventProvider.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage,
                                      public virtual Core::IRefreshTime
{
public:
    static constexpr int kDefaultRefreshTimeMs = 50;

    // Listens to the source and ticks every 50 ms on the provider.
    CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source,
                                  System::ITimerProvider& timerProvider);
    CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
    CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
    ~CConstMIDICCMessageTimerProxy() override;

    int GetChannel() const override { return m_Source.GetChannel(); }
    int GetNumber() const override { return m_Source.GetNumber(); }
    int GetValue() const override { return m_Source.GetValue(); }
    // The proxy's own event, fired on the timer's thread.
    Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

    // Restarts the timer with the new period (periods below 1 ms count as 1 ms).
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override { return m_RefreshTime.load(); }

    // One tick: fires the proxy's event when the source changed since the last tick.
    virtual void OnTimer();

private:
    void OnSourceChanged();

    System::CMTEventProvider m_ChangedEvent;
    std::atomic<bool> m_Pending;
    IConstMIDICCMessage& m_Source;
    System::ITimerProvider& m_TimerProvider;
    Core::TCommand<CConstMIDICCMessageTimerProxy> m_SourceListener;
    Core::TCommand<CConstMIDICCMessageTimerProxy> m_TimerCommand;
    std::atomic<int> m_RefreshTime;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
