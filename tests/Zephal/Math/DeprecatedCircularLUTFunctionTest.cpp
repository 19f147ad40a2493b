/*
 * Checks a table function that adds an offset to x before the lookup and, if the sum is above the
 * table's maximum, goes back by one period. A plain spline function with the same samples supplies
 * the expected values, so only the shift and the wrap are under test.
 */
#include "Zephal/Math/DeprecatedCircularLUTFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using Zephal::Math::CConstrainedSplineLUTFunction;
using Zephal::Math::CDeprecatedCircularLUTFunction;
using Zephal::Math::IFunction;
using Zephal::Serialization::CMemDataObject;

namespace
{
// Samples of x^2 over [0, 1].
template <class Function> void FillDeprecated(Function& function)
{
    auto& table = function.GetTable();
    table.SetMin(0.0f);
    table.SetMax(1.0f);
    // Steps of 1/20 from 0 to 1 need 21 samples, both ends included.
    table.SetCount(21);
    for (int k = 0; k <= 20; ++k)
        table.SetValue(k, (k / 20.0f) * (k / 20.0f));
}
} // namespace

TEST(DeprecatedCircularLUTFunction, ShiftsXAndWrapsOnceAboveMax)
{
    CDeprecatedCircularLUTFunction function;
    FillDeprecated(function);
    CConstrainedSplineLUTFunction plain;
    FillDeprecated(plain);
    EXPECT_EQ(function.Evaluate(0.3f), plain.Evaluate(0.3f)); // no shift yet

    function.SetOffsetValue(0.25f);
    // 0.9 + 0.25 = 1.15 is above 1 and wraps to about 0.15. The sum is spelled out in this order
    // so that rounding matches exactly; the literal 0.15 needs a tolerance.
    EXPECT_EQ(function.Evaluate(0.9f), plain.Evaluate(0.9f + 0.25f + (0.0f - 1.0f)));
    EXPECT_NEAR(function.Evaluate(0.9f), plain.Evaluate(0.15f), 1e-6f);
    EXPECT_EQ(function.Evaluate(0.5f), plain.Evaluate(0.75f));
    // 2.25 + 0.25 - 1 = 1.5 is still above the maximum, so the lookup ends at the last sample.
    EXPECT_EQ(function.Evaluate(2.25f), plain.Evaluate(1.0f)); // one wrap only
    // -0.5 + 0.25 = -0.25 reads the first sample.
    EXPECT_EQ(function.Evaluate(-0.5f), plain.Evaluate(0.0f)); // no wrap below
    EXPECT_EQ(function.Evaluate(std::numeric_limits<float>::quiet_NaN()), plain.Evaluate(0.0f));

    CDeprecatedCircularLUTFunction empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
}

TEST(DeprecatedCircularLUTFunction, RoundTripsItsOffsetValue)
{
    CDeprecatedCircularLUTFunction source;
    FillDeprecated(source);
    source.SetOffsetValue(0.4f);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    std::unique_ptr<IFunction> created(
        Zephal::Runtime::CreateObjectAs<IFunction>("{C2D27847-1FD3-461e-9E92-922EAE3D07E2}"));
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(created->DeSerialize(stream));
    EXPECT_STREQ(created->GetTypeId(), "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}");
    for (float x = -0.5f; x <= 2.0f; x += 0.125f)
        EXPECT_EQ(created->Evaluate(x), source.Evaluate(x)) << x;
    std::unique_ptr<IFunction> clone(source.Clone());
    EXPECT_STREQ(clone->GetTypeId(), source.GetTypeId());
    EXPECT_EQ(clone->Evaluate(0.8f), source.Evaluate(0.8f));

    // A missing or non-finite offset keeps the current one.
    ASSERT_TRUE(stream.WriteFloat("offsetValue", std::numeric_limits<float>::infinity()));
    CDeprecatedCircularLUTFunction refused;
    refused.SetOffsetValue(0.1f);
    EXPECT_FALSE(refused.DeSerialize(stream));
    EXPECT_EQ(refused.GetOffsetValue(), 0.1f);
    // The table was read even though the call failed on the offset.
    EXPECT_EQ(refused.GetTable().GetCount(), 21);
    ASSERT_TRUE(stream.Remove("offsetValue"));
    EXPECT_FALSE(refused.DeSerialize(stream));
    EXPECT_EQ(refused.GetOffsetValue(), 0.1f);
}
