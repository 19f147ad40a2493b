#pragma once
// A read-only view of a MIDI CC message that moves its change notification from the thread
// that changes the message (the audio thread) onto a timer's thread, at most once per period.
// The source's listener only sets a flag; at each tick a set flag is cleared and the proxy's
// own event fires. The values are not copied: the getters read the source at the call, so a
// lost or doubled notification is harmless.
//
// The timer runs only while the proxy's event has listeners: a proxy nobody listens to (an
// instance's model with no editor open) costs its thread no wake-up at all. The first listener
// starts the timer, with what the source did before it forgotten (a listener reads the values
// as they are when it comes); the last one to go stops it. A refresh time set meanwhile is kept
// for the next start.
//
// The source and the timer provider must outlive the proxy; the proxy is destroyed on its
// timer's thread (or once that timer no longer runs).
//
// Threads: the source changes on the audio thread; the proxy's event fires on its timer's thread,
// and its listeners are added and removed there (they start and stop the timer).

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

    // Listens to the source; ticks every 50 ms on the provider while it has listeners.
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

    // Restarts a running timer with the new period (periods below 1 ms count as 1 ms).
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override { return m_RefreshTime.load(); }

    // One tick: fires the proxy's event when the source changed since the last tick.
    virtual void OnTimer();

    // Whether the timer runs (the event has listeners).
    bool IsTicking() const { return m_Ticking; }

private:
    // The proxy's event, which starts and stops the proxy's timer with its first and last
    // listener.
    class CListenedEvent : public System::CMTEventProvider
    {
    public:
        explicit CListenedEvent(CConstMIDICCMessageTimerProxy& owner) : m_Owner(owner) {}
        void AddListener(Core::ICommand* command) override;
        using System::CMTEventProvider::AddListener;
        void RemoveListener(Core::ICommand* command) override;
        using System::CMTEventProvider::RemoveListener;

    private:
        CConstMIDICCMessageTimerProxy& m_Owner;
    };

    void OnSourceChanged();
    // Starts or stops the timer as the event's listeners ask.
    void FollowListeners();

    CListenedEvent m_ChangedEvent;
    std::atomic<bool> m_Pending;
    IConstMIDICCMessage& m_Source;
    System::ITimerProvider& m_TimerProvider;
    Core::TCommand<CConstMIDICCMessageTimerProxy> m_SourceListener;
    Core::TCommand<CConstMIDICCMessageTimerProxy> m_TimerCommand;
    std::atomic<int> m_RefreshTime;
    bool m_Ticking; // the timer's thread only
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
