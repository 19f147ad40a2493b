#pragma once
// Surface value objects: the value is a function z = f(x, y).
//
// CConstCaptureSurface is the read-only surface (also the base of computed surfaces);
// CCaptureSurface adds writing and the edit gesture. A surface always holds a function: without one
// it holds its own copy of the average, so a new surface is z = (x + y) / 2. Every write stores a
// clone of the given function and notifies, since functions cannot be compared. Both are the
// function value objects of CaptureFunctionObject.h over IBinaryFunction.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureFunctionObject.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstCaptureSurface
    : public TConstCaptureFunctionObject<Math::IBinaryFunction, IConstSurfaceInfo, CSurfaceInfo>
{
public:
    // Holds function with the given ownership flag (1: the surface deletes it when it replaces
    // it or is destroyed). A null function gives an owned clone of the average (x + y) / 2.
    explicit CConstCaptureSurface(const Math::IBinaryFunction* function = nullptr,
                                  int ownership = 1);
    ~CConstCaptureSurface() override;
};

class CCaptureSurface
    : public TCaptureFunctionObject<CConstCaptureSurface, Math::IBinaryFunction, IConstSurfaceInfo>
{
public:
    // Starts as an owned clone of the average: z = (x + y) / 2.
    CCaptureSurface();
    ~CCaptureSurface() override;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
