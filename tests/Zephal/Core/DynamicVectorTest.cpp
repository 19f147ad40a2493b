/*
 * Pins down how a dynamic array picks its capacity and what happens to its elements when that
 * changes. A growth strategy turns the current capacity and the wanted size into a new capacity;
 * two strategies are checked first as plain tables, then through SetSize, whose second argument
 * says whether the array may shrink. On reallocation the copying vector carries its content over,
 * while its non-copying base drops it. Tracked elements count their live instances and remember a
 * value, which shows whether an element was kept, copied or built anew.
 */
#include "Zephal/Core/DynamicVector.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zephal::Core;

namespace
{
typedef TDynamicVector<int, CExpGrowthStrategy, TMemoryCopier> ExpVector;
typedef TDynamicVector<int, CStepGrowthStrategy, TMemoryCopier> StepVector;

// A class element that counts its live instances and remembers a value.
struct Tracked
{
    static int live;
    // The value -1 marks an element that was default-constructed and not written since.
    int value = -1;
    Tracked() { ++live; }
    // Copies have to be counted as well, because the destructor counts them down.
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    Tracked& operator=(const Tracked& other) = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

typedef TDynamicVector<Tracked, CStepGrowthStrategy, TEqualOperatorCopier> TrackedVector;
typedef TNCDynamicVector<Tracked, CStepGrowthStrategy> TrackedNCVector;

// Taking the non-copying base lets this fill both kinds of vector.
void Fill(TNCDynamicVector<Tracked, CStepGrowthStrategy>& v, int from)
{
    for (int i = 0; i < v.GetSize(); ++i)
        v[i].value = from + i;
}
} // namespace

TEST(DynamicVector, StartsWithoutArray)
{
    ExpVector v;
    EXPECT_EQ(0, v.GetSize());
    EXPECT_EQ(0, v.GetCapacity());
    EXPECT_EQ(nullptr, v.GetData());
}

TEST(DynamicVector, ExpGrowthRuleTable)
{
    struct Case
    {
        int capacity, size, expected;
    };
    // Growing rows give the first of 4, 8, 12, 20 that holds the size, so 0 to 10 gives 12.
    // Capacity drops only when the size is below 2 * capacity / 3 in integer division: for 20 the
    // limit is 13, so 13 keeps 20 and 12 gives 12. For capacity 1 the limit is 0, so size 0 keeps
    // it.
    const Case cases[] = {
        {0, 0, 0},    {0, 1, 4},    {4, 5, 8},  {8, 9, 12}, {12, 13, 20}, {8, 10, 12},
        {0, 10, 12},  {12, 8, 12},  {12, 7, 8}, {12, 0, 0}, {20, 3, 4},   {20, 14, 20},
        {20, 13, 20}, {20, 12, 12}, {4, 4, 4},  {2, 0, 0},  {1, 0, 1},
    };
    CExpGrowthStrategy growth;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, growth.GetNewCapacity(c.capacity, c.size))
            << "capacity " << c.capacity << " size " << c.size;
}

TEST(DynamicVector, StepGrowthRuleTable)
{
    struct Case
    {
        int step, capacity, size, expected;
    };
    // Growth adds whole steps until the size fits: 4 with step 4 becomes 8 for size 5. Shrinking
    // needs a size below capacity - step and then goes to the size itself: from 10 with step 4,
    // size 6 keeps 10 but 5 gives 5.
    const Case cases[] = {
        {1, 3, 4, 4}, {1, 10, 9, 10}, {1, 10, 8, 8},  {1, 1, 0, 1},   {1, 0, 1, 1},
        {1, 0, 5, 5}, {4, 4, 5, 8},   {4, 4, 12, 12}, {4, 10, 6, 10}, {4, 10, 5, 5},
    };
    for (const Case& c : cases)
    {
        CStepGrowthStrategy growth(c.step);
        EXPECT_EQ(c.expected, growth.GetNewCapacity(c.capacity, c.size))
            << "step " << c.step << " capacity " << c.capacity << " size " << c.size;
    }
}

TEST(DynamicVector, ExpGrowthThroughResizes)
{
    ExpVector v;
    // After the first, these sizes are one more than the capacity reached before, so every pass
    // has to grow.
    const int sizes[] = {1, 5, 9, 13};
    const int capacities[] = {4, 8, 12, 20};
    for (int i = 0; i < 4; ++i)
    {
        v.SetSize(sizes[i], false);
        EXPECT_EQ(sizes[i], v.GetSize());
        EXPECT_EQ(capacities[i], v.GetCapacity());
    }
}

TEST(DynamicVector, ShrinkOnlyWhenAllowed)
{
    ExpVector v;
    v.SetSize(9, true);
    ASSERT_EQ(12, v.GetCapacity());

    v.SetSize(8, true);
    EXPECT_EQ(12, v.GetCapacity()); // 8 is not below 2*12/3

    v.SetSize(7, false);
    EXPECT_EQ(7, v.GetSize());
    EXPECT_EQ(12, v.GetCapacity());

    v.SetSize(7, true);
    EXPECT_EQ(8, v.GetCapacity());

    v.SetSize(0, true);
    EXPECT_EQ(0, v.GetCapacity());
    EXPECT_EQ(nullptr, v.GetData());
}

