#pragma once
// A parameter seen as a curve of its recent past: on every timer tick the parameter is sampled
// and the sample appended to a time history (Math::CSweptValues), which is the curve itself.
// x is a time offset in seconds: the newest sample is at x = 0, older ones at negative x, over
// -duration .. 0. Widgets draw it as a scrolling graph.
//
// The object does not listen to the parameter: it reads it on every tick. Ticks run on the
// timer provider's thread, and so do the value-changed listeners. The gesture events are never
// notified (the curve is never inside an edit gesture).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureOverTime.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Math/SweptValues.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCurveFromParamOverTime
    : public TCaptureOverTime<TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>,
                              CCurveInfo, Math::CSweptValues,
                              TIConstCaptureObject<float, IConstParamInfo>>
{
public:
    // Samples source (may be null: nothing is sampled until SetSource) every 50 ms over a span
    // of 10 s. The timer provider is not owned and must outlive the object.
    CCurveFromParamOverTime(SourceType* source, System::ITimerProvider& timerProvider);

    // Forgets the source: ticks add nothing and the curve answers 0 where it has no sample.
    void Disconnect() override;

    // The sampled parameter; null forgets it (as Disconnect). The curve answers the parameter's
    // default before its first sample, and its Y axis describes the parameter.
    void SetSource(SourceType* source);

    // The span shown, in ms: the X axis runs from -ms / 1000 to 0 seconds, and the history holds
    // span / period samples (at most the stored-items limit). Empties the history.
    void SetDuration(int milliseconds) { SetSpan(milliseconds); }
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
