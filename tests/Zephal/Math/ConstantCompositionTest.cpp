/*
 * Checks a constant whose value is a function applied to another constant, such as Square of 3
 * giving 9. A last constructor argument of 1 hands both members over to the composition. Reading
 * from a stream replaces the members, and a member that cannot be read gets a default while the
 * read reports failure.
 */
#include "Zephal/Math/ConstantComposition.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/TypeSerializer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
using Zephal::Serialization::CMemDataObject;

namespace
{
// A polymorphic member that names a class no factory serves.
struct UnregisteredMember : Zephal::Serialization::ISerialize
{
    bool Serialize(Zephal::Serialization::IWriteDataStream& stream) const override
    {
        // Marked as present, so that reading gets as far as the type, which cannot be created.
        stream.WriteBool("isNull", false);
        return stream.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    }
};
} // namespace

TEST(ConstantComposition, AppliesTheFunctionToTheConstant)
{
    CConstantComposition composition(new TFunction<&FL::Square>(), new CConstant(3.0f), 1);
    EXPECT_EQ(composition.GetValue(), 9.0f);
    std::unique_ptr<IConstant> clone(composition.Clone());
    EXPECT_EQ(clone->GetValue(), 9.0f);
    auto* typed = dynamic_cast<CConstantComposition*>(clone.get());
    ASSERT_NE(typed, nullptr);
    // The clone has members of its own, so both objects can delete theirs.
    EXPECT_NE(typed->GetFunction(), composition.GetFunction());
    EXPECT_NE(typed->GetConstant(), composition.GetConstant());
    EXPECT_EQ(CConstantComposition().GetValue(), 0.0f);
}

TEST(ConstantComposition, RoundTripsThroughAStream)
{
    CConstantComposition source(new TFunction<&FL::Negate>(), new CConstant(2.0f), 1);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CConstantComposition read;
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetValue(), -2.0f);
}

TEST(ConstantComposition, UnregisteredFunctionFallsBackToSharedIdentity)
{
    const CConstant six(6.0f);
    CMemDataObject stream;
    stream.WriteObject("function", UnregisteredMember());
    stream.WriteObject("constFunction", Zephal::Serialization::CTypeSerializer(&six));

    auto* composition = new CConstantComposition(new TFunction<&FL::Square>(), nullptr, 1);
    // The constant was read, but one unreadable member is enough for the result to be false.
    EXPECT_FALSE(composition->DeSerialize(stream));
    EXPECT_EQ(composition->GetFunction(), &TFunction<&FL::Identity>::Instance());
    // Identity of 6 is 6; the old Square would have given 36.
    EXPECT_EQ(composition->GetValue(), 6.0f);
    delete composition; // must leave the shared identity alone
    EXPECT_EQ(TFunction<&FL::Identity>::Instance().Evaluate(1.5f), 1.5f);
}

TEST(ConstantComposition, NullMembersReadAsDefaults)
{
    CConstantComposition source(nullptr, nullptr, 0);
    EXPECT_EQ(source.GetValue(), 0.0f); // never dereferences a missing member
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CConstantComposition read(new TFunction<&FL::Square>(), new CConstant(3.0f), 1);
    EXPECT_FALSE(read.DeSerialize(stream));
    ASSERT_NE(read.GetConstant(), nullptr);
    EXPECT_EQ(read.GetFunction(), &TFunction<&FL::Identity>::Instance());
    // The old members would give 9, so 0 shows that neither survived the failed read.
    EXPECT_EQ(read.GetValue(), 0.0f);
}
