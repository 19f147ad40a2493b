/*
 * Exercises two kinds of collection that own concrete items and show them through an interface:
 * one of fixed size that copies its source, and one that keeps its items in a resizable vector. A
 * test item counts live instances and records destroyed values, so the checks cover ownership and
 * destruction order as well as contents. The fixture resets those shared statics before a test and
 * expects no live item after it. The last test uses dirty flags as items and joins both kinds
 * through a mux.
 */
#include "Zephal/CoreUtilities/Collection.h"

#include "Zephal/Containers/VectorMux.h"
#include "Zephal/Core/Dirty.h"

#include <gtest/gtest.h>

#include <vector>

using Zephal::Containers::IConstVector;
using Zephal::Containers::IVector;
using Zephal::Core::CStepGrowthStrategy;
using Zephal::Core::TNCDynamicVector;
using Zephal::CoreUtilities::TCollection;
using Zephal::CoreUtilities::TDynamicCollection;

namespace
{
struct IItem
{
    virtual int GetValue() const = 0;
    virtual ~IItem() {}
};

// Counts live items and remembers which ones were destroyed.
class CItem : public virtual IItem
{
public:
    // The value -1 marks items that were made without a source, as the tests on defaults and
    // resizing expect.
    CItem() : m_Value(-1) { ++s_Live; }
    explicit CItem(int value) : m_Value(value) { ++s_Live; }
    // Copies are counted too, since the destructor decrements for them as well; otherwise s_Live
    // would fall below zero.
    CItem(const CItem& other) : IItem(), m_Value(other.m_Value) { ++s_Live; }
    ~CItem() override
    {
        --s_Live;
        s_Destroyed.push_back(m_Value);
    }
    CItem& operator=(const CItem& other)
    {
        m_Value = other.m_Value;
        return *this;
    }
    // Takes the value through GetValue, so an item can be assigned from a source known by its
    // interface alone.
    CItem& operator=(const IItem& other)
    {
        m_Value = other.GetValue();
        return *this;
    }
    int GetValue() const override { return m_Value; }

    int m_Value;
    static int s_Live;
    static std::vector<int> s_Destroyed;
};
int CItem::s_Live = 0;
std::vector<int> CItem::s_Destroyed;

std::vector<int> Values(const IConstVector<IItem>& v)
{
    std::vector<int> result;
    for (int i = 0; i < v.GetCount(); ++i)
        result.push_back(v.Get(i)->GetValue());
    return result;
}

class CollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The statics outlive a test, so what an earlier one left must not reach the next.
        CItem::s_Live = 0;
        CItem::s_Destroyed.clear();
    }
    // Runs after the test body, whose locals are gone by then: a positive count means a leaked
    // item, a negative one a double destruction.
    void TearDown() override { EXPECT_EQ(0, CItem::s_Live); }
};

typedef TCollection<CItem, IItem> Collection;
typedef TDynamicCollection<CItem, IItem> DynamicCollection;
typedef TDynamicCollection<CItem, IItem, IVector<IItem>,
                           TNCDynamicVector<CItem, CStepGrowthStrategy>>
    NCDynamicCollection;
} // namespace

TEST_F(CollectionTest, CollectionHoldsIndependentCopiesOfItsSource)
{
    CItem source[3] = {CItem(1), CItem(2), CItem(3)};
    {
        Collection collection(3, source);
        EXPECT_EQ(3, collection.GetCount());
        source[0].m_Value = 100;
        EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(collection));
        // Equal values at another address show that the collection holds a copy, not the source
        // item.
        EXPECT_NE(static_cast<IItem*>(&source[1]), collection.Get(1));

        CItem::s_Destroyed.clear();
        // The old item 2 is destroyed inside the call and the temporary 20 at the end of the
        // statement, which gives the order {2, 20}.
        collection.SetItem(1, CItem(20));
        // Exactly the old item 1 went (and the temporary argument).
        EXPECT_EQ((std::vector<int>{2, 20}), CItem::s_Destroyed);
        EXPECT_EQ((std::vector<int>{1, 20, 3}), Values(collection));

        // Replacing an item by itself copies it before the old one goes.
        collection.SetItem(2, *dynamic_cast<const CItem*>(collection.Get(2)));
        // If the old item were deleted before the copy was made, the new one would be built from a
        // destroyed object.
        EXPECT_EQ(3, collection.Get(2)->GetValue());
        // Emptied just before the scope closes, so the record then holds what the collection's
        // destructor does and nothing else.
        CItem::s_Destroyed.clear();
    }
    // Destruction in index order.
    EXPECT_EQ((std::vector<int>{1, 20, 3}), CItem::s_Destroyed);
    EXPECT_EQ(3, CItem::s_Live); // the source array
}

