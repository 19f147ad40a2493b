#include "Platform/Quartz/QuartzShape.h"

namespace Platform
{
namespace Quartz
{

CQuartzShape::CQuartzShape() : CObject(ShapeGetTypeID()) {}

void CQuartzShape::Assign(const std::vector<Rect>& rectangles)
{
    m_Rectangles.clear();
    for (const Rect& r : rectangles)
        Add(r);
}

void CQuartzShape::Add(const Rect& rect)
{
    if (RectIsEmpty(rect))
        return;
    Rect r = RectStandardize(rect);
    for (const Rect& existing : m_Rectangles)
        if (RectContainsRect(existing, r))
            return;
    std::vector<Rect> kept;
    kept.reserve(m_Rectangles.size() + 1);
    for (const Rect& existing : m_Rectangles)
        if (!RectContainsRect(r, existing))
            kept.push_back(existing);
    kept.push_back(r);
    if (kept.size() > kMaxShapeRectangles)
    {
        Rect bounds = kRectZero;
        for (const Rect& k : kept)
            bounds = RectUnion(bounds, k);
        kept.assign(1, bounds);
    }
    m_Rectangles.swap(kept);
}

void CQuartzShape::Offset(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    std::vector<Rect> moved;
    moved.reserve(m_Rectangles.size());
    for (const Rect& r : m_Rectangles)
    {
        Rect m = RectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
        if (!RectIsEmpty(m))
            moved.push_back(m);
    }
    m_Rectangles.swap(moved);
}

Rect CQuartzShape::GetBounds() const
{
    Rect bounds = kRectZero;
    for (const Rect& r : m_Rectangles)
        bounds = RectUnion(bounds, r);
    return bounds;
}

TypeID ShapeGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Shape");
    return type;
}

MutableShapeRef ShapeCreateMutable()
{
    return new CQuartzShape;
}

MutableShapeRef ShapeCreateMutableWithRect(const Rect* rect)
{
    CQuartzShape* shape = new CQuartzShape;
    if (rect)
        shape->Add(*rect);
    return shape;
}

MutableShapeRef ShapeCreateMutableCopy(ShapeRef shape)
{
    if (!shape)
        return nullptr;
    CQuartzShape* copy = new CQuartzShape;
    copy->Assign(shape->GetRectangles());
    return copy;
}

Rect ShapeGetBounds(ShapeRef shape)
{
    return shape ? shape->GetBounds() : kRectZero;
}

bool ShapeIsEmpty(ShapeRef shape)
{
    return !shape || shape->GetRectangles().empty();
}

void ShapeOffset(MutableShapeRef shape, double dx, double dy)
{
    if (shape)
        shape->Offset(dx, dy);
}

void ShapeIntersect(ShapeRef a, ShapeRef b, MutableShapeRef result)
{
    if (!a || !b || !result)
        return;
    std::vector<Rect> common;
    for (const Rect& ra : a->GetRectangles())
        for (const Rect& rb : b->GetRectangles())
        {
            Rect r = RectIntersection(ra, rb);
            if (!RectIsEmpty(r))
                common.push_back(r);
        }
    result->Assign(common);
}

void ShapeUnionWithRect(MutableShapeRef shape, const Rect* rect)
{
    if (shape && rect)
        shape->Add(*rect);
}

bool ShapeContainsPoint(ShapeRef shape, const Point* point)
{
    if (!shape || !point)
        return false;
    for (const Rect& r : shape->GetRectangles())
        if (point->x >= r.origin.x && point->x < r.origin.x + r.size.width && point->y >= r.origin.y &&
            point->y < r.origin.y + r.size.height)
            return true;
    return false;
}

long ShapeGetRectangleCount(ShapeRef shape)
{
    return shape ? long(shape->GetRectangles().size()) : 0;
}

Rect ShapeGetRectangleAtIndex(ShapeRef shape, long index)
{
    if (!shape || index < 0 || index >= ShapeGetRectangleCount(shape))
        return kRectZero;
    return shape->GetRectangles()[size_t(index)];
}

} // namespace Quartz
} // namespace Platform
