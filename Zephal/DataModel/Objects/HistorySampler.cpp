/*
 * Bounds the size of a time history, appends samples to it and describes its time axis.
 */
#include "Zephal/DataModel/Objects/HistorySampler.h"

#include "Zephal/Math/SweptCurvesFunction.h"
#include "Zephal/Math/SweptValues.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

int HistoryCapacity(double samples, int limit)
{
    // Negated so that NaN, which fails this comparison, gives 0 too.
    if (!(samples > 0.0))
        return 0;
    // Tested before the cast, because converting an out-of-range double to int is undefined.
    if (samples >= static_cast<double>(limit))
        return limit;
    return static_cast<int>(std::trunc(samples));
}

void AddToHistory(Math::CSweptValues& history, float seconds, float value)
{
    history.AddValue(seconds, value);
}

void AddToHistory(Math::CSweptCurvesFunction& history, float seconds, const Math::IFunction& curve)
{
    history.AddCurve(seconds, curve);
}

CParamInfo TimeAxisInfo(float seconds)
{
    return CParamInfo(2, -seconds, 0.0f, 0.0f, "time", "s", "");
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
