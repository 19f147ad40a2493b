#pragma once
// Timer proxies of values that another thread produces (curves, surfaces, texts): a read-only
// capture object whose value, value-changed event and gesture events are delivered on the
// thread of a timer.
//
// The source is the read side of a thread-safe value factory: every GetValue hands out a new
// copy, made under the source's own lock, that the reader owns (a clone of a function, a new[]
// text or null). The source's listeners run on the thread that changes the source and only set
// or clear an atomic flag. The timer command (every 50 ms unless changed) replays the gesture
// state and publishes a pending value: begin fires before the value it brings, end after the
// gesture's last value, and a gesture that begins and ends between two ticks fires neither
// (its value is still published). Update clears the pending flag before it reads the source,
// so a change announced during the read is published by a later call. Several changes between
// two ticks give one read and one value-changed event.
//
// Source: the read side of a value factory over (Value, IInfo), TIConstCaptureObjectFactory:
// GetValue answers an owned copy (Function* for `F const&` values, char* for texts), GetInfo
// the record by pointer; GetValueInto refreshes the kept copy in place where it can (no
// allocation for a curve of the same class), and the proxy takes a new copy otherwise. The events
// may be notified on any thread; they must then be thread-safe providers (the proxy adds and
// removes its listeners from its own thread).
//
// Owners hold and delete a proxy through its face, TIConstCaptureObjectTimerProxy.
//
// Threads: construction, destruction, OnTimer, Update, SetPaused and SetRefreshTime run on the
// timer provider's thread. The source and the timer provider must outlive the proxy.

