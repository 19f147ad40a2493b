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
    Rect empties[] = {RectMake(1, 1, 0, 5), RectMake(1, 1, 5, 0), RectMake(NAN, 0, 1, 1), RectMake(0, 0, INFINITY, 1)};
    for (const Rect& r : empties)
        ShapeUnionWithRect(shape, &r);
    EXPECT_TRUE(ShapeIsEmpty(shape));
    EXPECT_TRUE(Same(kRectZero, ShapeGetBounds(shape)));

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
    for (size_t i = 0; i < kMaxShapeRectangles; ++i)
    {
        Rect r = RectMake(double(2 * i), 0, 1, 1);
        ShapeUnionWithRect(many, &r);
    }
    EXPECT_EQ(long(kMaxShapeRectangles), ShapeGetRectangleCount(many));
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

    Rect cut = RectMake(12, 0, 100, 13);
    MutableShapeRef cutter = ShapeCreateMutableWithRect(&cut);
    ShapeIntersect(shape, cutter, shape);
    EXPECT_TRUE(Same(RectMake(12, 10, 3, 3), ShapeGetBounds(shape)));
    Rect away = RectMake(100, 100, 1, 1);
    MutableShapeRef far = ShapeCreateMutableWithRect(&away);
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

} // namespace
} // namespace Quartz
} // namespace Platform
