#pragma once
// The domain of a parameter's value as the script target's oracle checks it: the project's one
// domain rule (IsInDomain of ParamInfo.h): a value a parameter holds lies inside the range of
// its record and, for a stepped record (integer or enumeration, boolean, button), is one of
// its steps; NaN is in no domain.
//
// The one place the target asks the question, so that the oracle follows the rule wherever
// the rule is defined.
//
// Threads: any (reads the value and the record only).

#include "Zephal/DataModel/Objects/ParamInfo.h"

namespace Fuzz
{

inline bool IsInParamDomain(float value, const Zephal::DataModel::Objects::IConstParamInfo& info)
{
    return Zephal::DataModel::Objects::IsInDomain(value, info);
}

} // namespace Fuzz
