#pragma once
// The domain of a parameter's value as the script target's oracle checks it, computed here from
// the parameter's record alone (its type, its two ends and the steps they make), not by asking
// the product's own domain functions: an oracle that calls the code it judges agrees with that
// code's faults.
//
// The rule: NaN is in no domain. A value lies between the ends of the range, taken in either
// order; an end that is not a number bounds nothing (the minimum then still bounds below, the
// maximum above). A record with an end that is not finite, or of the real type, takes any value
// of its range. A boolean or button record takes one of its two ends; an integer record (also
// an enumeration) min + k or min - k towards its maximum, for k = 0 .. trunc(|max - min|), the
// step computed in double and stored as a float, as a whole count of steps that does not fit
// in an int takes any value of its range.
//
// Threads: any (reads the value and the record only).

#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Fuzz
{

inline bool IsInParamDomain(float value, const Zephal::DataModel::Objects::IConstParamInfo& info)
{
    using Zephal::DataModel::Objects::IConstParamInfo;
    if (std::isnan(value))
        return false;
    const double min = info.GetMin();
    const double max = info.GetMax();
    double low = min;
    double high = max;
    if (!std::isnan(low) && !std::isnan(high) && low > high)
        std::swap(low, high);
    if (value < low || value > high)
        return false;
    if (!std::isfinite(min) || !std::isfinite(max))
        return true;
    const int type = info.GetType();
    if (type == IConstParamInfo::kBoolean || type == IConstParamInfo::kButton)
        return value == static_cast<float>(min) || value == static_cast<float>(max);
    if (type != IConstParamInfo::kInteger)
        return true;
    const double span = std::trunc(std::fabs(max - min));
    if (span + 1.0 > static_cast<double>(INT_MAX))
        return true;
    const double unit = max > min ? 1.0 : -1.0;
    const double step = std::floor((static_cast<double>(value) - min) * unit + 0.5);
    if (step < 0.0 || step > span)
        return false;
    return value == static_cast<float>(min + step * unit);
}

} // namespace Fuzz
