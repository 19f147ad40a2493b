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
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureOverTime.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/SweptCurvesFunction.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureSurfaceFromCurveOverTime
    : public TCaptureOverTime<
          TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>,
          CSurfaceInfo, Math::CSweptCurvesFunction,
          TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>>
{
public:
    // Samples curve (may be null: nothing is sampled until SetSource) every 100 ms over a span
    // of 10 s. The timer provider is not owned and must outlive the object.
    CCaptureSurfaceFromCurveOverTime(SourceType* curve, System::ITimerProvider& timerProvider);

    // Forgets the source; the stored curves stay, and the surface answers 0 where none covers
    // the time. Notifies a value change.
    void Disconnect() override;
    // Disconnects and stops the timer.
    ~CCaptureSurfaceFromCurveOverTime() override;

    // Disconnects (with its notification), then samples curve from the next tick on; null only
    // disconnects. Before the first sample the surface answers the curve's Y-axis default; the
    // record's Y and Z axes become copies of the curve's X and Y axes.
    void SetSource(SourceType* curve);

    // The span shown, in ms: the X axis runs from -ms / 1000 to 0 seconds, and the history holds
    // span / period curves (at most the function-list limit). Empties the history and notifies
    // a value change.
    void SetDuration(int milliseconds);
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
