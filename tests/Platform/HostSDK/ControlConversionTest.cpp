#include "Platform/HostSDK/ControlConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Platform::HostSDK;

TEST(ControlConversionTest, RangeMapsOntoTheFullControlRange)
{
    struct SCase
    {
        double value, minimum, maximum;
        int32_t control;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SCase cases[] = {
        {0.0, 0.0, 100.0, INT32_MIN},
        {50.0, 0.0, 100.0, 0},
        {100.0, 0.0, 100.0, INT32_MAX},
        {150.0, 0.0, 100.0, INT32_MAX}, // clamped
        {-5.0, 0.0, 100.0, INT32_MIN},
        {10.0, 10.0, 0.0, INT32_MIN}, // a backwards range
        {0.0, 10.0, 0.0, INT32_MAX},
        {5.0, 10.0, 0.0, 0},
        {20.0, 10.0, 0.0, INT32_MIN}, // clamped into [0, 10]
        {inf, 0.0, 100.0, INT32_MAX},
        {-inf, 0.0, 100.0, INT32_MIN},
        {nan, 0.0, 100.0, INT32_MIN}, // NaN converts as the minimum
        {3.0, 3.0, 3.0, INT32_MIN},   // an empty range
        {7.0, 3.0, 3.0, INT32_MIN},
        {1.0, 0.0, inf, INT32_MIN}, // a non-finite bound: treated as empty
        {1.0, nan, 1.0, INT32_MIN},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.control, ParamValueToControl(c.value, c.minimum, c.maximum))
            << c.value << " on " << c.minimum << ".." << c.maximum;
}

TEST(ControlConversionTest, ControlValuesReadBack)
{
    EXPECT_NEAR(50.0, ControlToParamValue(0, 0.0, 100.0), 1e-6);
    EXPECT_DOUBLE_EQ(0.0, ControlToParamValue(INT32_MIN, 0.0, 100.0));
    EXPECT_DOUBLE_EQ(100.0, ControlToParamValue(INT32_MAX, 0.0, 100.0));
    EXPECT_DOUBLE_EQ(10.0, ControlToParamValue(INT32_MIN, 10.0, 0.0));
    EXPECT_DOUBLE_EQ(0.0, ControlToParamValue(INT32_MAX, 10.0, 0.0));
    // Empty and non-finite ranges answer a defined, finite value.
    EXPECT_DOUBLE_EQ(3.0, ControlToParamValue(12345, 3.0, 3.0));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(2.0, ControlToParamValue(0, 2.0, inf));
    EXPECT_DOUBLE_EQ(2.0, ControlToParamValue(0, -inf, 2.0));
    EXPECT_DOUBLE_EQ(0.0, ControlToParamValue(0, -inf, inf));
}

TEST(ControlConversionTest, RoundTripIsStableOnAnIntegerRange)
{
    for (int v = -2; v <= 5; ++v)
    {
        int32_t c = ParamValueToControl(v, -2.0, 5.0);
        EXPECT_NEAR(v, ControlToParamValue(c, -2.0, 5.0), 1e-6);
        EXPECT_EQ(c, ParamValueToControl(ControlToParamValue(c, -2.0, 5.0), -2.0, 5.0));
    }
}

// A value a person or a preset sets on a float holder (an LV2 port, a parameter) comes back
// from its control value as itself, bit for bit: 0 on a range centred on it (which no control
// value stands at exactly), round numbers, and any float the control value's span holds alone.
TEST(ControlConversionTest, ValuesSetComeBackBitForBit)
{
    struct SRange
    {
        double minimum, maximum;
    };
    const SRange ranges[] = {{-10.0, 10.0}, {-40.0, 40.0},   {-200.0, 200.0},
                             {0.0, 400.0},  {10.0, 22000.0}, {0.0, 5000.0},
                             {-120.0, 0.0}, {0.0, 1.0},      {10.0, -10.0}};
    const float values[] = {0.0f,    1.0f,   -1.0f,  0.1f,     -0.1f,       0.5f,
                            2.5f,    -12.5f, 440.0f, 1000.0f,  21999.0f,    4999.9f,
                            -119.9f, 0.01f,  0.001f, 1.0f / 3, 3.14159274f, 9.99999f};
    for (const SRange& r : ranges)
    {
        const double low = std::fmin(r.minimum, r.maximum);
        const double high = std::fmax(r.minimum, r.maximum);
        for (const float v : {static_cast<float>(low), static_cast<float>(high)})
            EXPECT_EQ(v, ControlToFloatValue(ParamValueToControl(v, r.minimum, r.maximum),
                                             r.minimum, r.maximum))
                << "an end, " << v << " on " << r.minimum << ".." << r.maximum;
        for (const float v : values)
        {
            if (v < low || v > high)
                continue;
            const int32_t control = ParamValueToControl(v, r.minimum, r.maximum);
            const float back = ControlToFloatValue(control, r.minimum, r.maximum);
            // The control holds v alone when no float next to it has the same control value.
            const bool alone =
                ParamValueToControl(std::nextafter(v, 1e30f), r.minimum, r.maximum) != control &&
                ParamValueToControl(std::nextafter(v, -1e30f), r.minimum, r.maximum) != control;
            // Round numbers (whole and half units) are the plainest of their spans.
            const bool round = std::round(v * 2.0f) == v * 2.0f;
            if (alone || round)
            {
                EXPECT_EQ(v, back) << v << " on " << r.minimum << ".." << r.maximum;
            }
            EXPECT_EQ(control, ParamValueToControl(back, r.minimum, r.maximum));
            const double backDouble = ControlToParamValue(control, r.minimum, r.maximum);
            EXPECT_EQ(control, ParamValueToControl(backDouble, r.minimum, r.maximum));
            if (round)
            {
                EXPECT_EQ(static_cast<double>(v), backDouble)
                    << v << " on " << r.minimum << ".." << r.maximum;
            }
        }
    }
}

// Every control value reads back as a value that converts to it again, in order: the read-back
// is a pick within each control value's span, never a neighbour's.
TEST(ControlConversionTest, EveryControlValueReadsBackWithinItsSpan)
{
    const double ranges[][2] = {
        {-10.0, 10.0}, {10.0, 22000.0}, {0.0, 1.0}, {-1e-6, 1e-6}, {1e30, -1e30}};
    for (const auto& r : ranges)
    {
        uint32_t seed = 12345;
        for (int i = 0; i < 20000; ++i)
        {
            // Spread over the whole control range, the ends and the centre among them.
            seed = seed * 1664525u + 1013904223u;
            const int32_t control =
                i < 5 ? std::array<int32_t, 5>{INT32_MIN, INT32_MIN + 1, -1, 0, INT32_MAX}[i]
                      : static_cast<int32_t>(seed);
            const double back = ControlToParamValue(control, r[0], r[1]);
            ASSERT_TRUE(std::isfinite(back));
            EXPECT_EQ(control, ParamValueToControl(back, r[0], r[1]))
                << control << " on " << r[0] << ".." << r[1];
            // A span narrower than a float's step may hold no float of the range: the float of
            // the range nearest its centre then (no float of the range next to it is in the
            // span either).
            const float backFloat = ControlToFloatValue(control, r[0], r[1]);
            const double low = std::fmin(r[0], r[1]), high = std::fmax(r[0], r[1]);
            EXPECT_TRUE(backFloat >= low && backFloat <= high) << control;
            if (ParamValueToControl(backFloat, r[0], r[1]) != control)
            {
                for (const float next :
                     {std::nextafter(backFloat, 3e38f), std::nextafter(backFloat, -3e38f)})
                    EXPECT_TRUE(next < low || next > high ||
                                ParamValueToControl(next, r[0], r[1]) != control)
                        << control;
                EXPECT_LE(std::fabs(backFloat - back),
                          std::fabs(std::nextafter(backFloat, 3e38f) - backFloat))
                    << control;
            }
        }
        // In order: a higher control value never reads back below a lower one's.
        for (int32_t c = -200; c < 200; ++c)
        {
            const bool rising = r[1] > r[0];
            const double a = ControlToParamValue(c, r[0], r[1]);
            const double b = ControlToParamValue(c + 1, r[0], r[1]);
            EXPECT_TRUE(rising ? a < b : a > b) << c << " on " << r[0] << ".." << r[1];
        }
    }
}
