#pragma once
// A curve seen as a surface of its recent past: on every timer tick the source curve's current
// function is cloned into a time history of curves (Math::CSweptCurvesFunction), which is the
// surface itself. A spectrum curve bound to it becomes a scrolling spectrogram or waterfall.
//
// Axes: X is time in seconds (-duration .. 0, the newest curve at 0), Y the source curve's X
// axis, Z its Y axis: the value at (x, y) is the source curve at y as it was -x seconds before
// the newest sample.
//
// The object does not listen to the curve: it reads it on every tick. Ticks run on the timer
// provider's thread, and so do the value-changed listeners. The gesture events are never
// notified.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/SweptCurvesFunction.h"
#include "Zephal/System/PreciseCPUWatch.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureSurfaceFromCurveOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>,
      public virtual Core::IRefreshTime
{
public:
    typedef TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> SourceType;

    // Samples curve (may be null: nothing is sampled until SetSource) every 100 ms over a span
    // of 10 s. The timer provider is not owned and must outlive the object.
    CCaptureSurfaceFromCurveOverTime(SourceType* curve, System::ITimerProvider& timerProvider);
    CCaptureSurfaceFromCurveOverTime(const CCaptureSurfaceFromCurveOverTime&) = delete;
    CCaptureSurfaceFromCurveOverTime& operator=(const CCaptureSurfaceFromCurveOverTime&) = delete;

    // Forgets the source; the stored curves stay, and the surface answers 0 where none covers
    // the time. Notifies a value change.
    void Disconnect() override;
    // Disconnects and stops the timer.
    ~CCaptureSurfaceFromCurveOverTime() override;

    // The sampling period (ms; below 1 counts as 1). Restarts the timer and empties the history.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override;

    const CSurfaceInfo& GetInfo() const override { return m_Info; }
    CSurfaceInfo& GetInfo() override { return m_Info; }
    // The history; it changes in place on every tick, so a reader that keeps it clones it.
    const Math::IBinaryFunction& GetValue() const override { return m_History; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return false; }

    // Disconnects (with its notification), then samples curve from the next tick on; null only
    // disconnects. Before the first sample the surface answers the curve's Y-axis default; the
    // record's Y and Z axes become copies of the curve's X and Y axes.
    void SetSource(SourceType* curve);
    SourceType* GetSource() const { return m_Source; }

    // The span shown, in ms: the X axis runs from -ms / 1000 to 0 seconds, and the history holds
    // span / period curves (raised to a power of two, at most the function-list limit). Empties
    // the history and notifies a value change.
    void SetDuration(int milliseconds);

    // A paused surface adds no curves and fires nothing; the clock keeps running.
    void SetPaused(bool paused) { m_Active = !paused; }
    bool IsPaused() const { return !m_Active; }

    // The timer's command (tests and the timer provider).
    void Tick();

    const Math::CSweptCurvesFunction& GetHistory() const { return m_History; }

private:
    void StopTimer();

    SourceType* m_Source;
    System::ITimerProvider& m_TimerProvider;
    Core::ICommand* m_TickCommand;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Math::CSweptCurvesFunction m_History;
    CSurfaceInfo m_Info;
    float m_RefreshTime;
    bool m_Active;
    System::CPreciseCPUWatch m_Clock;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
