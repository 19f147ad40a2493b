/*
 * Checks a constant computed from two other constants by a binary function. With ownership 1 the
 * combination deletes its three members, which is why the tests pass clones of the shared
 * functions; with 0 it only borrows them. Reading a stream fills in defaults for unreadable
 * members and then returns false.
 */
#include "Zephal/Math/ConstantsCombination.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
using Zephal::Serialization::CMemDataObject;

TEST(ConstantsCombination, FirstMemberIsTheLeftOperand)
{
    CConstantsCombination combination(new CConstant(3.0f), new CConstant(4.0f),
                                      TBinaryFunction<&FL::Difference>::Instance().Clone(), 1);
    // 3 - 4; swapped operands would give 1.
    EXPECT_EQ(combination.GetValue(), -1.0f);
    std::unique_ptr<IConstant> clone(combination.Clone());
    EXPECT_EQ(clone->GetValue(), -1.0f);
    EXPECT_EQ(dynamic_cast<CConstantsCombination&>(*clone).GetOwnership(), 1);
    EXPECT_EQ(CConstantsCombination().GetValue(), 0.0f);
}

TEST(ConstantsCombination, BorrowedMembersAreNotDeleted)
{
    CConstant three(3.0f);
    CConstant four(4.0f);
    {
        // Two members are on the stack and the third is a shared instance, so deleting them here
        // would be an error.
        CConstantsCombination combination(&three, &four, &TBinaryFunction<&FL::Product>::Instance(),
                                          0);
        EXPECT_EQ(combination.GetValue(), 12.0f);
    }
    EXPECT_EQ(three.GetValue(), 3.0f);
}

TEST(ConstantsCombination, EmptyStreamGivesOwnedDefaultsAndZero)
{
    CConstantsCombination combination(new CConstant(3.0f), new CConstant(4.0f),
                                      TBinaryFunction<&FL::Sum>::Instance().Clone(), 1);
    CMemDataObject empty;
    EXPECT_FALSE(combination.DeSerialize(empty));
    EXPECT_EQ(combination.GetValue(), 0.0f);
    EXPECT_EQ(combination.GetOwnership(), 1);
    ASSERT_NE(combination.GetFunc1(), nullptr);
    ASSERT_NE(combination.GetFunc2(), nullptr);
    ASSERT_NE(combination.GetCombineFunction(), nullptr);
    // The combination owns its members after a read, so its default function must be a separate
    // object: the shared instance must not be deleted.
    EXPECT_NE(combination.GetCombineFunction(), &TBinaryFunction<&FL::Average>::Instance());
}

TEST(ConstantsCombination, NullMemberReadsAsDefaultWithoutCrash)
{
    // A member stored with "isNull" true is unreadable: its default takes its place.
    CConstantsCombination source(nullptr, new CConstant(8.0f),
                                 TBinaryFunction<&FL::Sum>::Instance().Clone(), 1);
    // The missing operand counts as 0 in the sum: 0 + 8.
    EXPECT_EQ(source.GetValue(), 8.0f);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CConstantsCombination read;
    EXPECT_FALSE(read.DeSerialize(stream));
    ASSERT_NE(read.GetFunc1(), nullptr);
    // The first operand is now a real default object, and the value is still 0 + 8.
    EXPECT_EQ(read.GetValue(), 8.0f);
}

TEST(ConstantsCombination, RoundTripsThroughAStream)
{
    CConstantsCombination source(new CConstant(2.0f), new CConstant(5.0f),
                                 TBinaryFunction<&FL::Power>::Instance().Clone(), 1);
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    CConstantsCombination read;
    EXPECT_TRUE(read.DeSerialize(stream));
    // 2 to the power of 5; operands read back in the wrong order would give 25.
    EXPECT_EQ(read.GetValue(), 32.0f);
}
