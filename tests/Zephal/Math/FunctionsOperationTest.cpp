/*
 * Checks aggregates that fold the results of a list of functions with one binary operation, from
 * left to right. The helpers build such lists, with null for an empty slot, and a counting
 * function class shows which items get deleted. The tests cover the fold itself, ownership when
 * the list shrinks or is cloned, and the stream format, including input that must leave the
 * aggregate empty.
 */
#include "Zephal/Math/FunctionsOperation.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/TypeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Zephal::Math;
namespace FL = Zephal::Math::FunctionsLibrary;
using Zephal::Serialization::CMemDataObject;

namespace
{
// Returns a heap aggregate that the caller must delete and that owns the given items; null entries
// leave their slot empty.
template <class Operation> Operation* Make(std::initializer_list<const IFunction*> items)
{
    auto* operation = new Operation(0, 0);
    operation->SetOwnership(1);
    // The size has to be set before the items, since SetItem ignores an index outside the list.
    operation->SetCount(static_cast<int>(items.size()));
    int i = 0;
    for (const IFunction* item : items)
        operation->SetItem(i++, item);
    return operation;
}

typedef TFunctionsOperation<&FL::Sum> CSum;
typedef TFunctionsOperation<&FL::Difference> CDifference;
typedef TFunctionsOperation<&FL::Product> CProduct;
typedef TFunctionsOperation<&FL::Division> CDivision;

// Gives a new object on each call, because the aggregates delete their items and must not share
// one.
IFunction* X()
{
    return new TFunction<&FL::Identity>();
}
IFunction* K(float value)
{
    return new CConstantFunction(value);
}

// Counts live instances, to see which items an aggregate deletes.
struct CCounted : CConstantFunction
{
    static int s_alive;
    CCounted() { ++s_alive; }
    ~CCounted() override { --s_alive; }
};
int CCounted::s_alive = 0;
} // namespace

