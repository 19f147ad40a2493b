#include "Platform/HostSDK/ControlConversion.h"

#include <gtest/gtest.h>

#include <cmath>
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
