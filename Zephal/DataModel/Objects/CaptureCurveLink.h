#pragma once
// CCaptureCurveLink: a curve follows another curve; each push hands the source's function to
// the destination, which keeps its own clone.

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