TEST_F(CollectionTest, CollectionWithoutSourceOrItems)
{
    {
        Collection defaults(2);
        EXPECT_EQ((std::vector<int>{-1, -1}), Values(defaults));
        Collection empty(0);
        EXPECT_EQ(0, empty.GetCount());
        // A negative count gives an empty collection, like zero.
        Collection negative(-3);
        EXPECT_EQ(0, negative.GetCount());
    }
}

TEST_F(CollectionTest, DynamicCollectionAssignFrom)
{
    Collection source(2);
    source.SetItem(0, CItem(7));
    source.SetItem(1, CItem(8));

    DynamicCollection collection;
    EXPECT_EQ(0, collection.GetCount());
    // Starts larger than the source, so that AssignFrom has to shrink it from 5 to 2.
    collection.GetItems().SetSize(5, true);
    EXPECT_EQ(5, collection.GetCount());

    collection.AssignFrom(source);
    EXPECT_EQ(2, collection.GetCount());
    EXPECT_EQ((std::vector<int>{7, 8}), Values(collection));
    EXPECT_NE(source.Get(0), collection.Get(0));

    collection.AssignFrom(collection); // from itself: unchanged
    EXPECT_EQ((std::vector<int>{7, 8}), Values(collection));

    Collection none(0);
    collection.AssignFrom(none);
    EXPECT_EQ(0, collection.GetCount());
}

TEST_F(CollectionTest, DynamicCollectionItemsLiveInTheVector)
{
    DynamicCollection collection;
    collection.GetItems().SetSize(2, true);
    collection.GetItems()[0].m_Value = 1;
    collection.GetItems()[1].m_Value = 2;
    // The copying vector keeps the first items across a reallocation.
    collection.GetItems().SetSize(3, true);
    EXPECT_EQ((std::vector<int>{1, 2, -1}), Values(collection));
    // The same address means Get points into the vector's storage, so an item changed through
    // GetItems shows in the collection at once.
    EXPECT_EQ(&collection.GetItems()[2], collection.Get(2));

    NCDynamicCollection nonCopying;
    EXPECT_EQ(0, nonCopying.GetCount());
    nonCopying.GetItems().SetSize(2, true);
    EXPECT_EQ(2, nonCopying.GetCount());
    // Grows from 2 items to 3; the expected values all come from the source, whatever the vector
    // does with its old items.
    nonCopying.AssignFrom(collection);
    EXPECT_EQ((std::vector<int>{1, 2, -1}), Values(nonCopying));
}

// The dirty flags of curves and surfaces are kept in both kinds of collection and shown as one
// through a mux.
TEST(CollectionOfDirtyFlags, CollectionsAndMuxOverDirtyFlags)
{
    using Zephal::Containers::TVectorMux;
    using Zephal::Core::CDirty;
    using Zephal::Core::IDirty;
    TCollection<CDirty, IDirty> fixed(2);
    TDynamicCollection<CDirty, IDirty> dynamic;
    dynamic.GetItems().SetSize(1, true);
    TVectorMux<IDirty> all(&fixed, &dynamic);
    EXPECT_EQ(3, all.GetCount());
    // Indexes 0 and 1 fall in the fixed collection, so index 2 is item 2 - 2 = 0 of the dynamic
    // one.
    all.Get(2)->SetDirty();
    EXPECT_TRUE(dynamic.Get(0)->IsDirty());
    EXPECT_FALSE(fixed.Get(0)->IsDirty());
}
