#pragma once
// THistorySampler: the sampling that an object recording a source over time holds. A timer
// samples the source into a time history at a period, over a span; the clock runs from
// construction, pausing only stops the samples. After every sample the owner's value-changed
// event fires. The owner shows the history as its value and describes its axes (TimeAxisInfo
// for the time axis).
//
// Ticks run on the timer provider's thread, and so do the value-changed listeners.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/System/PreciseCPUWatch.h"
#include "Zephal/System/TimerProvider.h"

#include <cmath>

namespace Zephal
{
namespace Math
{
class IFunction;
class CSweptValues;
class CSweptCurvesFunction;
} // namespace Math

namespace DataModel
{
namespace Objects
{

// A history size computed from a span and a period (which come from skins), truncated toward
// zero and bounded while still floating: non-positive values and non-numbers give 0, anything
// beyond limit gives limit.
int HistoryCapacity(double samples, int limit);

// One sample appended to a history at a time in seconds.
void AddToHistory(Math::CSweptValues& history, float seconds, float value);
void AddToHistory(Math::CSweptCurvesFunction& history, float seconds, const Math::IFunction& curve);

// The time axis of a history shown over seconds: -seconds .. 0, "time" in "s".
CParamInfo TimeAxisInfo(float seconds);

// History: the time history (SetDuration, GetDuration, SetCapacity, kMaxCapacity, and an
// AddToHistory); Source: the capture object sampled.
template <class History, class Source> class THistorySampler
{
public:
    // Starts the timer at periodMs (as SetPeriod) and the clock; no source yet and an empty span.
    // The timer provider and valueChanged are not owned and must outlive the sampler.
    THistorySampler(System::ITimerProvider& timerProvider, Core::CEventProvider& valueChanged,
                    int periodMs)
        : m_TimerProvider(timerProvider), m_ValueChanged(valueChanged)
    {
        SetPeriod(periodMs);
        m_Clock.Start();
    }
    THistorySampler(const THistorySampler&) = delete;
    THistorySampler& operator=(const THistorySampler&) = delete;
    // Stops the timer.
    ~THistorySampler() { Stop(); }

    // The sampling period (ms; below 1 counts as 1). Restarts the timer and empties the history.
    void SetPeriod(int milliseconds)
    {
        const int period = milliseconds < 1 ? 1 : milliseconds;
        m_Period = static_cast<float>(period);
        Stop();
        m_TickCommand = new Core::TCommand<THistorySampler>(this, &THistorySampler::Tick);
        m_TimerProvider.AddTimer(period, m_TickCommand);
        const double spanMs = std::trunc(1000.0 * static_cast<double>(m_History.GetDuration()));
        m_History.SetCapacity(HistoryCapacity(spanMs / m_Period, History::kMaxCapacity));
    }
    int GetPeriod() const { return static_cast<int>(m_Period); }

    // The span kept, in ms: the history holds span / period samples (at most the history's
    // limit) over span / 1000 seconds. Empties the history; answers the span in seconds.
    float SetSpan(int milliseconds)
    {
        const float seconds = static_cast<float>(milliseconds) / 1000.0f;
        m_History.SetDuration(seconds);
        m_History.SetCapacity(
            HistoryCapacity(static_cast<float>(milliseconds) / m_Period, History::kMaxCapacity));
        return seconds;
    }

    // A paused sampler adds no samples and fires nothing; the clock keeps running, so the
    // samples after resuming carry the real elapsed time.
    void SetPaused(bool paused) { m_Active = !paused; }
    bool IsPaused() const { return !m_Active; }

    // The source sampled (borrowed); null samples nothing.
    void SetSource(Source* source) { m_Source = source; }
    Source* GetSource() const { return m_Source; }

    History& GetHistory() { return m_History; }
    const History& GetHistory() const { return m_History; }

    // The timer's command.
    void Tick()
    {
        if (!m_Active || m_Source == nullptr)
            return;
        const double milliseconds = m_Clock.TicksToMilliseconds(m_Clock.GetElapsedTicks());
        const float seconds = static_cast<float>(milliseconds * 0.001);
        AddToHistory(m_History, seconds, m_Source->GetValue());
        m_ValueChanged.Notify();
    }

    // Stops the timer (SetPeriod starts it again).
    void Stop()
    {
        if (m_TickCommand == nullptr)
            return;
        m_TimerProvider.RemoveTimer(m_TickCommand, false);
        delete m_TickCommand;
        m_TickCommand = nullptr;
    }

private:
    System::ITimerProvider& m_TimerProvider;
    Core::CEventProvider& m_ValueChanged;
    Source* m_Source = nullptr;
    Core::ICommand* m_TickCommand = nullptr;
    History m_History;
    float m_Period = 1.0f;
    bool m_Active = true;
    System::CPreciseCPUWatch m_Clock;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
