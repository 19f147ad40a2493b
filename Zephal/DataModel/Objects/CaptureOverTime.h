#pragma once
// TCaptureOverTime: what the objects that record a source over time share. A timer samples the
// source into a time history (the history is the object's value) at a period, over a span; the
// clock runs from construction, pausing only stops the samples. The derived class connects the
// source (and describes the axes) and starts the timer, period and span in its constructor.
//
// Ticks run on the timer provider's thread, and so do the value-changed listeners. The gesture
// events are never notified.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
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

// ValueType/ConstInfo: the value and info interface the object shows; Info: its info; History:
// the time history (SetDuration, GetDuration, SetCapacity, kMaxCapacity, and an AddToHistory);
// Source: the capture object sampled.
template <class ValueType, class ConstInfo, class Info, class History, class Source>
class TCaptureOverTime : public virtual TIConstCaptureObjectWrapper<ValueType, ConstInfo>,
                         public virtual Core::IRefreshTime
{
public:
    typedef Source SourceType;

    TCaptureOverTime(const TCaptureOverTime&) = delete;
    TCaptureOverTime& operator=(const TCaptureOverTime&) = delete;
    // Stops the timer.
    ~TCaptureOverTime() override { StopTimer(); }

    // The sampling period (ms; below 1 counts as 1). Restarts the timer and empties the history.
    void SetRefreshTime(int milliseconds) override
    {
        const int period = milliseconds < 1 ? 1 : milliseconds;
        m_RefreshTime = static_cast<float>(period);
        StopTimer();
        m_TickCommand = new Core::TCommand<TCaptureOverTime>(this, &TCaptureOverTime::Tick);
        m_TimerProvider.AddTimer(period, m_TickCommand);
        const double spanMs = std::trunc(1000.0 * static_cast<double>(m_History.GetDuration()));
        m_History.SetCapacity(HistoryCapacity(spanMs / m_RefreshTime, History::kMaxCapacity));
    }
    int GetRefreshTime() const override { return static_cast<int>(m_RefreshTime); }

    const Info& GetInfo() const override { return m_Info; }
    Info& GetInfo() override { return m_Info; }
    // The history; it changes in place on every tick, so a reader that keeps it clones it.
    ValueType GetValue() const override { return m_History; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return false; }

    SourceType* GetSource() const { return m_Source; }

    // A paused object adds no samples and fires nothing; the clock keeps running, so the samples
    // after resuming carry the real elapsed time.
    void SetPaused(bool paused) { m_Active = !paused; }
    bool IsPaused() const { return !m_Active; }

    // The timer's command (tests and the timer provider).
    void Tick()
    {
        if (!m_Active || m_Source == nullptr)
            return;
        const double milliseconds = m_Clock.TicksToMilliseconds(m_Clock.GetElapsedTicks());
        const float seconds = static_cast<float>(milliseconds * 0.001);
        AddToHistory(m_History, seconds, m_Source->GetValue());
        m_ValueChangedEvent.Notify();
    }

    const History& GetHistory() const { return m_History; }

protected:
    TCaptureOverTime(System::ITimerProvider& timerProvider, float refreshTime)
        : m_Source(nullptr), m_TimerProvider(timerProvider), m_TickCommand(nullptr),
          m_RefreshTime(refreshTime), m_Active(true)
    {
    }

    // The span shown, in ms: the X axis runs from -ms / 1000 to 0 seconds, and the history holds
    // span / period samples (at most the history's limit). Empties the history.
    void SetSpan(int milliseconds)
    {
        const float seconds = static_cast<float>(milliseconds) / 1000.0f;
        m_History.SetDuration(seconds);
        m_History.SetCapacity(
            HistoryCapacity(static_cast<float>(milliseconds) / m_RefreshTime, History::kMaxCapacity));
        const CParamInfo time(2, -seconds, 0.0f, 0.0f, "time", "s", "");
        m_Info.SetXInfo(time);
    }

    void StopTimer()
    {
        if (m_TickCommand == nullptr)
            return;
        m_TimerProvider.RemoveTimer(m_TickCommand, false);
        delete m_TickCommand;
        m_TickCommand = nullptr;
    }

    SourceType* m_Source;
    System::ITimerProvider& m_TimerProvider;
    Core::ICommand* m_TickCommand;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    History m_History;
    Info m_Info;
    float m_RefreshTime;
    bool m_Active;
    System::CPreciseCPUWatch m_Clock;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