TEST(FunctionsOperation, FoldsItemsLeftToRight)
{
    std::unique_ptr<CSum> empty(new CSum());
    // A fold over no items is 0.
    EXPECT_EQ(empty->Evaluate(3.0f), 0.0f);

    std::unique_ptr<CSum> sum(Make<CSum>({X(), K(2.0f)}));
    std::unique_ptr<CDifference> difference(Make<CDifference>({X(), K(2.0f)}));
    std::unique_ptr<CDifference> swapped(Make<CDifference>({K(2.0f), X()}));
    // The direction matters: at x = 2 the fold (10 - 3) - 2 is 5, while 10 - (3 - 2) would be 9.
    std::unique_ptr<CDifference> three(Make<CDifference>({K(10.0f), K(3.0f), X()}));
    std::unique_ptr<CDivision> quotient(Make<CDivision>({K(12.0f), K(3.0f), X()}));
    // An empty first slot counts as 0 and is not skipped; otherwise this product would be 3 * x.
    std::unique_ptr<CProduct> emptyFirst(Make<CProduct>({nullptr, K(3.0f), X()}));
    std::unique_ptr<CSum> withGap(Make<CSum>({X(), nullptr, K(1.0f)}));
    for (float x : {-1.5f, 0.5f, 2.0f})
    {
        EXPECT_EQ(sum->Evaluate(x), x + 2.0f);
        EXPECT_EQ(difference->Evaluate(x), x - 2.0f);
        EXPECT_EQ(swapped->Evaluate(x), 2.0f - x);
        EXPECT_EQ(three->Evaluate(x), 10.0f - 3.0f - x);
        EXPECT_EQ(quotient->Evaluate(x), (12.0f / 3.0f) / x);
        EXPECT_EQ(emptyFirst->Evaluate(x), 0.0f);
        EXPECT_EQ(withGap->Evaluate(x), x + 1.0f);
    }
    std::unique_ptr<CDivision> byZero(Make<CDivision>({X(), K(0.0f)}));
    EXPECT_EQ(byZero->Evaluate(1.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(byZero->Evaluate(-1.0f), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(byZero->Evaluate(0.0f)));
}

TEST(FunctionsOperation, SetCountDeletesOnlyOwnedItems)
{
    CCounted a, b, c;
    {
        CSum borrowing(3, 0);
        borrowing.SetItem(0, &a);
        borrowing.SetItem(1, &b);
        borrowing.SetItem(2, &c);
        // The items are locals of the test, so shrinking a borrowing list may drop the pointers
        // but must not delete the objects.
        borrowing.SetCount(1);
        EXPECT_EQ(CCounted::s_alive, 3);
        borrowing.SetCount(3);
        // Growing again yields empty slots, not the pointers held before.
        EXPECT_EQ(borrowing.GetItem(1), nullptr);
        EXPECT_EQ(borrowing.GetItem(2), nullptr);
    }
    CSum owning(3, 1);
    owning.SetItem(0, new CCounted());
    owning.SetItem(1, new CCounted());
    owning.SetItem(2, new CCounted());
    // Also a local: if the owning list took it, it would later delete an object that was not made
    // by new.
    CConstantFunction outside;
    owning.SetItem(7, &outside); // outside the list: nothing happens
    owning.SetItem(-1, &outside);
    // Three locals and three owned items are alive; shrinking to one deletes two of them and
    // leaves four.
    EXPECT_EQ(CCounted::s_alive, 6);
    owning.SetCount(1);
    EXPECT_EQ(CCounted::s_alive, 4);
    EXPECT_EQ(owning.GetCount(), 1);
}

TEST(FunctionsOperation, CloneOfBorrowingAggregateOwnsClones)
{
    // Declared outside the block so that it outlives both the source and the borrowed square;
    // evaluating it afterwards works just because it holds copies.
    std::unique_ptr<IFunction> clone;
    {
        TFunction<&FL::Square> square;
        CProduct source(2, 0);
        source.SetItem(0, &square);
        // One object may fill two slots while the list borrows; the clone then gives 4 * 4 = 16 at
        // 2.
        source.SetItem(1, &square);
        clone.reset(source.Clone());
    }
    EXPECT_EQ(clone->Evaluate(2.0f), 16.0f);
    EXPECT_STREQ(clone->GetTypeId(), CProduct::GetClassId());
}

TEST(FunctionsOperation, EmptyItemRoundTripsAtItsPosition)
{
    std::unique_ptr<CDifference> source(Make<CDifference>({K(5.0f), nullptr, X()}));
    CMemDataObject stream;
    ASSERT_TRUE(source->Serialize(stream));
    CDifference read;
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetOwnership(), 1);
    ASSERT_EQ(read.GetCount(), 3);
    // The gap is stored as such, so the identity stays at index 2 and the fold gives 5 - 2 = 3.
    EXPECT_EQ(read.GetItem(1), nullptr);
    EXPECT_EQ(read.Evaluate(2.0f), 3.0f);
}

TEST(FunctionsOperation, UnreadableItemLeavesAnEmptyAggregate)
{
    // Writes the keys of a non-null object with a class id that this test registers nowhere, so
    // the reader cannot create it.
    struct Unregistered : Zephal::Serialization::ISerialize
    {
        bool Serialize(Zephal::Serialization::IWriteDataStream& stream) const override
        {
            stream.WriteBool("isNull", false);
            return stream.WriteString("type", "{11111111-1111-1111-1111-111111111111}");
        }
    };
    // Writes the item list by hand: a readable constant first, then the item that cannot be
    // created.
    struct Items : Zephal::Serialization::ISerialize
    {
        bool Serialize(Zephal::Serialization::IWriteDataStream& stream) const override
        {
            const CConstantFunction one(1.0f);
            stream.WriteInt("itemCount", 2);
            stream.WriteObject("item0", Zephal::Serialization::CTypeSerializer(&one));
            return stream.WriteObject("item1", Unregistered());
        }
    };
    CMemDataObject stream;
    stream.WriteObject("functions", Items());
    // Starts with an item so that the result tells three outcomes apart: the old list would give
    // 4, the half-read one 1, the emptied one 0.
    std::unique_ptr<CSum> read(Make<CSum>({K(4.0f)}));
    EXPECT_FALSE(read->DeSerialize(stream));
    EXPECT_EQ(read->GetCount(), 0);
    EXPECT_EQ(read->Evaluate(1.0f), 0.0f);

    // A count below zero must be refused before it is used as a size.
    struct BadCount : Zephal::Serialization::ISerialize
    {
        bool Serialize(Zephal::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteInt("itemCount", -1);
        }
    };
    CMemDataObject negative;
    negative.WriteObject("functions", BadCount());
    EXPECT_FALSE(read->DeSerialize(negative));
    EXPECT_EQ(read->GetCount(), 0);
}
