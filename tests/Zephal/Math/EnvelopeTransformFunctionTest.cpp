/*
 * Checks a function that scales x to its place between min and max, multiplies by amount, adds
 * offset and maps the result back to the range; reverse flips it. The fields are public and are
 * saved and read by name.
 */
#include "Zephal/Math/EnvelopeTransformFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <memory>

using Zephal::Audio::DSP::Algorithm::CEnvelopeTransformFunction;
using Zephal::Math::IFunction;
using Zephal::Serialization::CMemDataObject;

namespace
{
CEnvelopeTransformFunction Make(float amount, float offset, float min, float max, bool reverse)
{
    CEnvelopeTransformFunction f;
    f.amount = amount;
    f.offset = offset;
    f.min = min;
    f.max = max;
    f.reverse = reverse;
    return f;
}
} // namespace

TEST(EnvelopeTransformFunction, MapsWithinTheRange)
{
    EXPECT_EQ(Make(1.0f, 0.0f, 0.0f, 1.0f, false).Evaluate(0.25f), 0.25f);
    EXPECT_EQ(Make(1.0f, 0.0f, 0.0f, 1.0f, true).Evaluate(0.25f), 0.75f);
    // (12 - 10) / 10 = 0.2, then 0.2 * 2 + 0.5 = 0.9, and 10 + 0.9 * 10 = 19.
    EXPECT_EQ(Make(2.0f, 0.5f, 10.0f, 20.0f, false).Evaluate(12.0f), 19.0f);
    // An empty range counts as 1 wide, which avoids dividing by zero: (6 - 5) * 3 + 5 = 8.
    EXPECT_EQ(Make(3.0f, 0.0f, 5.0f, 5.0f, false).Evaluate(6.0f), 8.0f); // zero range
    std::unique_ptr<IFunction> created(
        Zephal::Runtime::CreateObjectAs<IFunction>(CEnvelopeTransformFunction::GetClassId()));
    ASSERT_NE(created, nullptr);
    // A newly created object gives 0 for these inputs until its fields are set.
    for (float x : {-5.0f, 0.0f, 7.0f})
        EXPECT_EQ(created->Evaluate(x), 0.0f);
}

TEST(EnvelopeTransformFunction, FieldsRoundTripAndMissingReverseFails)
{
    const CEnvelopeTransformFunction source = Make(2.0f, 0.5f, 10.0f, 20.0f, true);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CEnvelopeTransformFunction read;
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.Evaluate(12.0f), source.Evaluate(12.0f));
    EXPECT_TRUE(read.reverse);

    ASSERT_TRUE(stream.Remove("reverse"));
    CEnvelopeTransformFunction partial;
    EXPECT_FALSE(partial.DeSerialize(stream));
    // The other fields are taken over although the read fails; reverse keeps its initial false.
    EXPECT_EQ(partial.amount, 2.0f);
    EXPECT_EQ(partial.offset, 0.5f);
    EXPECT_EQ(partial.min, 10.0f);
    EXPECT_EQ(partial.max, 20.0f);
    EXPECT_FALSE(partial.reverse);

    std::unique_ptr<IFunction> clone(source.Clone());
    EXPECT_EQ(clone->Evaluate(11.0f), source.Evaluate(11.0f));
}
