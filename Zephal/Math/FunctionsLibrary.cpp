#include "Zephal/Math/FunctionsLibrary.h"

#include <cmath>
#include <cstdint>

namespace Zephal
{
namespace Math
{
namespace FunctionsLibrary
{
namespace
{
// The natural logarithm of a base of the NormLog/NormExp families. It is computed at run time
// by the same single-precision logarithm as the numerator of NormLog, so that NormLog maps 1
// to exactly 1 whatever the compiler would fold a constant to.
float LnOfBase(float base)
{
    volatile float b = base;
    return std::log(static_cast<float>(b));
}

// Rounds through double precision and a 32-bit integer, as the stored curves expect; beyond
// the range of that integer every float is already a whole number, and NaN stays NaN.
float RoundThroughInt(float x, double half)
{
    if (!(std::fabs(x) < 2147483648.0f))
    {
        return x;
    }
    const double shifted = static_cast<double>(x) + half;
    if (shifted >= 2147483648.0 || shifted <= -2147483649.0)
    {
        return x;
    }
    const int32_t whole = static_cast<int32_t>(shifted);
    return static_cast<float>(whole); // integer zero gives +0
}
} // namespace

float Identity(float x)
{
    return x;
}
float Negate(float x)
{
    return -x;
}
float Abs(float x)
{
    return std::fabs(x);
}
float Square(float x)
{
    return x * x;
}
float SquareRoot(float x)
{
    return x > 0.0f ? std::sqrt(x) : 0.0f;
}
float Exp(float x)
{
    return std::exp(x);
}
float Log(float x)
{
    return std::log(x);
}
float Sin(float x)
{
    return std::sin(x);
}
float Cos(float x)
{
    return std::cos(x);
}
float Tan(float x)
{
    return std::tan(x);
}
float Sinh(float x)
{
    return std::sinh(x);
}
float Cosh(float x)
{
    return std::cosh(x);
}
float Tanh(float x)
{
    return std::tanh(x);
}
float Floor(float x)
{
    return std::floor(x);
}
float Ceil(float x)
{
    return std::ceil(x);
}

float Round(float x)
{
    // The addition is made in double precision: 0.49999997f must round to 0.
    return x > 0.0f ? RoundThroughInt(x, 0.5) : RoundThroughInt(x, -0.5);
}

float Not(float x)
{
    return x == 0.0f ? 1.0f : 0.0f;
}

float TodB(float x)
{
    return static_cast<float>(20.0 * std::log10(static_cast<double>(x)));
}

float FromdB(float x)
{
    const float exponent = x * 0.05f;
    return std::pow(10.0f, exponent);
}

float NormLog(float x)
{
    return std::log(x + 1.0f) / LnOfBase(2.0f);
}
float NormLog1(float x)
{
    return std::log(10.0f * x + 1.0f) / LnOfBase(11.0f);
}
float NormLog2(float x)
{
    return std::log(100.0f * x + 1.0f) / LnOfBase(101.0f);
}
float NormLog3(float x)
{
    return std::log(1000.0f * x + 1.0f) / LnOfBase(1001.0f);
}

float NormExp(float x)
{
    return std::exp(x * LnOfBase(2.0f)) - 1.0f;
}
float NormExp1(float x)
{
    return (std::exp(x * LnOfBase(11.0f)) - 1.0f) * 0.1f;
}
float NormExp2(float x)
{
    return (std::exp(x * LnOfBase(101.0f)) - 1.0f) * 0.01f;
}
float NormExp3(float x)
{
    return (std::exp(x * LnOfBase(1001.0f)) - 1.0f) * 0.001f;
}

float Normalize(float x, float min, float max)
{
    const float offset = x - min;
    if (max == min)
    {
        return offset;
    }
    return offset / (max - min);
}

float Denormalize(float x, float min, float max)
{
    const float range = max - min;
    const float scaled = range * x;
    return scaled + min;
}

float X(float x, float)
{
    return x;
}
float Y(float, float y)
{
    return y;
}
float Sum(float x, float y)
{
    return x + y;
}
float Difference(float x, float y)
{
    return x - y;
}
float Product(float x, float y)
{
    return x * y;
}
float Division(float x, float y)
{
    return x / y;
}

float Average(float x, float y)
{
    const float sum = x + y;
    return sum * 0.5f;
}

float Min(float x, float y)
{
    return y >= x ? x : y;
}
float Max(float x, float y)
{
    return x >= y ? x : y;
}
float Power(float x, float y)
{
    return std::pow(x, y);
}

float Module(float x, float y)
{
    const float yy = y * y;
    const float xx = x * x;
    return std::sqrt(xx + yy);
}

float Distance(float x, float y)
{
    return std::fabs(x - y);
}
float Equality(float x, float y)
{
    return x == y ? 1.0f : 0.0f;
}
float NotEqual(float x, float y)
{
    return x == y ? 0.0f : 1.0f;
}
float LowerThan(float x, float y)
{
    return x < y ? 1.0f : 0.0f;
}
float LowerThanEqual(float x, float y)
{
    return x <= y ? 1.0f : 0.0f;
}
float GreaterThan(float x, float y)
{
    return x > y ? 1.0f : 0.0f;
}
float GreaterThanEqual(float x, float y)
{
    return x >= y ? 1.0f : 0.0f;
}

float And(float x, float y)
{
    if (x == 0.0f)
    {
        return 0.0f;
    }
    return y != 0.0f ? 1.0f : 0.0f;
}

float Or(float x, float y)
{
    if (x != 0.0f)
    {
        return 1.0f;
    }
    return y != 0.0f ? 1.0f : 0.0f;
}
} // namespace FunctionsLibrary
} // namespace Math
} // namespace Zephal
