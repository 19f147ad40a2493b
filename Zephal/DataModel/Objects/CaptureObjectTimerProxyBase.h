#pragma once
// The implementation of the parameter timer proxies (the faces are in CaptureObjectTimerProxy.h):
// a value object that lives on one thread shown to listeners on another. The proxy does not
// copy the value (GetValue reads the source at the call); it moves the source's notifications
// onto the thread of a timer. The source's own listeners only mark what happened (atomic
// flags); at each tick the proxy replays the gesture state and the value change to its own
// listeners: a begin before the value notification it brackets, an end after it. Several
// changes between two ticks give one notification; a gesture that begins and ends between two
// ticks is not seen (its value change is).
//
// TConstCaptureObjectTimerProxyBase is the read-only form; TCaptureObjectTimerProxyBase adds
// the writable face, whose operations act on the source at once and notify the proxy's
// listeners at once, without waiting for a tick.
//
// Threads: the source and its listeners run on the source's thread (so the source's events
// must be thread-safe providers when listeners are added from elsewhere); Tick and the proxy's
// listeners run on the timer provider's thread. The source must outlive the proxy, and the
// proxy is destroyed on its timer's thread once that timer no longer runs it.

#include <algorithm>
#include <atomic>

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CaptureObjectTimerProxy.h"
#include "Zephal/System/MTEventProvider.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace DataModel
{

// S: the read-only source interface (a TIConstCaptureObject instance).
template <class S>
class TConstCaptureObjectTimerProxyBase
    : public virtual TIConstCaptureObjectTimerProxy<
          TIConstCaptureObject<typename S::ValueType, typename S::InfoType>>
{
public:
    typedef typename S::ValueType ValueType;
    typedef typename S::InfoType InfoType;
    typedef TConstCaptureObjectTimerProxyBase<S> ConstProxy;

    static const int kDefaultRefreshTimeMs = 50;

    // The source must outlive the proxy; the timer provider is not owned.
    TConstCaptureObjectTimerProxyBase(S& source, System::ITimerProvider& timerProvider)
        : m_Captured(false), m_SourceCaptured(false), m_ValuePending(false), m_ConstSource(source),
          m_TimerProvider(timerProvider),
          m_SourceValueListener(this, &ConstProxy::OnSourceValueChanged),
          m_TickCommand(this, &ConstProxy::Tick),
          m_SourceBeginListener(this, &ConstProxy::OnSourceBeginCapture),
          m_SourceEndListener(this, &ConstProxy::OnSourceEndCapture), m_Active(true),
          m_RefreshTime(kDefaultRefreshTimeMs)
    {
        m_ConstSource.GetBeginCaptureEvent().AddListener(m_SourceBeginListener);
        m_ConstSource.GetEndCaptureEvent().AddListener(m_SourceEndListener);
        m_ConstSource.GetValueChangedEvent().AddListener(m_SourceValueListener);
        m_TimerProvider.AddTimer(m_RefreshTime, &m_TickCommand);
        const bool captured = m_ConstSource.IsCaptured();
        m_SourceCaptured = captured;
        m_Captured = captured;
    }

    TConstCaptureObjectTimerProxyBase(const TConstCaptureObjectTimerProxyBase&) = delete;
    TConstCaptureObjectTimerProxyBase& operator=(const TConstCaptureObjectTimerProxyBase&) = delete;

    ~TConstCaptureObjectTimerProxyBase() override
    {
        m_ConstSource.GetBeginCaptureEvent().RemoveListener(&m_SourceBeginListener);
        m_ConstSource.GetEndCaptureEvent().RemoveListener(&m_SourceEndListener);
        m_ConstSource.GetValueChangedEvent().RemoveListener(&m_SourceValueListener);
        Core::ICommand* command = &m_TickCommand;
        m_TimerProvider.RemoveTimer(command, false);
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    // The source's value, read now.
    ValueType GetValue() const override { return m_ConstSource.GetValue(); }
    const InfoType& GetInfo() const override { return m_ConstSource.GetInfo(); }
    InfoType& GetInfo() override { return m_ConstSource.GetInfo(); }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    // The gesture state last published to the proxy's listeners (not the source's).
    bool IsCaptured() const override { return m_Captured.load(); }

    // Moves the tick to a new period (raised to the framework's minimum timer period).
    void SetRefreshTime(int milliseconds) override
    {
        milliseconds = std::max(milliseconds, Core::Limits::kMinTimerPeriodMs);
        Core::ICommand* command = &m_TickCommand;
        m_TimerProvider.RemoveTimer(command, false);
        m_TimerProvider.AddTimer(milliseconds, &m_TickCommand);
        m_RefreshTime = milliseconds;
    }
    int GetRefreshTime() const override { return m_RefreshTime; }

    // A paused proxy publishes nothing; the first tick after resuming publishes the current
    // gesture state and any pending change.
    void SetPaused(bool paused) { m_Active = !paused; }
    bool IsPaused() const { return !m_Active.load(); }

    // Publishes a pending value change of the source.
    void Update() override
    {
        if (m_ValuePending.exchange(false))
        {
            m_ValueChangedEvent.Notify();
        }
    }

    // Replays what the source did since the last tick (on the timer provider's thread).
    void Tick()
    {
        if (!m_Active.load())
        {
            return;
        }
        Detail::ReplayTimerProxyTick(m_Captured, m_SourceCaptured, m_BeginCaptureEvent,
                                     m_EndCaptureEvent, [this] { Update(); });
    }

protected:
    // The source's listeners, on the source's thread: they only take note.
    void OnSourceValueChanged() { m_ValuePending = true; }
    void OnSourceBeginCapture() { m_SourceCaptured = true; }
    void OnSourceEndCapture() { m_SourceCaptured = false; }

    System::CMTEventProvider m_ValueChangedEvent;
    System::CMTEventProvider m_BeginCaptureEvent;
    System::CMTEventProvider m_EndCaptureEvent;
    std::atomic<bool> m_Captured;
    std::atomic<bool> m_SourceCaptured;
    std::atomic<bool> m_ValuePending;

private:
    S& m_ConstSource;
    System::ITimerProvider& m_TimerProvider;
    Core::TCommand<ConstProxy> m_SourceValueListener;
    Core::TCommand<ConstProxy> m_TickCommand;
    Core::TCommand<ConstProxy> m_SourceBeginListener;
    Core::TCommand<ConstProxy> m_SourceEndListener;
    std::atomic<bool> m_Active;
    int m_RefreshTime;
};

// The writable form over a read-only proxy class B (built on the same source): D is the
// writable source interface (a TICaptureObject instance).
template <class D, class B>
class TCaptureObjectTimerProxyBase
    : public B,
      public virtual TICaptureObjectTimerProxy<
          TIConstCaptureObject<typename D::ValueType, typename D::InfoType>,
          TICaptureObject<typename D::ValueType, typename D::InfoType>>
{
public:
    typedef typename D::ValueType ValueType;

    TCaptureObjectTimerProxyBase(D& source, System::ITimerProvider& timerProvider)
        : B(source, timerProvider), m_Source(source)
    {
    }

    // Writes the source now and notifies the proxy's listeners now (when the value changed, or
    // a change of the source was still waiting for a tick); the next tick then has nothing to
    // publish for it.
    void SetValue(ValueType value) override
    {
        const ValueType current = m_Source.GetValue();
        const bool pending = this->m_ValuePending.load();
        m_Source.SetValue(value);
        this->m_ValuePending = false;
        if (value != current || pending)
        {
            this->m_ValueChangedEvent.Notify();
        }
    }

    void BeginCapture() override
    {
        const bool was = this->m_Captured.exchange(true);
        m_Source.BeginCapture();
        if (!was)
        {
            this->m_BeginCaptureEvent.Notify();
        }
    }

    void EndCapture() override
    {
        const bool was = this->m_Captured.exchange(false);
        m_Source.EndCapture();
        if (was)
        {
            this->m_EndCaptureEvent.Notify();
        }
    }

private:
    D& m_Source;
};

} // namespace DataModel
} // namespace Zephal
