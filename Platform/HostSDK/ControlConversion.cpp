#include "Platform/HostSDK/ControlConversion.h"

#include <cmath>
#include <initializer_list>
#include <limits>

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

// Powers of ten a double holds exactly: a decimal rounded with them is the double nearest it.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

// The value of a span's centre rounded to a number of significant decimal digits.
double RoundToDigits(double centre, int digits)
{
    const int scale = digits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(centre))));
    if (scale > kLargestExactPower || scale < -kLargestExactPower)
        return centre;
    if (scale >= 0)
        return std::round(centre * kPowersOfTen[scale]) / kPowersOfTen[scale];
    return std::round(centre / kPowersOfTen[-scale]) * kPowersOfTen[-scale];
}

// The plainest T (double or float) that converts to the control value: 0 if it does, else the
// first of the centre rounded to 1, 2, ... significant digits that does, else the T of the range
// nearest the centre or one next to it. Bounded work, no allocation: it runs on audio threads too.
template <typename T> T PlainestValue(int32_t control, double minimum, double maximum)
{
    const double t = (static_cast<double>(control) + 2147483648.0) / 4294967295.0;
    const double centre = minimum + (maximum - minimum) * t;
    const double low = minimum < maximum ? minimum : maximum;
    const double high = minimum < maximum ? maximum : minimum;
    // Values beyond the range convert to its ends, but a range's end reads back as itself.
    const auto holds = [&](T value)
    {
        const double v = static_cast<double>(value);
        return v >= low && v <= high && ParamValueToControl(v, minimum, maximum) == control;
    };
    if (holds(T(0)))
        return T(0);
    for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits)
    {
        const T candidate = static_cast<T>(RoundToDigits(centre, digits));
        if (holds(candidate))
            return candidate;
    }
    // The T nearest the centre within the range (a float may round past a range's end).
    T nearest = static_cast<T>(centre);
    if (static_cast<double>(nearest) > high)
        nearest = std::nextafter(nearest, std::numeric_limits<T>::lowest());
    if (static_cast<double>(nearest) < low)
        nearest = std::nextafter(nearest, std::numeric_limits<T>::max());
    for (const T value : {nearest, std::nextafter(nearest, std::numeric_limits<T>::max()),
                          std::nextafter(nearest, std::numeric_limits<T>::lowest())})
        if (holds(value))
            return value;
    return nearest;
}

template <typename T> T ControlToValue(int32_t control, double minimum, double maximum)
{
    if (!IsUsableRange(minimum, maximum))
    {
        if (std::isfinite(minimum))
            return static_cast<T>(minimum);
        return static_cast<T>(std::isfinite(maximum) ? maximum : 0.0);
    }
    return PlainestValue<T>(control, minimum, maximum);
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
    return ControlToValue<double>(control, minimum, maximum);
}

float ControlToFloatValue(int32_t control, double minimum, double maximum)
{
    return ControlToValue<float>(control, minimum, maximum);
}

int32_t StepToControl(int32_t step, int32_t steps)
{
    if (steps < 2 || step < 0 || step >= steps)
        return INT32_MIN;
    return ParamValueToControl(step, 0.0, steps - 1.0);
}

} // namespace HostSDK
} // namespace Platform
