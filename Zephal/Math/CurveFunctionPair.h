#pragma once
// Response curves: for a curve code (0 to 12) a shaping function of the unit interval and its
// inverse, both shared library instances that the caller borrows (never deletes). Codes k and
// 12 - k are mirror images. Any other code gives the identity twice.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Math
{
constexpr unsigned int kCurveCodesCount = 13;
// The code that a name outside the table of curve names reads as ("Linear").
constexpr unsigned int kLinearCurveCode = 6;

// Writes the function and the inverse of the code and returns the inverse. Never null.
const IFunction* GetCurveFunctionPair(unsigned int code, const IFunction*& function,
                                      const IFunction*& inverse);

// The stored name of a curve code ("Log3" ... "Exp3"), or null for a code outside the table.
const char* GetCurveName(unsigned int code);

// The code of a stored curve name; a name outside the table (or null) reads as "Linear".
unsigned int GetCurveCode(const char* name);
} // namespace Math
} // namespace Zephal
