/*
 * Checks two adapters over value vectors: one presents stored object pointers as references, the
 * other joins two sources into one index range. CVectorSquare and CFloats are minimal test data;
 * CFloats can be changed after the mux is built, which shows that values are read through and not
 * cached.
 */
#include "Zephal/Containers/ValueVector.h"

#include <gtest/gtest.h>

#include <vector>

using Zephal::Containers::IConstValueVector;
using Zephal::Containers::IValueVector;
using Zephal::Containers::TConstValueVectorMux;
using Zephal::Containers::TPointersValueVector;

namespace
{
struct IVectorShape
{
    virtual int Area() const = 0;
    virtual ~IVectorShape() {}
};
struct CVectorSquare : IVectorShape
{
    explicit CVectorSquare(int side) : m_Side(side) {}
    int Area() const override { return m_Side * m_Side; }
    int m_Side;
};

class CFloats : public IValueVector<float>
{
public:
    explicit CFloats(std::vector<float> values) : m_Values(values) {}
    int GetCount() const override { return static_cast<int>(m_Values.size()); }
    float Get(int index) const override { return m_Values[index]; }
    void SetValue(int index, float value) override { m_Values[index] = value; }

private:
    std::vector<float> m_Values;
};
} // namespace

TEST(TPointersValueVector, HandsOutTheReferencedObjectsWithoutOwningThem)
{
    CVectorSquare two(2), three(3);
    {
        TPointersValueVector<IVectorShape> shapes(2);
        EXPECT_EQ(2, shapes.GetCount());
        EXPECT_EQ(nullptr, shapes.GetPointer(0));
        shapes.SetPointer(0, &two);
        // SetValue takes a reference but keeps its address, so Get(1) must return the object
        // "three" itself.
        shapes.SetValue(1, three);
        IValueVector<const IVectorShape&>& asValues = shapes;
        EXPECT_EQ(4, asValues.Get(0).Area());
        EXPECT_EQ(&three, &asValues.Get(1));
        // Growing keeps the stored pointers and fills the new slot with null.
        shapes.SetCount(3);
        EXPECT_EQ(3, shapes.GetCount());
        EXPECT_EQ(&two, shapes.GetPointer(0));
        EXPECT_EQ(nullptr, shapes.GetPointer(2));
    }
    EXPECT_EQ(9, three.Area()); // still alive
    // A negative count is treated as 0.
    TPointersValueVector<IVectorShape> negative(-4);
    EXPECT_EQ(0, negative.GetCount());
}

TEST(TConstValueVectorMux, ConcatenatesSwapsAndTakesNewSources)
{
    CFloats left({1.0f, 2.0f});
    CFloats right({3.0f});
    TConstValueVectorMux<float> mux(&left, &right);
    EXPECT_EQ(3, mux.GetCount());
    EXPECT_EQ(2.0f, mux.Get(1));
    EXPECT_EQ(3.0f, mux.Get(2));
    // The order is now right, left, so index 1 is the first value of left.
    mux.Swap();
    EXPECT_EQ(3.0f, mux.Get(0));
    EXPECT_EQ(1.0f, mux.Get(1));
    left.SetValue(0, 5.0f);
    EXPECT_EQ(5.0f, mux.Get(1));
    // A null source counts as empty.
    mux.SetSources(&right, nullptr);
    EXPECT_EQ(1, mux.GetCount());
    EXPECT_EQ(3.0f, mux.Get(0));
}
