/*
 * Pins down the results of the elementary math functions that the function classes wrap, edge
 * cases included. Most checks are table driven: a row holds a function pointer, its input and the
 * expected result, and a loop calls the pointer and compares. Results with a definite value are
 * compared together with their sign, transcendental ones within a tolerance. Further tests check
 * that the NormExp functions undo the NormLog ones and how values are mapped to and from a range.
 */
#include "Zephal/Math/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace FL = Zephal::Math::FunctionsLibrary;

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

// Plain == is not enough here: NaN differs from itself, and 0.0f equals -0.0f. Two NaNs therefore
// count as the same whatever their bits, and the sign bit is compared as well, so SameFloat(0.0f,
// -0.0f) is false.
bool SameFloat(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
    {
        return std::isnan(a) && std::isnan(b);
    }
    return a == b && std::signbit(a) == std::signbit(b);
}

struct UnaryCase
{
    // Appears just in the failure message, to tell which row went wrong.
    const char* name;
    float (*function)(float);
    float x;
    float expected;
};

struct BinaryCase
{
    const char* name;
    float (*function)(float, float);
    float x;
    float y;
    float expected;
};
} // namespace

// Exact results: value and sign must match bit for bit (NaN matches NaN).
TEST(FunctionsLibrary, UnaryExactResults)
{
    // Rows worth knowing before changing a function: SquareRoot answers 0 for a negative input,
    // not NaN. Round takes halves away from zero (2.5 to 3, -2.5 to -3). It must give 0 for
    // 0.49999997, where adding 0.5f in float arithmetic already rounds up to 1. It gives +0 for
    // -0.4, unlike std::round, which gives -0, and it keeps 3e9, which does not fit a 32-bit int.
    // Not treats even 1e-30 as true.
    const UnaryCase cases[] = {
        {"Identity", FL::Identity, -3.5f, -3.5f},
        {"Negate 0", FL::Negate, 0.0f, -0.0f},
        {"Negate", FL::Negate, 2.0f, -2.0f},
        {"Abs -0", FL::Abs, -0.0f, 0.0f},
        {"Abs", FL::Abs, -2.5f, 2.5f},
        {"Square", FL::Square, -3.0f, 9.0f},
        {"SquareRoot -4", FL::SquareRoot, -4.0f, 0.0f},
        {"SquareRoot 0", FL::SquareRoot, 0.0f, 0.0f},
        {"SquareRoot 4", FL::SquareRoot, 4.0f, 2.0f},
        {"Log 0", FL::Log, 0.0f, -kInf},
        {"Exp 0", FL::Exp, 0.0f, 1.0f},
        {"Floor", FL::Floor, -1.5f, -2.0f},
        {"Ceil", FL::Ceil, -1.5f, -1.0f},
        {"Round 0.5", FL::Round, 0.5f, 1.0f},
        {"Round -0.5", FL::Round, -0.5f, -1.0f},
        {"Round 2.5", FL::Round, 2.5f, 3.0f},
        {"Round -2.5", FL::Round, -2.5f, -3.0f},
        {"Round 0.49999997", FL::Round, 0.49999997f, 0.0f},
        {"Round -0.4", FL::Round, -0.4f, 0.0f},
        {"Round huge", FL::Round, 3e9f, 3e9f},
        {"Round -huge", FL::Round, -3e9f, -3e9f},
        {"Not 0", FL::Not, 0.0f, 1.0f},
        {"Not -0", FL::Not, -0.0f, 1.0f},
        {"Not tiny", FL::Not, 1e-30f, 0.0f},
        {"Not -3", FL::Not, -3.0f, 0.0f},
        {"TodB 1", FL::TodB, 1.0f, 0.0f},
        {"TodB 10", FL::TodB, 10.0f, 20.0f},
        {"TodB 0", FL::TodB, 0.0f, -kInf},
        {"FromdB 0", FL::FromdB, 0.0f, 1.0f},
        {"FromdB 20", FL::FromdB, 20.0f, 10.0f},
        {"FromdB -20", FL::FromdB, -20.0f, 0.1f},
        {"NormLog 0", FL::NormLog, 0.0f, 0.0f},
        {"NormLog1 0", FL::NormLog1, 0.0f, 0.0f},
        {"NormLog2 0", FL::NormLog2, 0.0f, 0.0f},
        {"NormLog3 0", FL::NormLog3, 0.0f, 0.0f},
        {"NormLog 1", FL::NormLog, 1.0f, 1.0f},
        {"NormLog1 1", FL::NormLog1, 1.0f, 1.0f},
        {"NormLog2 1", FL::NormLog2, 1.0f, 1.0f},
        {"NormLog3 1", FL::NormLog3, 1.0f, 1.0f},
        {"NormExp 0", FL::NormExp, 0.0f, 0.0f},
        {"NormExp1 0", FL::NormExp1, 0.0f, 0.0f},
        {"NormExp2 0", FL::NormExp2, 0.0f, 0.0f},
        {"NormExp3 0", FL::NormExp3, 0.0f, 0.0f},
    };
    for (const UnaryCase& c : cases)
    {
        const float got = c.function(c.x);
        EXPECT_TRUE(SameFloat(got, c.expected)) << c.name << ": got " << got;
    }
    // Unlike SquareRoot, the logarithms do not replace a negative argument by 0; they answer NaN,
    // and Round passes NaN on.
    EXPECT_TRUE(std::isnan(FL::Log(-1.0f)));
    EXPECT_TRUE(std::isnan(FL::TodB(-1.0f)));
    EXPECT_TRUE(std::isnan(FL::Round(std::nanf(""))));
}

