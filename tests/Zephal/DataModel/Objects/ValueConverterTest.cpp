/*
 * Fixes how property values are converted to and from float. FromFloat cuts towards zero for
 * integers, stops at the limits of the target type and turns NaN into 0; ToFloat takes the nearest
 * float and lets doubles beyond the float range become infinite. The conversions are static
 * functions of one template, so the cases need no setup and no order.
 */
#include "Zephal/DataModel/Objects/ValueConverter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using Zephal::DataModel::TValueConverter;

namespace
{
enum EPlain
{
    kPlainZero = 0,
    kPlainThree = 3
};
// A scoped enumeration does not convert to a number by itself, so it is tested beside the plain
// one.
enum class EScoped : int
{
    kMinusOne = -1,
    kSeven = 7
};

float const kNaN = std::numeric_limits<float>::quiet_NaN();
float const kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(ValueConverter, FloatToInt)
{
    struct Case
    {
        float in;
        int out;
    };
    // 2147483648 is one more than INT_MAX, and a plain cast of it would be undefined. Floats just
    // below it lie 128 apart, so 2147483520 is the largest one that fits and has to come through
    // exactly.
    Case const cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {-0.0f, 0},
        {0.99f, 0},
        {-0.99f, 0},
        {1.7f, 1},
        {kNaN, 0},
        {1e12f, INT_MAX},
        {-1e12f, INT_MIN},
        {kInf, INT_MAX},
        {-kInf, INT_MIN},
        {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {2147483520.0f, 2147483520},
        {-2147483520.0f, -2147483520},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(TValueConverter<int>::FromFloat(c.in), c.out) << c.in;
    }
}

TEST(ValueConverter, FloatToOtherIntegers)
{
    // A negative input stops at 0 for an unsigned type and does not wrap round to a large number.
    EXPECT_EQ(TValueConverter<unsigned>::FromFloat(-5.0f), 0u);
    EXPECT_EQ(TValueConverter<unsigned>::FromFloat(-0.5f), 0u);
    EXPECT_EQ(TValueConverter<unsigned>::FromFloat(5e9f), UINT_MAX);
    EXPECT_EQ(TValueConverter<int16_t>::FromFloat(40000.5f), INT16_MAX);
    EXPECT_EQ(TValueConverter<int16_t>::FromFloat(-40000.5f), INT16_MIN);
    // INT64_MAX has no exact float and rounds up to 2 to the power of 63, so a limit check made in
    // float has to treat that value as already too large.
    EXPECT_EQ(TValueConverter<int64_t>::FromFloat(1e30f), INT64_MAX);
    EXPECT_EQ(TValueConverter<int64_t>::FromFloat(-3.5f), -3);
}

TEST(ValueConverter, FloatToBool)
{
    struct Case
    {
        float in;
        bool out;
    };
    // The input is compared with zero and not cut to an integer first, so -0.25 is true. NaN gives
    // false, although a plain cast to bool would make it true.
    Case const cases[] = {{0.0f, false}, {-0.0f, false}, {-0.25f, true}, {0.5f, true},
                          {1.0f, true},  {kInf, true},   {kNaN, false}};
    for (Case const& c : cases)
    {
        EXPECT_EQ(TValueConverter<bool>::FromFloat(c.in), c.out) << c.in;
    }
}

TEST(ValueConverter, PropertyToFloat)
{
    EXPECT_EQ(TValueConverter<bool>::ToFloat(true), 1.0f);
    EXPECT_EQ(TValueConverter<bool>::ToFloat(false), 0.0f);
    EXPECT_EQ(TValueConverter<int>::ToFloat(-7), -7.0f);
    // 16777217 is 2 to the power of 24 plus 1, the first positive integer a float cannot hold. It
    // lies halfway between two floats, and the tie goes to the even one.
    EXPECT_EQ(TValueConverter<int>::ToFloat(16777217), 16777216.0f); // nearest float
    EXPECT_EQ(TValueConverter<EPlain>::ToFloat(kPlainThree), 3.0f);
    EXPECT_EQ(TValueConverter<EScoped>::ToFloat(EScoped::kSeven), 7.0f);
    // Enumerations are read as unsigned 32-bit values.
    EXPECT_EQ(TValueConverter<EScoped>::ToFloat(EScoped::kMinusOne), 4294967295.0f);
    EXPECT_EQ(TValueConverter<float>::ToFloat(-1.25f), -1.25f);
    EXPECT_EQ(TValueConverter<double>::ToFloat(20.5), 20.5f);
    EXPECT_EQ(TValueConverter<double>::ToFloat(0.1), 0.1f);
    // A plain cast of a double beyond the float range is undefined in C++, so the infinity has to
    // be chosen explicitly, with the sign kept. FLT_MAX itself is still in range.
    EXPECT_EQ(TValueConverter<double>::ToFloat(1e300), kInf);
    EXPECT_EQ(TValueConverter<double>::ToFloat(-1e300), -kInf);
    EXPECT_EQ(TValueConverter<double>::ToFloat(static_cast<double>(FLT_MAX)), FLT_MAX);
    EXPECT_TRUE(std::isnan(TValueConverter<double>::ToFloat(std::nan(""))));
}

TEST(ValueConverter, FloatAndDoublePassThrough)
{
    EXPECT_EQ(TValueConverter<float>::FromFloat(0.3f), 0.3f);
    EXPECT_EQ(TValueConverter<double>::FromFloat(20.5f), 20.5);
    // The expected value is the widened float and not the double 0.1, because digits lost in the
    // float do not come back.
    EXPECT_EQ(TValueConverter<double>::FromFloat(0.1f), static_cast<double>(0.1f));
    EXPECT_TRUE(std::isnan(TValueConverter<float>::FromFloat(kNaN)));
}
