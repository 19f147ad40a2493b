#include "Zephal/Audio/DSP/Filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using Zephal::Audio::DSP::ClampToParamInfo;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

TEST(FilterTest, ClampToParamInfo)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float min;
        float max;
        float defaultValue;
        float value;
        float expected;
    };
    const SCase cases[] = {
        {0.0f, 10.0f, 3.0f, 5.0f, 5.0f},   // inside: unchanged
        {0.0f, 10.0f, 3.0f, -1.0f, 0.0f},  // below: the minimum
        {0.0f, 10.0f, 3.0f, 11.0f, 10.0f}, // above: the maximum
        {0.0f, 10.0f, 3.0f, inf, 10.0f},   // infinite values are held too
        {0.0f, 10.0f, 3.0f, -inf, 0.0f},   //
        {0.0f, 10.0f, 3.0f, nan, 3.0f},    // not a number: the default
        {10.0f, 0.0f, 3.0f, 11.0f, 10.0f}, // reversed ends are taken in order
        {10.0f, 0.0f, 3.0f, -1.0f, 0.0f},  //
        {0.0f, inf, 3.0f, 1e30f, 1e30f},   // an open range keeps finite values
        {0.0f, inf, 3.0f, inf, 3.0f},      // and turns infinite ones into the default
    };
    for (const SCase& c : cases)
    {
        const CParamInfo info(IConstParamInfo::kReal, c.min, c.max, c.defaultValue, "P", "", "");
        EXPECT_EQ(c.expected, ClampToParamInfo(c.value, info))
            << c.min << " " << c.max << " " << c.value;
    }
}

// What a filter is given for a stepped parameter is one of its steps, the one the parameter's
// display shows, after the range is held.
TEST(FilterTest, ClampToParamInfoGivesAStepOfASteppedRecord)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        int type;
        float min, max, defaultValue, value, expected;
    };
    const SCase cases[] = {
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, 7.5f, 8.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, 3.2f, 3.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, 1e9f, 10.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, nan, 7.0f},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, 0.3f, 0.0f},
        {IConstParamInfo::kButton, 0.0f, 1.0f, 0.0f, 0.6f, 1.0f},
    };
    for (const SCase& c : cases)
    {
        const CParamInfo info(c.type, c.min, c.max, c.defaultValue, "P", "", "");
        EXPECT_EQ(c.expected, ClampToParamInfo(c.value, info)) << c.type << " " << c.value;
    }
}

} // namespace
