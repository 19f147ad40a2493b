#include "Zephal/Math/CircularLUTFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using Zephal::Math::CCircularLUTFunction;
using Zephal::Math::CConstrainedSplineLUTFunction;
using Zephal::Math::IFunction;
using Zephal::Serialization::CMemDataObject;

namespace
{
const float kSamples[8] = {0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f};

// Period 8 over [0, 7]: x = k reads position k.
template <class Function> void Fill(Function& function)
{
    auto& table = function.GetTable();
    table.SetMin(0.0f);
    table.SetMax(7.0f);
    table.SetCount(8);
    for (int k = 0; k < 8; ++k)
        table.SetValue(k, kSamples[k]);
}
} // namespace

TEST(CircularLUTFunction, ReadsTheTableRotatedByTheOffset)
{
    CCircularLUTFunction function;
    Fill(function);
    function.SetCount(8);
    EXPECT_EQ(function.GetCount(), 8);
    function.SetOffset(3);
    EXPECT_EQ(function.Evaluate(0.0f), 30.0f); // sample 3 at min
    EXPECT_EQ(function.Evaluate(7.0f), 20.0f); // sample 2 at max
    EXPECT_EQ(function.Evaluate(4.0f), 70.0f);
    EXPECT_EQ(function.Evaluate(5.0f), 0.0f); // past the seam: from sample 0 again
    EXPECT_EQ(function.Evaluate(-3.0f), 30.0f);
    EXPECT_EQ(function.Evaluate(std::numeric_limits<float>::quiet_NaN()), 30.0f);
    // Between the last sample and the seam the guards hold the curve flat.
    EXPECT_EQ(function.Evaluate(4.5f), 70.0f);

    // Offsets outside the period are taken modulo the period.
    for (int offset : {11, -5, 3 + 8 * 1000, -13})
    {
        function.SetOffset(offset);
        EXPECT_EQ(function.Evaluate(0.0f), 30.0f) << offset;
        EXPECT_EQ(function.Evaluate(7.0f), 20.0f) << offset;
    }
}

TEST(CircularLUTFunction, OffsetZeroIsThePlainSplineFunction)
{
    CCircularLUTFunction circular;
    Fill(circular);
    circular.SetCount(8);
    CConstrainedSplineLUTFunction plain;
    Fill(plain);
    for (float x = -1.0f; x <= 8.0f; x += 0.0625f)
        EXPECT_EQ(circular.Evaluate(x), plain.Evaluate(x)) << x;
}

TEST(CircularLUTFunction, RoundTripsAndKeepsThePeriodWithTheTable)
{
    CCircularLUTFunction source;
    Fill(source);
    source.SetCount(8);
    source.SetOffset(5);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    std::unique_ptr<IFunction> created(
        Zephal::Runtime::CreateObjectAs<IFunction>("{AAC13163-0B6E-4a60-A1BE-257878A0B336}"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Evaluate(0.0f), 0.0f); // period 0
    ASSERT_TRUE(created->DeSerialize(stream));
    EXPECT_STREQ(created->GetTypeId(), "{AAC13163-0B6E-4a60-A1BE-257878A0B336}");
    for (float x = 0.0f; x <= 7.0f; x += 0.25f)
        EXPECT_EQ(created->Evaluate(x), source.Evaluate(x)) << x;
    std::unique_ptr<IFunction> clone(source.Clone());
    EXPECT_EQ(clone->Evaluate(1.5f), source.Evaluate(1.5f));

    // Without "offset" the offset stays and the period follows the table.
    ASSERT_TRUE(stream.Remove("offset"));
    CCircularLUTFunction partial;
    EXPECT_FALSE(partial.DeSerialize(stream));
    EXPECT_EQ(partial.GetOffset(), 0);
    EXPECT_EQ(partial.GetCount(), 8);
    EXPECT_EQ(partial.Evaluate(7.0f), 70.0f);

    // A period without samples evaluates to 0.
    partial.SetCount(0);
    EXPECT_EQ(partial.GetCount(), 0);
    EXPECT_EQ(partial.Evaluate(1.0f), 0.0f);
}