#include <algorithm>
#include <atomic>
#include <memory>

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObjectFactory.h"
#include "Zephal/DataModel/Objects/CaptureObjectProxy.h"
#include "Zephal/DataModel/Objects/CaptureObjectTimerProxy.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace DataModel
{

namespace Detail
{

// How a timer proxy keeps the copies its source hands out.
template <class Value> struct TOwnedCopyTraits;

// Function objects: an owned pointer, never null once kept (the default function stands in).
template <class Function> struct TOwnedCopyTraits<const Function&>
{
    typedef Function* Owned;
    static const Function& Get(Owned copy) { return *copy; }
    static bool IsUsable(Owned copy) { return copy != nullptr; }
    static Owned Default() { return TDefaultFunction<Function>::Create(); }
    static void Free(Owned copy) { delete copy; }
};

// Texts: an owned new[] array; null is a valid text (the source holds none).
template <> struct TOwnedCopyTraits<const char*>
{
    typedef char* Owned;
    static const char* Get(Owned copy) { return copy; }
    static bool IsUsable(Owned) { return true; }
    static Owned Default() { return nullptr; }
    static void Free(Owned copy) { delete[] copy; }
};

// The record a proxy shows when its source has none.
template <class IInfo> struct TDefaultInfo;
template <> struct TDefaultInfo<Objects::IConstCurveInfo>
{
    typedef Objects::CCurveInfo Type;
};
template <> struct TDefaultInfo<Objects::IConstSurfaceInfo>
{
    typedef Objects::CSurfaceInfo Type;
};
template <> struct TDefaultInfo<Objects::IConstStringInfo>
{
    typedef Objects::CStringInfo Type;
};

} // namespace Detail

template <class Value, class IInfo>
class TConstCaptureObjectTimerProxy
    : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<Value, IInfo>>
{
    typedef TConstCaptureObjectTimerProxy<Value, IInfo> Self;
    typedef Detail::TOwnedCopyTraits<Value> Traits;
    typedef typename Traits::Owned Owned;

public:
    typedef TIConstCaptureObjectFactory<Value, IInfo> Source;

    static const int kDefaultRefreshTimeMs = 50;

    // Subscribes to the source (begin, end, value), registers the timer command at 50 ms, takes
    // the source's value and gesture state. Nothing fires.
    TConstCaptureObjectTimerProxy(Source* source, System::ITimerProvider* timerProvider)
        : m_ValuePending(false), m_Captured(false), m_SourceCaptured(false), m_Copy(nullptr),
          m_Source(source), m_TimerProvider(timerProvider), m_TimerCommand(nullptr),
          m_ValueListener(new Core::TCommand<Self>(this, &Self::OnValueChanged)),
          m_BeginListener(new Core::TCommand<Self>(this, &Self::OnBeginCapture)),
          m_EndListener(new Core::TCommand<Self>(this, &Self::OnEndCapture)), m_Running(true),
          m_RefreshTime(kDefaultRefreshTimeMs)
    {
        m_Source->GetBeginCaptureEvent().AddListener(m_BeginListener);
        m_Source->GetEndCaptureEvent().AddListener(m_EndListener);
        m_Source->GetValueChangedEvent().AddListener(m_ValueListener);
        m_TimerCommand = new Core::TCommand<Self>(this, &Self::OnTimer);
        m_TimerProvider->AddTimer(m_RefreshTime, m_TimerCommand);
        m_Copy = m_Source->GetValue();
        if (!Traits::IsUsable(m_Copy))
        {
            m_Copy = Traits::Default();
        }
        const bool captured = m_Source->IsCaptured();
        m_Captured = captured;
        m_SourceCaptured = captured;
        if (m_Source->GetInfo() == nullptr)
        {
            m_DefaultInfo.reset(new typename Detail::TDefaultInfo<IInfo>::Type());
        }
    }

    TConstCaptureObjectTimerProxy(const TConstCaptureObjectTimerProxy&) = delete;
    TConstCaptureObjectTimerProxy& operator=(const TConstCaptureObjectTimerProxy&) = delete;

    // Unsubscribes (deleting the listeners), removes and deletes the timer command, frees the
    // copy. Listeners of the proxy's own events are neither told nor deleted.
    ~TConstCaptureObjectTimerProxy() override
    {
        m_Source->GetBeginCaptureEvent().RemoveListener(m_BeginListener, true);
        m_Source->GetEndCaptureEvent().RemoveListener(m_EndListener, true);
        m_Source->GetValueChangedEvent().RemoveListener(m_ValueListener, true);
        m_TimerProvider->RemoveTimer(m_TimerCommand, true);
        Traits::Free(m_Copy);
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    // The copy kept at the last publish: a function (never absent) or a text (null when the
    // source held none). Valid until the next publish.
    Value GetValue() const override { return Traits::Get(m_Copy); }
    const IInfo& GetInfo() const override
    {
        if (m_DefaultInfo)
        {
            return *m_DefaultInfo;
        }
        return *static_cast<const Source*>(m_Source)->GetInfo();
    }
    IInfo& GetInfo() override
    {
        if (m_DefaultInfo)
        {
            return *m_DefaultInfo;
        }
        return *m_Source->GetInfo();
    }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    // The published gesture state, not the source's current one.
    bool IsCaptured() const override { return m_Captured.load(); }

    // Registers the timer command again at ms (periods below the framework's minimum are
    // raised to it); also when ms is the current period.
    void SetRefreshTime(int ms) override
    {
        ms = std::max(ms, Core::Limits::kMinTimerPeriodMs);
        m_TimerProvider->RemoveTimer(m_TimerCommand, true);
        m_TimerCommand = new Core::TCommand<Self>(this, &Self::OnTimer);
        m_TimerProvider->AddTimer(ms, m_TimerCommand);
        m_RefreshTime = ms;
    }
    int GetRefreshTime() const override { return m_RefreshTime; }

    // Publishes a pending value change, paused or not.
    void Update() override
    {
        if (!m_ValuePending.exchange(false))
        {
            return;
        }
        // The kept copy takes the new value in place when it can (a curve of the same class):
        // a steady stream of curves then allocates nothing.
        if (Traits::IsUsable(m_Copy) && m_Copy != nullptr && m_Source->GetValueInto(m_Copy))
        {
            m_ValueChangedEvent.Notify();
            return;
        }
        Owned copy = m_Source->GetValue();
        if (!Traits::IsUsable(copy))
        {
            // The source handed out no function: keep showing the last one.
            return;
        }
        Owned old = m_Copy;
        m_Copy = copy;
        Traits::Free(old);
        m_ValueChangedEvent.Notify();
    }

    // The timer command's body: replays the gesture state at this tick around Update.
    virtual void OnTimer()
    {
        if (!m_Running.load())
        {
            return;
        }
        Detail::ReplayTimerProxyTick(m_Captured, m_SourceCaptured, m_BeginCaptureEvent,
                                     m_EndCaptureEvent, [this] { Update(); });
    }

    bool IsPaused() const { return !m_Running.load(); }
    // Nothing is published at the call; the first tick after resuming publishes the latest
    // pending value and the net change of the gesture state.
    void SetPaused(bool paused) { m_Running = !paused; }

    // The source's listeners (on the source's thread): they only take note.
    void OnValueChanged() { m_ValuePending = true; }
    void OnBeginCapture() { m_SourceCaptured = true; }
    void OnEndCapture() { m_SourceCaptured = false; }

private:
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    std::atomic<bool> m_ValuePending;
    std::atomic<bool> m_Captured;
    std::atomic<bool> m_SourceCaptured;
    Owned m_Copy;
    Source* m_Source;
    System::ITimerProvider* m_TimerProvider;
    Core::ICommand* m_TimerCommand;
    Core::ICommand* m_ValueListener;
    Core::ICommand* m_BeginListener;
    Core::ICommand* m_EndListener;
    std::atomic<bool> m_Running;
    int m_RefreshTime;
    std::unique_ptr<IInfo> m_DefaultInfo;
};

} // namespace DataModel
} // namespace Zephal
