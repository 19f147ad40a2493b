#pragma once
// The domain of a parameter's value as the script target's oracle checks it: a value a
// parameter holds lies inside the range of its record and, for integer (enumeration), boolean
// and button records, is one of the record's steps (the step NearestStep gives for it). A
// record whose range has an end that is not finite, or runs backwards, has no range to check;
// NaN is inside no range.
//
// The one place the target asks the question, so that it follows the project's own domain
// rule once one function answers it for every parameter.
//
// Threads: any (reads the value and the record only).

#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <cmath>

namespace Fuzz
{

inline bool IsInParamDomain(float value, const Zephal::DataModel::Objects::IConstParamInfo& info)
{
    if (std::isnan(value))
        return false;
    const float min = info.GetMin();
    const float max = info.GetMax();
    const float low = std::fmin(min, max);
    const float high = std::fmax(min, max);
    if (std::isfinite(low) && std::isfinite(high) && (value < low || value > high))
        return false;
    if (Zephal::DataModel::Objects::GetStepCount(info) < 0)
        return true;
    return Zephal::DataModel::Objects::NearestStep(value, info) == value;
}

} // namespace Fuzz
