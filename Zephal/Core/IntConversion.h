#pragma once
// Conversions of real values to int that are defined for every input: values from the platform,
// from skins or from sums of coordinates may be anything, and an out-of-range conversion would
// be undefined behaviour.
//
// TruncateToInt: truncation toward zero, held inside the int range; NaN reads 0.
// ClampToInt: a 64-bit integer held inside the int range.
// AddHalfAndTruncateToInt: TruncateToInt(value + 0.5). For sizes and other non-negative values
// that is the nearest int (halves up); below zero it is not: the shifted value is truncated
// toward zero, so -0.7 and -1.2 give 0 and -1.7 gives -1.
//
// Threads: pure functions; any thread.

#include <climits>
#include <cmath>
#include <cstdint>

namespace Zephal
{
namespace Core
{

inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

inline int ClampToInt(int64_t value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

inline int AddHalfAndTruncateToInt(double value)
{
    return TruncateToInt(value + 0.5);
}

} // namespace Core
} // namespace Zephal
