#include "Zephal/Math/Constant.h"

#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace Zephal::Math;
using Zephal::Serialization::CMemDataObject;
using Zephal::Serialization::CXmlDataObject;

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

namespace
{
// The object saved into an XML document of the layout, as text, and read back from that text
// into; false where a step fails.
template <class T> bool ThroughXmlText(const T& object, int mode, T& into, std::string& text)
{
    CXmlDataObject written("Constant", mode);
    char* saved = nullptr;
    if (!object.Serialize(written) || !written.SaveToString(saved))
        return false;
    text = saved;
    delete[] saved;
    CXmlDataObject loaded("Constant", mode);
    return loaded.LoadFromMemory(text.data(), static_cast<int>(text.size())) &&
           into.DeSerialize(loaded);
}

bool SameValue(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(a)) == 0;
}
} // namespace

// A constant holds what its formula gave, past the float range too: an infinite or NaN value
// saved as text (in every layout of a document) reads back as itself, as a finite one does,
// for each of the three kinds; a text that is no number still reads as nothing.
TEST(Constant, ValuesThatAreNotFiniteRoundTripAsText)
{
    const float kValues[] = {std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), -0.0f, 3e38f};
    for (float value : kValues)
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE("value " + std::to_string(value) + ", layout " + std::to_string(mode));
            std::string text;
            CConstant constant(1.0f);
            EXPECT_TRUE(ThroughXmlText(CConstant(value), mode, constant, text)) << text;
            EXPECT_TRUE(SameValue(value, constant.GetValue())) << text;
            CConstantFunction function(1.0f);
            EXPECT_TRUE(ThroughXmlText(CConstantFunction(value), mode, function, text)) << text;
            EXPECT_TRUE(SameValue(value, function.Evaluate(0.0f))) << text;
            CConstantBinaryFunction binary(1.0f);
            EXPECT_TRUE(ThroughXmlText(CConstantBinaryFunction(value), mode, binary, text)) << text;
            EXPECT_TRUE(SameValue(value, binary.Evaluate(0.0f, 0.0f))) << text;
        }
    for (const char* word : {"infinite", "in", "-", ""})
    {
        SCOPED_TRACE(word);
        CMemDataObject stream;
        ASSERT_TRUE(stream.WriteString("value", word));
        CConstant constant(2.0f);
        EXPECT_FALSE(constant.DeSerialize(stream));
        EXPECT_EQ(2.0f, constant.GetValue());
    }
}
