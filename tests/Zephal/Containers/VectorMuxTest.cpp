/*
 * Checks that a mux shows two vectors as one index range: indices below the first part's count go
 * to the first part, later ones to the second part with that count taken off. CPart holds the
 * items and can grow, and Values() flattens a vector to ints for comparison. Item addresses are
 * compared as well as values, because equal addresses prove that the mux hands out the parts' own
 * items and not copies.
 */
#include "Zephal/Containers/VectorMux.h"

#include <gtest/gtest.h>

#include <vector>

using Zephal::Containers::IConstVector;
using Zephal::Containers::IVector;
using Zephal::Containers::TConstVectorMux;
using Zephal::Containers::TVectorMux;

namespace
{
struct IItem
{
    virtual int GetValue() const = 0;
    virtual void SetValue(int value) = 0;
    virtual ~IItem() {}
};

struct CItem : IItem
{
    explicit CItem(int value = 0) : m_Value(value) {}
    int GetValue() const override { return m_Value; }
    void SetValue(int value) override { m_Value = value; }
    int m_Value;
};

// A part that can grow while a mux looks at it.
class CPart : public IVector<IItem>
{
public:
    explicit CPart(std::vector<int> values)
    {
        for (int v : values)
            m_Items.emplace_back(v);
    }
    int GetCount() const override { return static_cast<int>(m_Items.size()); }
    const IItem* Get(int index) const override { return &m_Items[index]; }
    IItem* Get(int index) override { return &m_Items[index]; }
    // Growth may move the items in memory, so pointers taken from Get() before an Add() must not
    // be used after it.
    void Add(int value) { m_Items.emplace_back(value); }

private:
    std::vector<CItem> m_Items;
};

std::vector<int> Values(const IConstVector<IItem>& v)
{
    std::vector<int> result;
    for (int i = 0; i < v.GetCount(); ++i)
        result.push_back(v.Get(i)->GetValue());
    return result;
}
} // namespace

TEST(TVectorMux, ShowsTwoPartsAsOneAndFollowsThem)
{
    CPart first({10, 11});
    CPart second({20, 21, 22});
    TVectorMux<IItem> mux(&first, &second);
    EXPECT_EQ(5, mux.GetCount());
    EXPECT_EQ(second.Get(0), mux.Get(2));
    EXPECT_EQ((std::vector<int>{10, 11, 20, 21, 22}), Values(mux));

    // Writable access reaches the parts' items.
    mux.Get(3)->SetValue(99);
    EXPECT_EQ(99, second.Get(1)->GetValue());

    // The count is asked of the parts each time.
    first.Add(12);
    // The second part now starts at index 3 instead of 2, because the first part has three items.
    EXPECT_EQ(6, mux.GetCount());
    EXPECT_EQ(first.Get(2), mux.Get(2));
    EXPECT_EQ(second.Get(0), mux.Get(3));
}

TEST(TVectorMux, SwapPutsTheSecondPartFirst)
{
    CPart first({10, 11});
    CPart second({20, 21, 22});
    TVectorMux<IItem> mux(&first, &second);
    mux.Swap();
    EXPECT_EQ(second.Get(0), mux.Get(0));
    EXPECT_EQ(first.Get(0), mux.Get(3));
    // The cast selects the const Get(), which must follow the same order as the writable one.
    // Index 4 is 3 items of second plus 1.
    EXPECT_EQ(first.Get(1), static_cast<const TVectorMux<IItem>&>(mux).Get(4));
    EXPECT_EQ(5, mux.GetCount());
    // The writable pair was swapped too.
    mux.Get(0)->SetValue(7);
    EXPECT_EQ(7, second.Get(0)->GetValue());
    mux.Get(3)->SetValue(8);
    EXPECT_EQ(8, first.Get(0)->GetValue());
    // Swapping back restores the order; through the const mux interface as well.
    TConstVectorMux<IItem, IVector<IItem>>& asConst = mux;
    // A swap made through the base has to reorder both kinds of access: Values() reads through the
    // const one, the last check through the writable one.
    asConst.Swap();
    EXPECT_EQ((std::vector<int>{8, 11, 7, 21, 22}), Values(mux));
    EXPECT_EQ(first.Get(0), mux.Get(0));
}

TEST(TConstVectorMux, EmptyAndMissingPartsAndNewSources)
{
    CPart empty({});
    CPart part({1, 2});
    TConstVectorMux<IItem> mux(&empty, &part);
    EXPECT_EQ(2, mux.GetCount());
    // An empty first part takes up no indices, so index 0 already falls to the second part.
    EXPECT_EQ(part.Get(0), mux.Get(0));
    mux.Swap();
    EXPECT_EQ(part.Get(1), mux.Get(1));

    TConstVectorMux<IItem> halfMissing(&part, nullptr);
    EXPECT_EQ(2, halfMissing.GetCount());
    halfMissing.SetSources(nullptr, nullptr);
    EXPECT_EQ(0, halfMissing.GetCount());
    // The same part may stand on both sides and is then counted twice.
    halfMissing.SetSources(&part, &part);
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), Values(halfMissing));
}
