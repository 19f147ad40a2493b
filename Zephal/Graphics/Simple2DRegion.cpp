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
    return Quartz::RectMake(float(r.x), float(r.y), float(r.width), float(r.height));
}

Core::C2DRectangle BoundsOf(Quartz::ShapeRef shape)
{
    if (Quartz::ShapeIsEmpty(shape))
        return Core::C2DRectangle(0, 0, 0, 0);
    Quartz::Rect b = Quartz::ShapeGetBounds(shape);
    float x = float(b.origin.x), y = float(b.origin.y), w = float(b.size.width), h = float(b.size.height);
    return Core::C2DRectangle(Core::TruncateToInt(x), Core::TruncateToInt(y), Core::TruncateToInt(w + 0.5f), Core::TruncateToInt(h + 0.5f));
}

void IntersectShape(Quartz::MutableShapeRef shape, const Core::C2DRectangle& rect)
{
    if (rect.IsEmpty())
    {
        shape->Clear();
        return;
    }
    Quartz::Rect native = ToNative(rect);
    Quartz::ShapeIntersectWithRect(shape, &native);
}
} // namespace

CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rect) : m_Shape(Quartz::ShapeCreateMutable())
{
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
    if (!m_Shape)
        return Core::C2DRectangle(0, 0, 0, 0);
    Quartz::MutableShapeRef copy = Quartz::ShapeCreateMutableCopy(m_Shape);
    IntersectShape(copy, rect);
    Core::C2DRectangle bounds = BoundsOf(copy);
    Quartz::Release(copy);
    return bounds;
}

void CSimple2DRegion::Assign(const CSimple2DRegion& other)
{
    if (&other == this || !m_Shape)
        return;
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
