/*
 * Checks combinations that evaluate two member functions at the same input and feed both results
 * to a third, binary function. A combination either takes over its heap members (last constructor
 * argument 1) or borrows members that live elsewhere (0). The tests follow such objects through
 * evaluation, cloning, creation by class id and a stream round trip, then through refreshing a
 * stored copy in place. Missing or unreadable members fall back to defaults that average the two
 * results.
 */
#include "Zephal/Math/FunctionsCombination.h"

#include "Zephal/Core/ValueFactory.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Math/LUTFunction.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
using Zephal::Serialization::CMemDataObject;

TEST(FunctionsCombination, DifferenceOfSquareAndIdentity)
{
    // Ownership 1 hands the three new objects to the combination, so nothing here deletes them.
    CFunctionsCombination combination(new TFunction<&FL::Square>(), new TFunction<&FL::Identity>(),
                                      new TBinaryFunction<&FL::Difference>(), 1);
    for (float x : {-2.0f, 0.0f, 0.5f, 3.0f})
        EXPECT_EQ(combination.Evaluate(x), x * x - x);
    std::unique_ptr<IFunction> clone(combination.Clone());
    EXPECT_EQ(clone->Evaluate(3.0f), 6.0f);
}

TEST(FunctionsCombination, CreatedByIdentifier)
{
    std::unique_ptr<IBinaryFunction> binary(Zephal::Runtime::CreateObjectAs<IBinaryFunction>(
        CBinaryFunctionsCombination::GetClassId()));
    ASSERT_NE(binary, nullptr);
    // A fresh binary combination averages its arguments: (1 + 4) / 2 = 2.5.
    EXPECT_EQ(binary->Evaluate(1.0f, 4.0f), 2.5f);
    std::unique_ptr<IFunction> unary(
        Zephal::Runtime::CreateObjectAs<IFunction>(CFunctionsCombination::GetClassId()));
    ASSERT_NE(unary, nullptr);
    EXPECT_EQ(unary->Evaluate(-7.0f), -7.0f);
}

TEST(FunctionsCombination, UnreadableMembersGetOwnedDefaults)
{
    // At 4 the square gives 16 and the default identity 4, so the average is 10.
    CFunctionsCombination combination(new TFunction<&FL::Square>(), nullptr, nullptr, 1);
    EXPECT_EQ(combination.Evaluate(4.0f), 10.0f); // missing members: identity and average
    CMemDataObject stream;
    ASSERT_TRUE(combination.Serialize(stream));
    CFunctionsCombination read;
    EXPECT_FALSE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetOwnership(), 1);
    EXPECT_EQ(read.Evaluate(4.0f), 10.0f);
    // The combination owns its members, so its default identity must be an object of its own; the
    // shared instance must never be deleted with it.
    EXPECT_NE(read.GetFunc2(), &TFunction<&FL::Identity>::Instance());

    CBinaryFunctionsCombination binary(new CConstantBinaryFunction(2.0f),
                                       new TBinaryFunction<&FL::Y>(),
                                       new TBinaryFunction<&FL::Product>(), 1);
    EXPECT_EQ(binary.Evaluate(9.0f, 5.0f), 10.0f);
    CMemDataObject empty;
    // A failed read replaces the old members too: the average (1 + 3) / 2 is 2, while the former
    // product would give 6.
    EXPECT_FALSE(binary.DeSerialize(empty));
    EXPECT_EQ(binary.Evaluate(1.0f, 3.0f), 2.0f);
}

TEST(FunctionsCombination, RoundTripsThroughAStream)
{
    CBinaryFunctionsCombination source(new TBinaryFunction<&FL::X>(), new TBinaryFunction<&FL::Y>(),
                                       new TBinaryFunction<&FL::Division>(), 1);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CBinaryFunctionsCombination read;
    EXPECT_TRUE(read.DeSerialize(stream));
    // Division shows that the members keep their order: 3 / 4, not 4 / 3.
    EXPECT_EQ(read.Evaluate(3.0f, 4.0f), 0.75f);
}

// A kept copy of a combination of curves takes a new publication in place (same member
// classes, same combining function); any other combination is cloned.
TEST(FunctionsCombination, HolderRefreshesStoredCombinationInPlace)
{
    const TBinaryFunction<&FL::Sum> sumOf;
    const TBinaryFunction<&FL::Difference> differenceOf;
    CLinearLUTFunction left(3, nullptr, 0.0f, 1.0f);
    CLinearLUTFunction right(3, nullptr, 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k)
    {
        left.GetTable().SetValue(k, 2.0f);
        right.GetTable().SetValue(k, 4.0f);
    }
    const CFunctionsCombination sum(&left, &right, &sumOf, 0);
    Zephal::Core::TValueFactory<const IFunction&> holder;
    ASSERT_TRUE(holder.Store(sum));
    const IFunction* stored = holder.GetStored();
    EXPECT_FLOAT_EQ(6.0f, stored->Evaluate(0.5f));

    // Sample 1 of three over 0..1 lies at 0.5, so the sum there becomes 2 + 10 = 12, while at 0 it
    // stays 2 + 4 = 6.
    right.GetTable().SetValue(1, 10.0f);
    EXPECT_TRUE(holder.Store(sum));
    EXPECT_EQ(stored, holder.GetStored());
    EXPECT_FLOAT_EQ(12.0f, holder.GetStored()->Evaluate(0.5f));
    EXPECT_FLOAT_EQ(6.0f, holder.GetStored()->Evaluate(0.0f));

    // Another combining function, or a member of another class: not taken in place.
    const CFunctionsCombination difference(&left, &right, &differenceOf, 0);
    CFunctionsCombination copy(sum);
    EXPECT_FALSE(copy.AssignFrom(difference));
    // The refused assignment leaves the copy as it was; the difference would give 2 - 10 = -8.
    EXPECT_FLOAT_EQ(12.0f, copy.Evaluate(0.5f));
    const CConstantFunction constant(1.0f);
    const CFunctionsCombination withConstant(&left, &constant, &sumOf, 0);
    EXPECT_FALSE(copy.AssignFrom(withConstant));
    EXPECT_TRUE(holder.Store(difference));
    EXPECT_FLOAT_EQ(-8.0f, holder.GetStored()->Evaluate(0.5f));

    // A combination that borrows its members never writes them.
    CFunctionsCombination borrowing(&left, &right, &sumOf, 0);
    // Classes and combining function match here, so borrowing alone is the reason for the refusal.
    EXPECT_FALSE(borrowing.AssignFrom(sum));
}
