#pragma once
// Curve value objects: the value is a function y = f(x).
//
// CConstCaptureCurve is the read-only curve (also the base of computed curves); CCaptureCurve
// adds writing and the edit gesture. A curve always holds a function: without one it holds
// its own copy of the identity, so a new curve is y = x. Every write stores a clone of the
// given function and notifies, since functions cannot be compared. Both are the function
// value objects of CaptureFunctionObject.h over IFunction.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureFunctionObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstCaptureCurve
    : public TConstCaptureFunctionObject<Math::IFunction, IConstCurveInfo, CCurveInfo>
{
public:
    // Holds function with the given ownership flag (1: the curve deletes it when it replaces
    // it or is destroyed). A null function gives an owned clone of the identity.
    explicit CConstCaptureCurve(const Math::IFunction* function = nullptr, int ownership = 1);
    ~CConstCaptureCurve() override;
};

class CCaptureCurve
    : public TCaptureFunctionObject<CConstCaptureCurve, Math::IFunction, IConstCurveInfo>
{
public:
    // Starts as an owned identity clone: y = x.
    CCaptureCurve();
    ~CCaptureCurve() override;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
