/*
 * Exercises a region as a paint loop uses it: rectangles are added, then clipped, moved, copied or
 * cleared. Results are read back as bounding rectangles, so gaps have to be probed with an
 * intersection. With a few rectangles the region is exact, while with many it may cover more than
 * was added, but not less. The fixture also checks that copies and clears leave no native object
 * behind.
 */
#include "Zephal/Graphics/Simple2DRegion.h"

#include "LiveObjectsTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace Zephal
{
namespace Graphics
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;

// Regions are locals of each test body, so they are destroyed before the live count is compared.
class Simple2DRegion : public Testing::CLiveObjectsTest
{
};

TEST_F(Simple2DRegion, DirtyRegionsGrowFromTheEmptyRectangle)
{
    CSimple2DRegion region(C2DRectangle(0, 0, 0, 0));
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(C2DRectangle(0, 0, 0, 0), region.GetBoundingRect());
    region.AddRectangle(C2DRectangle(10, 20, 30, 40));
    EXPECT_FALSE(region.IsEmpty());
    EXPECT_EQ(C2DRectangle(10, 20, 30, 40), region.GetBoundingRect());

    CSimple2DRegion two(C2DRectangle(0, 0, 10, 10));
    two.AddRectangle(C2DRectangle(20, 0, 10, 10));
    EXPECT_EQ(C2DRectangle(0, 0, 30, 10), two.GetBoundingRect()); // the gap is inside the bounds
    // Covers x from 12 to 17, between the rectangles that end at 10 and start at 20. A region that
    // kept just its bounds would not become empty here.
    two.Intersect(C2DRectangle(12, 0, 5, 10));                    // only the gap
    EXPECT_TRUE(two.IsEmpty());
}

TEST_F(Simple2DRegion, AClearedRegionStartsOverFromNothing)
{
    // A region kept from one paint to the next is cleared, then given that paint's rectangles.
    CSimple2DRegion region(C2DRectangle(0, 0, 10, 10));
    region.AddRectangle(C2DRectangle(50, 50, 5, 5));
    region.Clear();
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(C2DRectangle(0, 0, 0, 0), region.GetBoundingRect());
    region.AddRectangle(C2DRectangle(20, 30, 4, 2));
    EXPECT_EQ(C2DRectangle(20, 30, 4, 2), region.GetBoundingRect());
    // The rectangle from before Clear must not come back, neither in the bounds nor in an
    // intersection.
    EXPECT_EQ(C2DRectangle(0, 0, 0, 0), region.GetIntersectionBounds(C2DRectangle(0, 0, 10, 10)));
}

TEST_F(Simple2DRegion, EmptyRectanglesAddNothing)
{
    // A negative width counts as empty and is not flipped: flipped, the third rectangle would
    // cover x from 2 to 5. Each one is tried in the constructor, in AddRectangle and in Intersect,
    // where it empties the region.
    for (const C2DRectangle& r :
         {C2DRectangle(5, 5, 0, 3), C2DRectangle(5, 5, 3, 0), C2DRectangle(5, 5, -3, 3)})
    {
        CSimple2DRegion region(r);
        EXPECT_TRUE(region.IsEmpty());
        region.AddRectangle(C2DRectangle(1, 1, 2, 2));
        region.AddRectangle(r);
        EXPECT_EQ(C2DRectangle(1, 1, 2, 2), region.GetBoundingRect());
        region.Intersect(r);
        EXPECT_TRUE(region.IsEmpty());
    }
}

TEST_F(Simple2DRegion, IntersectOffsetAndIntersectionBounds)
{
    CSimple2DRegion region(C2DRectangle(10, 10, 5, 5));
    region.Offset(C2DPoint(-5, -5));
    EXPECT_EQ(C2DRectangle(5, 5, 5, 5), region.GetBoundingRect());

    // The region spans 5 to 10 both ways. Clipped to x from 7 and y up to 7, it leaves 3 by 2 at
    // (7, 5).
    EXPECT_EQ(C2DRectangle(7, 5, 3, 2), region.GetIntersectionBounds(C2DRectangle(7, 0, 100, 7)));
    EXPECT_EQ(C2DRectangle(0, 0, 0, 0), region.GetIntersectionBounds(C2DRectangle(50, 50, 5, 5)));
    EXPECT_EQ(C2DRectangle(5, 5, 5, 5), region.GetBoundingRect()); // unchanged

    region.Intersect(C2DRectangle(100, 100, 10, 10));
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(C2DRectangle(0, 0, 0, 0), region.GetBoundingRect());
}

TEST_F(Simple2DRegion, ClonesAreIndependent)
{
    CSimple2DRegion region(C2DRectangle(0, 0, 10, 10));
    std::unique_ptr<ISimple2DRegion> clone(region.Clone());
    clone->Offset(C2DPoint(3, 4));
    clone->Intersect(C2DRectangle(0, 0, 5, 5));
    // The clone moves to (3, 4) and is cut at 5 both ways, leaving 2 by 1.
    EXPECT_EQ(C2DRectangle(3, 4, 2, 1), clone->GetBoundingRect());
    EXPECT_EQ(C2DRectangle(0, 0, 10, 10), region.GetBoundingRect());
    region.AddRectangle(C2DRectangle(50, 50, 1, 1));
    EXPECT_EQ(C2DRectangle(3, 4, 2, 1), clone->GetBoundingRect());
}

TEST_F(Simple2DRegion, AssignCopiesAnotherRegionInPlace)
{
    CSimple2DRegion source(C2DRectangle(0, 0, 10, 10));
    source.AddRectangle(C2DRectangle(20, 0, 5, 5));
    CSimple2DRegion target(C2DRectangle(100, 100, 50, 50));
    target.Assign(source);
    EXPECT_EQ(C2DRectangle(0, 0, 25, 10), target.GetBoundingRect());
    // Independent afterwards, and reusable as a scratch region frame after frame.
    target.Offset(C2DPoint(-20, 0));
    // After the move the rectangles start at x = -20 and x = 0, so the clip keeps just the second.
    // This shows that Assign copied both rectangles and not merely their bounds.
    target.Intersect(C2DRectangle(0, 0, 5, 5));
    EXPECT_EQ(C2DRectangle(0, 0, 5, 5), target.GetBoundingRect());
    EXPECT_EQ(C2DRectangle(0, 0, 25, 10), source.GetBoundingRect());
    CSimple2DRegion empty(C2DRectangle(0, 0, 0, 0));
    target.Assign(empty);
    EXPECT_TRUE(target.IsEmpty());
    target.Assign(source);
    // Assigning a region to itself must not clear it before it is read.
    target.Assign(target);
    EXPECT_EQ(C2DRectangle(0, 0, 25, 10), target.GetBoundingRect());
}

TEST_F(Simple2DRegion, BoundsBeyondTheIntRangeAreHeldAtItsEnds)
{
    // A float cannot hold INT_MAX and rounds it to 2^31, one past the int range. Converting that
    // back unchecked is undefined in C++, so the bounds have to be clamped first.
    CSimple2DRegion region(C2DRectangle(0, 0, INT_MAX, 1));
    C2DRectangle bounds = region.GetBoundingRect(); // float(INT_MAX) + 0.5 is 2^31
    EXPECT_EQ(INT_MAX, bounds.width);
    region.Offset(C2DPoint(INT_MAX, INT_MIN));
    bounds = region.GetBoundingRect();
    EXPECT_EQ(INT_MAX, bounds.x);
    EXPECT_EQ(INT_MIN, bounds.y);
}

TEST_F(Simple2DRegion, ManyRectanglesMergeIntoTheirBounds)
{
    CSimple2DRegion region(C2DRectangle(0, 0, 0, 0));
    // Single pixels at even x, from 0 to 598, in rows 0 to 6: the bounds are 599 by 7, and each
    // odd column is a gap.
    for (int i = 0; i < 300; ++i)
        region.AddRectangle(C2DRectangle(2 * i, i % 7, 1, 1));
    EXPECT_EQ(C2DRectangle(0, 0, 599, 7), region.GetBoundingRect());
    // Merged into the bounds: the gaps are covered now, never lost.
    EXPECT_EQ(C2DRectangle(1, 0, 1, 7), region.GetIntersectionBounds(C2DRectangle(1, 0, 1, 100)));
}

} // namespace
} // namespace Graphics
} // namespace Zephal
