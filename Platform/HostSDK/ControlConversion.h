#pragma once
// Conversion between a parameter value and a 32-bit control value: the parameter's range maps
// linearly onto INT32_MIN .. INT32_MAX (the minimum to INT32_MIN, the maximum to INT32_MAX),
// in double precision. A range written backwards (minimum above maximum) works the same way.
//
// A control value stands for every value that converts to it (a span of about a 2^32nd of the
// range). Read back, it is the plainest value of that span: 0 when the span holds 0, else the
// one with the fewest significant decimal digits (the nearest to the span's centre among
// those). So a value a person or a preset set (0 dB, 440 Hz, -12.5) comes back bit for bit, and
// so does any float the span holds alone (ControlToFloatValue, for float holders). Whatever
// comes back converts to the same control value again.
//
// Defined for every input:
// - a value outside the range is clamped into it; +/- infinity goes to the nearer bound;
// - a NaN value converts as the range's minimum;
// - an empty range (minimum == maximum) converts every value to INT32_MIN and every control
//   value back to the minimum;
// - a range with a non-finite bound is treated as empty: to control INT32_MIN, back to the
//   minimum when finite, else the maximum when finite, else 0.
//
// The positions of a stepped control spread the same way: position k of n is the value k of
// the range 0 .. n - 1 (StepToControl; INT32_MIN when n is below 2 or k outside 0 .. n - 1).
//
// Threads: pure functions; any thread.

#include <cstdint>

namespace Platform
{
namespace HostSDK
{

int32_t ParamValueToControl(double value, double minimum, double maximum);
double ControlToParamValue(int32_t control, double minimum, double maximum);
// The same as a float: the plainest float of the control value's span (the float nearest its
// centre when the span holds none).
float ControlToFloatValue(int32_t control, double minimum, double maximum);
int32_t StepToControl(int32_t step, int32_t steps);

} // namespace HostSDK
} // namespace Platform