TEST(FunctionsLibrary, UnaryApproximateResults)
{
    // The expected values are rounded to five decimals or so, hence the tolerance of 1e-5. The
    // numbered variants bend further from the straight line: at 0.5 the NormLog results climb from
    // 0.58 to 0.90, and the NormExp results fall from 0.41 to 0.03.
    const UnaryCase cases[] = {
        {"TodB 0.5", FL::TodB, 0.5f, -6.0206f},     {"FromdB 6", FL::FromdB, 6.0f, 1.99526f},
        {"NormLog", FL::NormLog, 0.5f, 0.58496f},   {"NormLog1", FL::NormLog1, 0.5f, 0.74722f},
        {"NormLog2", FL::NormLog2, 0.5f, 0.85194f}, {"NormLog3", FL::NormLog3, 0.5f, 0.89982f},
        {"NormExp", FL::NormExp, 0.5f, 0.41421f},   {"NormExp1", FL::NormExp1, 0.5f, 0.23166f},
        {"NormExp2", FL::NormExp2, 0.5f, 0.09050f}, {"NormExp3", FL::NormExp3, 0.5f, 0.03064f},
        {"Sin", FL::Sin, 1.0f, 0.84147f},           {"Cos", FL::Cos, 1.0f, 0.54030f},
        {"Tan", FL::Tan, 1.0f, 1.55741f},           {"Sinh", FL::Sinh, 1.0f, 1.17520f},
        {"Cosh", FL::Cosh, 1.0f, 1.54308f},         {"Tanh", FL::Tanh, 1.0f, 0.76159f},
    };
    for (const UnaryCase& c : cases)
    {
        EXPECT_NEAR(c.function(c.x), c.expected, 1e-5f) << c.name;
    }
    // One unit in the last place at 1.
    const float ulp = std::nextafter(1.0f, 2.0f) - 1.0f;
    // The NormExp functions may miss 1 by one such unit, about 1.2e-7, so they are checked here
    // and not among the exact results, which hold them to 0 at 0.
    for (auto f : {FL::NormExp, FL::NormExp1, FL::NormExp2, FL::NormExp3})
    {
        EXPECT_NEAR(f(1.0f), 1.0f, ulp);
    }
}

TEST(FunctionsLibrary, NormExpInvertsNormLog)
{
    // A curve is undone just by its partner of the same number: NormLog maps 0.5 to 0.58496,
    // NormLog1 maps it to 0.74722, so crossed pairs would not lead back to 0.5.
    const struct
    {
        float (*log)(float);
        float (*exp)(float);
    } pairs[] = {{FL::NormLog, FL::NormExp},
                 {FL::NormLog1, FL::NormExp1},
                 {FL::NormLog2, FL::NormExp2},
                 {FL::NormLog3, FL::NormExp3}};
    for (int p = 0; p < 4; ++p)
    {
        for (int i = 0; i <= 1000; ++i)
        {
            // Dividing the integer index avoids the error that repeated adding of 0.001 would
            // build up, and makes the last point exactly 1.
            const float x = static_cast<float>(i) / 1000.0f;
            EXPECT_NEAR(pairs[p].exp(pairs[p].log(x)), x, 1e-6f) << "pair " << p << " x " << x;
        }
    }
}

TEST(FunctionsLibrary, RangeMappings)
{
    EXPECT_EQ(FL::Normalize(5.0f, 0.0f, 10.0f), 0.5f);
    // A range of zero width is not divided by; the result is the plain offset 7 - 3 = 4.
    EXPECT_EQ(FL::Normalize(7.0f, 3.0f, 3.0f), 4.0f);
    EXPECT_EQ(FL::Denormalize(0.5f, 0.0f, 10.0f), 5.0f);
    // Inputs outside 0..1 are not clamped: 1 + 2 * (3 - 1) = 5 lies beyond the upper bound 3.
    EXPECT_EQ(FL::Denormalize(2.0f, 1.0f, 3.0f), 5.0f);
}

