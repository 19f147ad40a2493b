/*
 * Keeps a set of pixels in a mutable native shape that each region owns. Integer rectangles become
 * float ones on the way in, and both bounds queries round through BoundsOfRect on the way out, so
 * they agree. Empty rectangles are handled before the shape sees them: adding one changes nothing,
 * while intersecting with one clears the region.
 */
#include "Zephal/Graphics/Simple2DRegion.h"

#include "Zephal/Core/IntConversion.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace Graphics
{

namespace Quartz = Platform::Quartz;

namespace
{
// Integer rectangles reach the shape as floats, each value converted on its own.
Quartz::Rect ToNative(const Core::C2DRectangle& r)
{
    // A float holds every whole number only up to 16777216; a coordinate of 16777217 arrives as
    // 16777216.
    return Quartz::RectMake(float(r.x), float(r.y), float(r.width), float(r.height));
}

// A bounding box in whole pixels: (0, 0, 0, 0) when it is empty.
Core::C2DRectangle BoundsOfRect(const Quartz::Rect& b)
{
    if (Quartz::RectIsEmpty(b))
        return Core::C2DRectangle(0, 0, 0, 0);
    float x = float(b.origin.x), y = float(b.origin.y), w = float(b.size.width),
          h = float(b.size.height);
    // The origin is cut toward zero and the size rounded to nearest: (-1.5, 2.7, 10.4, 10.5)
    // becomes (-1, 2, 10, 11).
    return Core::C2DRectangle(Core::TruncateToInt(x), Core::TruncateToInt(y),
                              Core::TruncateToInt(w + 0.5f), Core::TruncateToInt(h + 0.5f));
}

Core::C2DRectangle BoundsOf(Quartz::ShapeRef shape)
{
    if (Quartz::ShapeIsEmpty(shape))
        return Core::C2DRectangle(0, 0, 0, 0);
    return BoundsOfRect(Quartz::ShapeGetBounds(shape));
}

void IntersectShape(Quartz::MutableShapeRef shape, const Core::C2DRectangle& rect)
{
    // Nothing survives a cut to an empty rectangle, and a negative width or height never reaches
    // the native call.
    if (rect.IsEmpty())
    {
        shape->Clear();
        return;
    }
    Quartz::Rect native = ToNative(rect);
    Quartz::ShapeIntersectWithRect(shape, &native);
}
} // namespace

CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rect)
    : m_Shape(Quartz::ShapeCreateMutable())
{
    // AddRectangle is virtual, but during construction this class's own version runs, even for a
    // derived object. An empty rect leaves the new shape empty, ready for later additions.
    AddRectangle(rect);
}

CSimple2DRegion::CSimple2DRegion(Quartz::MutableShapeRef shape) : m_Shape(shape) {}

CSimple2DRegion::~CSimple2DRegion()
{
    Quartz::Release(m_Shape);
}

Core::C2DRectangle CSimple2DRegion::GetBoundingRect() const
{
    return BoundsOf(m_Shape);
}

bool CSimple2DRegion::IsEmpty() const
{
    return Quartz::ShapeIsEmpty(m_Shape);
}

ISimple2DRegion* CSimple2DRegion::Clone() const
{
    // The clone of a region without a shape gets a fresh empty one, so rectangles can be added to
    // it.
    if (!m_Shape)
        return new CSimple2DRegion(Core::C2DRectangle(0, 0, 0, 0));
    return new CSimple2DRegion(Quartz::ShapeCreateMutableCopy(m_Shape));
}

void CSimple2DRegion::Intersect(const Core::C2DRectangle& rect)
{
    if (m_Shape)
        IntersectShape(m_Shape, rect);
}

void CSimple2DRegion::Offset(const Core::C2DPoint& offset)
{
    Quartz::ShapeOffset(m_Shape, float(offset.x), float(offset.y));
}

Core::C2DRectangle CSimple2DRegion::GetIntersectionBounds(const Core::C2DRectangle& rect) const
{
    if (!m_Shape || rect.IsEmpty())
        return Core::C2DRectangle(0, 0, 0, 0);
    // The union of the pieces cut from each rectangle, without a copy of the shape: a paint
    // asks this of every widget it visits, and a steady frame allocates nothing.
    const Quartz::Rect cut = Quartz::RectStandardize(ToNative(rect));
    Quartz::Rect united = Quartz::kRectZero;
    const long count = Quartz::ShapeGetRectangleCount(m_Shape);
    // Cutting the overall bounds instead would answer too much: for pieces (0, 0, 10, 10) and (90,
    // 90, 10, 10) cut to (0, 0, 50, 100) it would give the whole cut, where only (0, 0, 10, 10) is
    // covered.
    for (long i = 0; i < count; ++i)
        united = Quartz::RectUnion(
            united, Quartz::RectIntersection(Quartz::ShapeGetRectangleAtIndex(m_Shape, i), cut));
    return BoundsOfRect(united);
}

void CSimple2DRegion::Assign(const CSimple2DRegion& other)
{
    if (&other == this || !m_Shape)
        return;
    // A source without a shape counts as empty.
    if (other.m_Shape)
        Quartz::ShapeAssign(m_Shape, other.m_Shape);
    else
        m_Shape->Clear();
}

void CSimple2DRegion::Clear()
{
    if (m_Shape)
        m_Shape->Clear();
}

void CSimple2DRegion::AddRectangle(const Core::C2DRectangle& rect)
{
    if (!m_Shape || rect.IsEmpty())
        return;
    Quartz::Rect native = ToNative(rect);
    Quartz::ShapeUnionWithRect(m_Shape, &native);
}

} // namespace Graphics
} // namespace Zephal