TEST(DynamicVector, StepRuleShrinkAndKeep)
{
    StepVector v(1);
    v.SetSize(3, true);
    EXPECT_EQ(3, v.GetCapacity());
    v.SetSize(4, true);
    EXPECT_EQ(4, v.GetCapacity());

    v.SetSize(10, true);
    v.SetSize(9, true);
    EXPECT_EQ(10, v.GetCapacity());
    v.SetSize(8, true);
    EXPECT_EQ(8, v.GetCapacity());

    StepVector one(1);
    one.SetSize(1, true);
    one.SetSize(0, true);
    EXPECT_EQ(0, one.GetSize());
    EXPECT_EQ(1, one.GetCapacity()); // 0 is not below 1 - 1
    EXPECT_NE(nullptr, one.GetData());
}

TEST(DynamicVector, NegativeCountActsAsZero)
{
    ExpVector v;
    v.SetSize(5, true);
    v.SetSize(-3, true);
    EXPECT_EQ(0, v.GetSize());
    EXPECT_EQ(0, v.GetCapacity());
}

TEST(DynamicVector, CopyingVectorKeepsOnlyContentAcrossReallocation)
{
    TrackedVector v(1);
    v.SetSize(5, true);
    Fill(v, 10);

    v.SetSize(2, false); // no reallocation: capacity stays 5
    ASSERT_EQ(5, v.GetCapacity());
    v.SetSize(9, false); // reallocates, copies the 2 elements in use
    ASSERT_EQ(9, v.GetCapacity());
    EXPECT_EQ(10, v[0].value);
    EXPECT_EQ(11, v[1].value);
    // The old values at 2 to 4 lay past the size when the array was replaced, so they are not
    // carried over.
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(-1, v[i].value) << i;
}

TEST(DynamicVector, NonCopyingVectorDropsContentOnReallocation)
{
    TrackedNCVector v(1);
    v.SetSize(5, true);
    Fill(v, 10);
    // Going from capacity 5 to 9 needs a new array, so even the first five elements are fresh.
    v.SetSize(9, true);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(-1, v[i].value) << i;
}

TEST(DynamicVector, ElementsPastTheSizeStayAlive)
{
    TrackedNCVector v(1);
    v.SetSize(5, true);
    Fill(v, 10);
    v.SetSize(3, false); // without shrinking: no reallocation
    ASSERT_EQ(5, v.GetCapacity());
    v.SetSize(5, true);
    // Elements 3 and 4 still hold 10 + 3 and 10 + 4: lowering the size neither destroys nor resets
    // them, so growing back within the capacity does not give fresh elements.
    EXPECT_EQ(13, v[3].value);
    EXPECT_EQ(14, v[4].value);
}

TEST(DynamicVector, ClassElementsAreConstructedWholeAndDestroyed)
{
    // The counter is static and shared by the tests, so the counts below hold only if it starts at
    // zero.
    ASSERT_EQ(0, Tracked::live);
    {
        TrackedVector v(4);
        v.SetSize(1, true);
        EXPECT_EQ(4, Tracked::live); // capacity 0 + step 4
        v.SetSize(0, true);
        EXPECT_EQ(4, Tracked::live); // 0 is not below 4 - 4
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(DynamicVector, CopyAndAssignmentUseTheCopier)
{
    TrackedVector a(1);
    a.SetSize(3, true);
    Fill(a, 7);

    TrackedVector b(a);
    ASSERT_EQ(3, b.GetSize());
    EXPECT_EQ(9, b[2].value);

    TrackedVector c(1);
    c.SetSize(10, true);
    // With step 1, size 3 is below 10 - 1, so the capacity falls to exactly 3.
    c = a;
    EXPECT_EQ(3, c.GetSize());
    EXPECT_EQ(3, c.GetCapacity()); // shrinking allowed
    EXPECT_EQ(7, c[0].value);

    c = c; // self-assignment keeps the content
    EXPECT_EQ(8, c[1].value);

    TrackedVector empty(1);
    c = empty;
    EXPECT_EQ(0, c.GetSize());

    TDynamicVector<std::string, CStepGrowthStrategy> strings(1);
    strings.SetSize(2, true);
    strings[0] = "one";
    strings[1] = "two";
    // Growing from 2 to 3 reallocates, so the default copier has to carry the strings over as
    // objects.
    strings.SetSize(3, true);
    EXPECT_EQ("one", strings[0]);
    EXPECT_EQ("two", strings[1]);
    EXPECT_EQ("", strings[2]);
}

TEST(DynamicVector, NonCopyingResizeByName)
{
    ExpVector v;
    v.SetSize(4, true);
    for (int i = 0; i < 4; ++i)
        v[i] = i + 1;
    v.SetSize(5, true); // copying: keeps
    EXPECT_EQ(4, v[3]);
    // The qualified call bypasses the copying SetSize, so the content need not survive and only
    // the capacity is checked.
    v.NonCopying::SetSize(2, true); // 2 is below 2*8/3: shrinks to 4
    EXPECT_EQ(4, v.GetCapacity());
}

TEST(DynamicVector, DetachAndAttach)
{
    ExpVector v;
    v.SetSize(3, true);
    // Detach leaves the vector empty and the array with the caller. Attach must be told size and
    // capacity, since a raw pointer carries neither.
    int* data = v.Detach();
    EXPECT_NE(nullptr, data);
    EXPECT_EQ(0, v.GetSize());
    EXPECT_EQ(0, v.GetCapacity());
    v.Attach(data, 3, 4);
    EXPECT_EQ(3, v.GetSize());
    EXPECT_EQ(4, v.GetCapacity());
    v.Attach(nullptr, 0, 0);
    EXPECT_EQ(nullptr, v.GetData());
    EXPECT_EQ(0, v.GetCapacity());
}
