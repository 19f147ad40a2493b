/*
 * Exercises shapes, which hold lists of rectangles, through union, intersection, offset, copy and
 * assignment. Most results are worked out by hand from whole coordinates, so they are compared
 * without a tolerance; cutting to a rectangle is instead compared with the general intersection.
 * The tests own each shape they create and release it themselves, and two of them compare the
 * count of live objects before and after to show that nothing is left over.
 */
#include "Platform/Quartz/QuartzShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Platform
{
namespace Quartz
{
namespace
{

bool Same(const Rect& a, const Rect& b)
{
    return RectEqualToRect(a, b);
}

TEST(QuartzShape, UnionsSkipEmptiesAndMergeBeyondTheLimit)
{
    const size_t live = GetLiveObjectCount();
    MutableShapeRef shape = ShapeCreateMutable();
    EXPECT_TRUE(ShapeIsEmpty(shape));
    // No width, no height, not a number and infinite: none of these may add a rectangle or disturb
    // the bounds.
    Rect empties[] = {RectMake(1, 1, 0, 5), RectMake(1, 1, 5, 0), RectMake(NAN, 0, 1, 1),
                      RectMake(0, 0, INFINITY, 1)};
    for (const Rect& r : empties)
        ShapeUnionWithRect(shape, &r);
    EXPECT_TRUE(ShapeIsEmpty(shape));
    EXPECT_TRUE(Same(kRectZero, ShapeGetBounds(shape)));

    // The third rectangle lies wholly within the first, so the count stays at 2. The bounds span
    // the gap from x = 10 to 20, but a point in it, such as (15, 5), is not in the shape.
    Rect a = RectMake(0, 0, 10, 10), b = RectMake(20, 0, 10, 10), inside = RectMake(2, 2, 3, 3);
    ShapeUnionWithRect(shape, &a);
    ShapeUnionWithRect(shape, &b);
    ShapeUnionWithRect(shape, &inside);
    EXPECT_EQ(2, ShapeGetRectangleCount(shape));
    EXPECT_TRUE(Same(RectMake(0, 0, 30, 10), ShapeGetBounds(shape)));
    Point gap = PointMake(15, 5), in = PointMake(25, 5);
    EXPECT_FALSE(ShapeContainsPoint(shape, &gap));
    EXPECT_TRUE(ShapeContainsPoint(shape, &in));

    MutableShapeRef many = ShapeCreateMutable();
    // Unit squares at x = 0, 2, 4 and so on leave gaps of 1, so none can be absorbed by another
    // and the shape fills up to exactly the limit.
    for (size_t i = 0; i < kMaxShapeRectangles; ++i)
    {
        Rect r = RectMake(double(2 * i), 0, 1, 1);
        ShapeUnionWithRect(many, &r);
    }
    EXPECT_EQ(long(kMaxShapeRectangles), ShapeGetRectangleCount(many));
    // One rectangle past the limit collapses the shape to its bounds. The expected width of 1001
    // holds only while the row of squares ends at or before x = 1001, that is for a limit of at
    // most 501.
    Rect last = RectMake(1000, 5, 1, 1);
    ShapeUnionWithRect(many, &last);
    EXPECT_EQ(1, ShapeGetRectangleCount(many));
    EXPECT_TRUE(Same(RectMake(0, 0, 1001, 6), ShapeGetBounds(many)));
    Release(many);
    Release(shape);
    EXPECT_EQ(live, GetLiveObjectCount());
}

TEST(QuartzShape, IntersectOffsetAndCopy)
{
    Rect r = RectMake(10, 10, 5, 5);
    MutableShapeRef shape = ShapeCreateMutableWithRect(&r);
    MutableShapeRef copy = ShapeCreateMutableCopy(shape);
    ShapeOffset(copy, -5, -5);
    EXPECT_TRUE(Same(RectMake(5, 5, 5, 5), ShapeGetBounds(copy)));
    EXPECT_TRUE(Same(RectMake(10, 10, 5, 5), ShapeGetBounds(shape)));

    // The cut spans x 12 to 112 and y 0 to 13, the shape 10 to 15 both ways, which leaves x 12 to
    // 15 and y 10 to 13. The shape is source and destination at once.
    Rect cut = RectMake(12, 0, 100, 13);
    MutableShapeRef cutter = ShapeCreateMutableWithRect(&cut);
    ShapeIntersect(shape, cutter, shape);
    EXPECT_TRUE(Same(RectMake(12, 10, 3, 3), ShapeGetBounds(shape)));
    Rect away = RectMake(100, 100, 1, 1);
    MutableShapeRef far = ShapeCreateMutableWithRect(&away);
    // The destination still holds a rectangle from before; an empty result must replace it.
    ShapeIntersect(shape, far, copy);
    EXPECT_TRUE(ShapeIsEmpty(copy));

    ShapeOffset(shape, NAN, 0); // ignored
    EXPECT_TRUE(Same(RectMake(12, 10, 3, 3), ShapeGetBounds(shape)));
    ShapeOffset(nullptr, 1, 1);
    ShapeIntersect(nullptr, shape, shape);
    EXPECT_TRUE(ShapeIsEmpty(nullptr));
    EXPECT_EQ(nullptr, ShapeCreateMutableCopy(nullptr));
    for (MutableShapeRef s : {shape, copy, cutter, far})
        Release(s);
}

// Cutting a shape to a rectangle in place gives what intersecting it with a shape made of that
// rectangle gives, rectangle for rectangle, whatever the rectangle (empty, flipped, not finite).
TEST(QuartzShape, IntersectWithRectMatchesIntersectWithAOneRectangleShape)
{
    const size_t live = GetLiveObjectCount();
    const Rect parts[] = {RectMake(0, 0, 10, 10), RectMake(20, 0, 10, 10), RectMake(5, 20, 30, 5)};
    // The first cut leaves (5, 5, 5, 5), (20, 5, 5, 5) and (5, 20, 20, 5). The second spans the
    // same area from the opposite corner, with negative sizes.
    const Rect cuts[] = {RectMake(5, 5, 20, 20),   RectMake(25, 25, -20, -20),
                         RectMake(0, 0, 0, 5),     RectMake(NAN, 0, 5, 5),
                         RectMake(100, 100, 5, 5), RectMake(-1, -1, 50, 50),
                         RectMake(2, 2, 3, 3),     RectMake(8, 0, 14, 30)};
    for (const Rect& cut : cuts)
    {
        MutableShapeRef expected = ShapeCreateMutable();
        MutableShapeRef actual = ShapeCreateMutable();
        for (const Rect& p : parts)
        {
            ShapeUnionWithRect(expected, &p);
            ShapeUnionWithRect(actual, &p);
        }
        MutableShapeRef cutter = ShapeCreateMutableWithRect(&cut);
        ShapeIntersect(expected, cutter, expected);
        ShapeIntersectWithRect(actual, &cut);
        // Fatal on a mismatch, so the loop below stays within both shapes.
        ASSERT_EQ(ShapeGetRectangleCount(expected), ShapeGetRectangleCount(actual));
        for (long i = 0; i < ShapeGetRectangleCount(expected); ++i)
            EXPECT_TRUE(
                Same(ShapeGetRectangleAtIndex(expected, i), ShapeGetRectangleAtIndex(actual, i)))
                << "rectangle " << i;
        for (MutableShapeRef s : {expected, actual, cutter})
            Release(s);
    }
    ShapeIntersectWithRect(nullptr, &parts[0]);
    EXPECT_EQ(live, GetLiveObjectCount());
}

// Assign copies the rectangles in place; the two shapes stay independent afterwards.
TEST(QuartzShape, AssignCopiesIntoAnExistingShape)
{
    Rect big = RectMake(0, 0, 100, 100), a = RectMake(0, 0, 5, 5), b = RectMake(10, 0, 5, 5);
    // The target starts with a rectangle that covers both new ones, so a count of 2 shows it was
    // replaced and not added to.
    MutableShapeRef target = ShapeCreateMutableWithRect(&big);
    MutableShapeRef source = ShapeCreateMutableWithRect(&a);
    ShapeUnionWithRect(source, &b);
    ShapeAssign(target, source);
    ASSERT_EQ(2, ShapeGetRectangleCount(target));
    EXPECT_TRUE(Same(a, ShapeGetRectangleAtIndex(target, 0)));
    EXPECT_TRUE(Same(b, ShapeGetRectangleAtIndex(target, 1)));
    ShapeOffset(target, 1, 1);
    EXPECT_TRUE(Same(a, ShapeGetRectangleAtIndex(source, 0)));
    // Clearing the target before reading the source would lose the rectangles here.
    ShapeAssign(target, target); // itself: unchanged
    EXPECT_EQ(2, ShapeGetRectangleCount(target));
    ShapeAssign(target, nullptr);
    ShapeAssign(nullptr, source);
    EXPECT_EQ(2, ShapeGetRectangleCount(target));
    Release(target);
    Release(source);
}

} // namespace
} // namespace Quartz
} // namespace Platform
