#pragma once
// EParamValueCurve: the response curve of a MIDI CC mapping, the code that picks the function
// from a controller's position to a parameter's (Math/CurveFunctionPair.h gives the functions
// and the names). A 32-bit signed code, 0 to 12; a record or a setting may hold another value,
// which the readers of the code treat as they treat any unknown code.
//
// Threads: a plain value, no state.

#include <cstdint>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

enum EParamValueCurve : int32_t
{
    kCurveLog3 = 0,
    kCurveLog2 = 1,
    kCurveLog1 = 2,
    kCurveLog0 = 3,
    kCurveSquareRoot = 4,
    kCurveLog = 5,
    kCurveLinear = 6,
    kCurveExp = 7,
    kCurveSquare = 8,
    kCurveExp0 = 9,
    kCurveExp1 = 10,
    kCurveExp2 = 11,
    kCurveExp3 = 12,
};

static_assert(sizeof(EParamValueCurve) == 4, "the response curve is a 32-bit code");

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
