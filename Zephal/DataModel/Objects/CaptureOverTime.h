#pragma once
// TCaptureOverTime: a read-only value that is the time history of a source, recorded by a
// sampler it holds (see HistorySampler.h). The object answers the history as its value and its
// info record; the derived class connects the source, fills the record's value axes and sets
// the span (SetSpan, which also describes the time axis).
//
// Ticks run on the timer provider's thread, and so do the value-changed listeners. The gesture
// events are never notified.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/HistorySampler.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

// Value: the value interface the object shows (a TIConstCaptureObjectWrapper); Info: its info
// record; History and Source: as for THistorySampler.
template <class Value, class Info, class History, class Source>
class TCaptureOverTime : public virtual Value, public virtual Core::IRefreshTime
{
public:
    typedef Source SourceType;

    TCaptureOverTime(const TCaptureOverTime&) = delete;
    TCaptureOverTime& operator=(const TCaptureOverTime&) = delete;

    // The sampling period (ms; below 1 counts as 1). Restarts the timer and empties the history.
    void SetRefreshTime(int milliseconds) override { m_Sampler.SetPeriod(milliseconds); }
    int GetRefreshTime() const override { return m_Sampler.GetPeriod(); }

    const Info& GetInfo() const override { return m_Info; }
    Info& GetInfo() override { return m_Info; }
    // The history; it changes in place on every tick, so a reader that keeps it clones it.
    typename Value::ValueType GetValue() const override { return m_Sampler.GetHistory(); }
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return false; }

    SourceType* GetSource() const { return m_Sampler.GetSource(); }

    // A paused object adds no samples and fires nothing; the clock keeps running, so the samples
    // after resuming carry the real elapsed time.
    void SetPaused(bool paused) { m_Sampler.SetPaused(paused); }
    bool IsPaused() const { return m_Sampler.IsPaused(); }

    const History& GetHistory() const { return m_Sampler.GetHistory(); }

protected:
    // Starts the sampler's timer at periodMs and its clock.
    TCaptureOverTime(System::ITimerProvider& timerProvider, int periodMs)
        : m_Sampler(timerProvider, m_ValueChangedEvent, periodMs)
    {
    }

    // The span shown, in ms: the X axis runs from -ms / 1000 to 0 seconds, and the history holds
    // span / period samples (at most the history's limit). Empties the history.
    void SetSpan(int milliseconds)
    {
        const float seconds = m_Sampler.SetSpan(milliseconds);
        m_Info.SetXInfo(TimeAxisInfo(seconds));
    }

    THistorySampler<History, Source>& GetSampler() { return m_Sampler; }
    void NotifyValueChanged() { m_ValueChangedEvent.Notify(); }

private:
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Info m_Info;
    // Last, so that its timer stops before anything it notifies goes.
    THistorySampler<History, Source> m_Sampler;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
