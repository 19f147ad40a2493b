#include "Zephal/Core/2DRectangle.h"

#include <gtest/gtest.h>

#include <climits>

using Zephal::Core::C2DPoint;
using Zephal::Core::C2DRectangle;
using Zephal::Core::C2DSize;

namespace
{
void ExpectRect(const C2DRectangle& r, int x, int y, int width, int height)
{
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(width, r.width);
    EXPECT_EQ(height, r.height);
}
} // namespace

TEST(C2DPoint, ArithmeticAndComparison)
{
    C2DPoint p(3, -4);
    p += C2DPoint(1, 2);
    EXPECT_EQ(C2DPoint(4, -2), p);
    EXPECT_EQ(C2DPoint(-4, 2), p.Negate());
    EXPECT_EQ(C2DPoint(-4, 2), p); // in place
    EXPECT_TRUE(C2DPoint(1, 2) != C2DPoint(1, 3));
    EXPECT_FALSE(C2DPoint(1, 2) != C2DPoint(1, 2));
    EXPECT_TRUE(C2DSize(1, 2) == C2DSize(1, 2));
    EXPECT_TRUE(C2DSize(1, 2) != C2DSize(2, 2));
}

TEST(C2DRectangle, Constructors)
{
    ExpectRect(C2DRectangle(C2DPoint(1, 2), C2DSize(3, 4)), 1, 2, 3, 4);
    // Both corners lie inside: a single-point rectangle.
    C2DRectangle single(C2DPoint(2, 3), C2DPoint(2, 3));
    ExpectRect(single, 2, 3, 1, 1);
    EXPECT_TRUE(single.Contains(C2DPoint(2, 3)));
    EXPECT_FALSE(single.Contains(C2DPoint(3, 3)));
    EXPECT_FALSE(single.Contains(C2DPoint(2, 4)));
    EXPECT_FALSE(single.Contains(C2DPoint(1, 3)));
    ExpectRect(C2DRectangle(C2DPoint(0, 0), C2DPoint(9, 4)), 0, 0, 10, 5);
}

TEST(C2DRectangle, ContainsIsHalfOpen)
{
    const C2DRectangle r(0, 0, 10, 10);
    EXPECT_FALSE(C2DRectangle::Contains(C2DPoint(10, 5), r));
    EXPECT_FALSE(C2DRectangle::Contains(C2DPoint(5, 10), r));
    EXPECT_TRUE(C2DRectangle::Contains(C2DPoint(9, 9), r));
    EXPECT_TRUE(C2DRectangle::Contains(C2DPoint(0, 0), r));
    EXPECT_FALSE(C2DRectangle::Contains(C2DPoint(-1, 0), r));
    EXPECT_FALSE(C2DRectangle::Contains(C2DPoint(0, 0), C2DRectangle(0, 0, 0, 10)));
    EXPECT_FALSE(C2DRectangle::Contains(C2DPoint(0, 0), C2DRectangle(0, 0, -5, 10)));
    // Edges near the int limit do not overflow.
    EXPECT_TRUE(
        C2DRectangle::Contains(C2DPoint(INT_MAX - 1, 0), C2DRectangle(INT_MAX - 5, 0, 10, 1)));
}

TEST(C2DRectangle, IntersectClampsAtZero)
{
    ExpectRect(C2DRectangle::Intersect(C2DRectangle(0, 0, 10, 10), C2DRectangle(5, 5, 10, 10)), 5,
               5, 5, 5);
    ExpectRect(C2DRectangle::Intersect(C2DRectangle(0, 0, 10, 10), C2DRectangle(20, 0, 5, 5)), 20,
               0, 0, 5);
    ExpectRect(C2DRectangle::Intersect(C2DRectangle(0, 0, 10, 10), C2DRectangle(20, 30, 5, 5)), 20,
               30, 0, 0);
    ExpectRect(C2DRectangle::Intersect(C2DRectangle(0, 0, 10, 10), C2DRectangle(2, 3, 4, 5)), 2, 3,
               4, 5);
}

TEST(C2DRectangle, OffsetAndNormalize)
{
    C2DRectangle r(1, 2, 3, 4);
    ExpectRect(r.Offset(C2DPoint(10, -20)), 11, -18, 3, 4);

    ExpectRect(C2DRectangle(10, 10, -4, -6).Normalize(), 6, 4, 4, 6);
    ExpectRect(C2DRectangle(10, 10, 4, -6).Normalize(), 10, 4, 4, 6);
    ExpectRect(C2DRectangle(10, 10, 4, 6).Normalize(), 10, 10, 4, 6);
}

TEST(C2DRectangle, Subtract)
{
    struct Case
    {
        C2DRectangle other;
        C2DRectangle expected;
    };
    const Case cases[] = {
        // equal: the whole height goes, leaving an empty band below
        {{0, 0, 10, 10}, {0, 10, 10, 0}},
        // taller than the rectangle: the height goes negative
        {{0, 0, 10, 20}, {0, 20, 10, -10}},
        // a band at the bottom
        {{0, 5, 10, 10}, {0, 0, 10, 5}},
        // a band at the top
        {{-5, -5, 20, 8}, {0, 3, 10, 7}},
        // a vertical band inside the width would split it: nothing changes
        {{3, 0, 4, 10}, {0, 0, 10, 10}},
        // a horizontal band inside the height would split it: nothing changes
        {{0, 3, 10, 4}, {0, 0, 10, 10}},
        // a band at the right
        {{5, 0, 10, 10}, {0, 0, 5, 10}},
        // a band at the left
        {{-2, -1, 6, 12}, {4, 0, 6, 10}},
        // not the whole height and not the whole width: nothing changes
        {{5, 5, 10, 10}, {0, 0, 10, 10}},
        // disjoint, spanning the height but to the right: no overlap, nothing changes
        {{20, 0, 5, 10}, {0, 0, 10, 10}},
        // disjoint, spanning the width but below: nothing changes
        {{0, 20, 10, 5}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases)
    {
        C2DRectangle r(0, 0, 10, 10);
        r.Subtract(c.other);
        EXPECT_EQ(c.expected, r) << "subtracting (" << c.other.x << ", " << c.other.y << ", "
                                 << c.other.width << ", " << c.other.height << ") gave (" << r.x
                                 << ", " << r.y << ", " << r.width << ", " << r.height << ")";
    }
}
