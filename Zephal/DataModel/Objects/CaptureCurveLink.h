#pragma once
// CCaptureCurveLink: a curve follows another curve; each push hands the source's function to
// the destination, which keeps its own clone.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureObjectLink.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

typedef TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> TIConstCaptureCurveObject;
typedef TICaptureObject<const Math::IFunction&, IConstCurveInfo> TICaptureCurveObject;

class CCaptureCurveLink : public TCaptureObjectLink<TIConstCaptureCurveObject, TICaptureCurveObject>
{
public:
    // Either may be null; the new link is disabled.
    CCaptureCurveLink(TIConstCaptureCurveObject* source, TICaptureCurveObject* destination)
        : TCaptureObjectLink<TIConstCaptureCurveObject, TICaptureCurveObject>(source, destination)
    {
    }
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
