#pragma once
// A parameter seen as a curve of its recent past: on every timer tick the parameter is sampled
// and the sample appended to a time history (Math::CSweptValues), which is the curve itself.
// x is a time offset in seconds: the newest sample is at x = 0, older ones at negative x, over
// -duration .. 0. Widgets draw it as a scrolling graph.
//
// The object does not listen to the parameter: it reads it on every tick. Ticks run on the
// timer provider's thread, and so do the value-changed listeners. The gesture events are never
// notified (the curve is never inside an edit gesture).

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Math/SweptValues.h"
#include "Zephal/System/PreciseCPUWatch.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCurveFromParamOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>,
      public virtual Core::IRefreshTime
{
public:
    typedef TIConstCaptureObject<float, IConstParamInfo> SourceType;

    // Samples source (may be null: nothing is sampled until SetSource) every 50 ms over a span
    // of 10 s. The timer provider is not owned and must outlive the object.
    CCurveFromParamOverTime(SourceType* source, System::ITimerProvider& timerProvider);
    CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
    CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;

    // Forgets the source: ticks add nothing and the curve answers 0 where it has no sample.
    void Disconnect() override;
    // Stops the timer.
    ~CCurveFromParamOverTime() override;

    // The sampling period (ms; below 1 counts as 1). Restarts the timer and empties the history.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override;

    const CCurveInfo& GetInfo() const override { return m_Info; }
    CCurveInfo& GetInfo() override { return m_Info; }
    // The history; it changes in place on every tick, so a reader that keeps it clones it.
    const Math::IFunction& GetValue() const override { return m_History; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return false; }

    // The sampled parameter; null forgets it (as Disconnect). The curve answers the parameter's
    // default before its first sample, and its Y axis describes the parameter.
    void SetSource(SourceType* source);
    SourceType* GetSource() const { return m_Source; }

    // The span shown, in ms: the X axis runs from -ms / 1000 to 0 seconds, and the history holds
    // span / period samples (raised to a power of two, at most the stored-items limit). Empties
    // the history.
    void SetDuration(int milliseconds);

    // A paused curve adds no samples and fires nothing; the clock keeps running, so the samples
    // after resuming carry the real elapsed time.
    void SetPaused(bool paused) { m_Active = !paused; }
    bool IsPaused() const { return !m_Active; }

    // The timer's command (tests and the timer provider).
    void Tick();

    const Math::CSweptValues& GetHistory() const { return m_History; }

private:
    void ResizeHistory();
    void StopTimer();

    SourceType* m_Source;
    System::ITimerProvider& m_TimerProvider;
    Core::ICommand* m_TickCommand;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Math::CSweptValues m_History;
    CCurveInfo m_Info;
    float m_RefreshTime;
    bool m_Active;
    System::CPreciseCPUWatch m_Clock;
};

// A history size computed from a span and a period (which come from skins), truncated toward
// zero and bounded while still floating: non-positive values and non-numbers give 0, anything
// beyond limit gives limit.
int HistoryCapacity(double samples, int limit);

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
