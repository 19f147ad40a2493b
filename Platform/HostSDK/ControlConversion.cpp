#include "Platform/HostSDK/ControlConversion.h"

#include <cmath>

namespace Platform
{
namespace HostSDK
{

namespace
{

bool IsUsableRange(double minimum, double maximum)
{
    return std::isfinite(minimum) && std::isfinite(maximum) && minimum != maximum;
}

} // namespace

int32_t ParamValueToControl(double value, double minimum, double maximum)
{
    if (!IsUsableRange(minimum, maximum) || std::isnan(value))
        return INT32_MIN;
    double low = minimum < maximum ? minimum : maximum;
    double high = minimum < maximum ? maximum : minimum;
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    double t = (value - minimum) / (maximum - minimum);
    double c = std::floor(4294967295.0 * t - 2147483648.0 + 0.5);
    // Rounding can never leave the range for t in [0, 1], but the cast must stay defined.
    if (!(c >= -2147483648.0))
        return INT32_MIN;
    if (c >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(c);
}

double ControlToParamValue(int32_t control, double minimum, double maximum)
{
    if (!IsUsableRange(minimum, maximum))
    {
        if (std::isfinite(minimum))
            return minimum;
        return std::isfinite(maximum) ? maximum : 0.0;
    }
    double t = (static_cast<double>(control) + 2147483648.0) / 4294967295.0;
    return minimum + (maximum - minimum) * t;
}

int32_t StepToControl(int32_t step, int32_t steps)
{
    if (steps < 2 || step < 0 || step >= steps)
        return INT32_MIN;
    return ParamValueToControl(step, 0.0, steps - 1.0);
}

} // namespace HostSDK
} // namespace Platform