TEST(FunctionsLibrary, BinaryResults)
{
    const float nan = std::nanf("");
    // Min and Max return their first argument on a tie, which shows just in the sign of zero:
    // Min(-0, +0) is -0, Min(+0, -0) is +0. Average adds before it halves, so 3e38 with 3e38
    // overflows to infinity. Comparisons answer 1 or 0 and see both zeros as equal. And and Or
    // take any nonzero value as true, negative ones too. Module is the length of the vector (x,
    // y): sqrt(9 + 16) = 5.
    const BinaryCase cases[] = {
        {"X", FL::X, 4.0f, 9.0f, 4.0f},
        {"Y", FL::Y, 4.0f, 9.0f, 9.0f},
        {"Sum", FL::Sum, 1.5f, 2.0f, 3.5f},
        {"Difference", FL::Difference, 1.0f, 3.0f, -2.0f},
        {"Product", FL::Product, 1.5f, -2.0f, -3.0f},
        {"Division", FL::Division, 1.0f, 4.0f, 0.25f},
        {"Division 1/0", FL::Division, 1.0f, 0.0f, kInf},
        {"Division -1/0", FL::Division, -1.0f, 0.0f, -kInf},
        {"Division 0/0", FL::Division, 0.0f, 0.0f, nan},
        {"Average", FL::Average, 1.0f, 2.0f, 1.5f},
        {"Average overflow", FL::Average, 3e38f, 3e38f, kInf},
        {"Min tie", FL::Min, 2.0f, 2.0f, 2.0f},
        {"Max tie", FL::Max, 2.0f, 2.0f, 2.0f},
        {"Min -0 +0", FL::Min, -0.0f, 0.0f, -0.0f},
        {"Min +0 -0", FL::Min, 0.0f, -0.0f, 0.0f},
        {"Max +0 -0", FL::Max, 0.0f, -0.0f, 0.0f},
        {"Max -0 +0", FL::Max, -0.0f, 0.0f, -0.0f},
        {"Max", FL::Max, 3.0f, -1.0f, 3.0f},
        {"Min", FL::Min, 3.0f, -1.0f, -1.0f},
        {"Power", FL::Power, 2.0f, 3.0f, 8.0f},
        {"Power NaN", FL::Power, -8.0f, 1.0f / 3.0f, nan},
        {"Power 0^-1", FL::Power, 0.0f, -1.0f, kInf},
        {"Power x^0", FL::Power, 5.0f, 0.0f, 1.0f},
        {"Module", FL::Module, 3.0f, 4.0f, 5.0f},
        {"Distance", FL::Distance, 2.0f, 5.0f, 3.0f},
        {"Distance swapped", FL::Distance, 5.0f, 2.0f, 3.0f},
        {"Equality", FL::Equality, 0.1f, 0.1f, 1.0f},
        {"Equality zeros", FL::Equality, -0.0f, 0.0f, 1.0f},
        {"Equality differs", FL::Equality, 1.0f, 2.0f, 0.0f},
        {"NotEqual", FL::NotEqual, 0.1f, 0.1f, 0.0f},
        {"NotEqual zeros", FL::NotEqual, -0.0f, 0.0f, 0.0f},
        {"NotEqual differs", FL::NotEqual, 1.0f, 2.0f, 1.0f},
        {"LowerThan", FL::LowerThan, 1.0f, 1.0f, 0.0f},
        {"LowerThanEqual", FL::LowerThanEqual, 1.0f, 1.0f, 1.0f},
        {"GreaterThan", FL::GreaterThan, 2.0f, 1.0f, 1.0f},
        {"GreaterThanEqual", FL::GreaterThanEqual, 1.0f, 2.0f, 0.0f},
        {"And", FL::And, 0.5f, -2.0f, 1.0f},
        {"And 0", FL::And, 0.0f, 1.0f, 0.0f},
        {"Or 0 0", FL::Or, 0.0f, 0.0f, 0.0f},
        {"Or", FL::Or, 0.0f, 0.001f, 1.0f},
        {"Or x", FL::Or, -1.0f, 0.0f, 1.0f},
    };
    for (const BinaryCase& c : cases)
    {
        const float got = c.function(c.x, c.y);
        EXPECT_TRUE(SameFloat(got, c.expected)) << c.name << ": got " << got;
    }
}
