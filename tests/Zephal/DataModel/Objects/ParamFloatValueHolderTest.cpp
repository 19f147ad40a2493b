/*
 * Checks how the float holder compares and stores values: NaN counts as equal to a held number,
 * and so do zeros of opposite sign.
 */
#include "Zephal/DataModel/Objects/ParamFloatValueHolder.h"

#include <gtest/gtest.h>

#include <limits>

using Zephal::DataModel::Objects::CParamFloatValueHolder;

TEST(ParamFloatValueHolder, OrderedComparisonIgnoresNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct
    {
        float held;
        float other;
        bool equal;
    } const cases[] = {
        {1.0f, 1.0f, true}, {1.0f, 2.0f, false}, {0.0f, -0.0f, true}, {1.0f, nan, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.equal, CParamFloatValueHolder(c.held).Equals(c.other))
            << c.held << " " << c.other;
    }
    // NaN is never stored: construction falls back to 0, and SetValue keeps the earlier 2.
    CParamFloatValueHolder holder(nan);
    EXPECT_EQ(0.0f, holder.GetValue());
    holder.SetValue(2.0f);
    holder.SetValue(nan);
    EXPECT_EQ(2.0f, holder.GetValue());
}
