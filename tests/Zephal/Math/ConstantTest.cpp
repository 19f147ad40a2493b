#include "Zephal/Math/Constant.h"

#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Zephal::Math;
using Zephal::Serialization::CMemDataObject;

TEST(Constant, FlatFunctionsIgnoreTheirArguments)
{
    const CConstantFunction function(2.5f);
    const CConstantBinaryFunction binary(2.5f);
    for (float x : {-1e30f, 0.0f, std::nanf("")})
    {
        EXPECT_EQ(function.Evaluate(x), 2.5f);
        EXPECT_EQ(binary.Evaluate(x, -x), 2.5f);
    }
    EXPECT_EQ(CConstant().GetValue(), 0.0f);
    EXPECT_EQ(CConstantFunction().Evaluate(3.0f), 0.0f);
}

TEST(Constant, ValueRoundTripsAndMissingValueKeepsIt)
{
    CConstant source(-7.25f);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CConstant read(1.0f);
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetValue(), -7.25f);

    CMemDataObject empty;
    EXPECT_FALSE(read.DeSerialize(empty));
    EXPECT_EQ(read.GetValue(), -7.25f);

    CConstantFunction function(4.0f);
    EXPECT_FALSE(function.DeSerialize(empty));
    EXPECT_EQ(function.Evaluate(0.0f), 4.0f);
    EXPECT_TRUE(function.DeSerialize(stream));
    EXPECT_EQ(function.Evaluate(0.0f), -7.25f);

    CConstantBinaryFunction binary(4.0f);
    EXPECT_TRUE(binary.DeSerialize(stream));
    EXPECT_EQ(binary.Evaluate(1.0f, 2.0f), -7.25f);
}

TEST(Constant, CloneKeepsValueAndSetValueChangesIt)
{
    CConstant constant(3.0f);
    std::unique_ptr<IConstant> clone(constant.Clone());
    constant.SetValue(5.0f);
    EXPECT_EQ(clone->GetValue(), 3.0f);
    EXPECT_EQ(constant.GetValue(), 5.0f);
    EXPECT_STREQ(clone->GetTypeId(), CConstant::GetClassId());
}
