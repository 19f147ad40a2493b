/*
 * Keeps a region as a list of standardized, non-empty rectangles that may overlap. Additions,
 * assignments and intersections all put their rectangles in through Add, which drops those already
 * covered and bounds the length of the list. The free functions check for null and then work on
 * the object's list, gathering intersections in per-thread lists first because the result may be
 * one of the inputs.
 */
#include "Platform/Quartz/QuartzShape.h"

#include <algorithm>

namespace Platform
{
namespace Quartz
{

CQuartzShape::CQuartzShape() : CObject(ShapeGetTypeID()) {}

// The argument must not be this shape's own list, which is cleared before it is read.
void CQuartzShape::Assign(const std::vector<Rect>& rectangles)
{
    m_Rectangles.clear();
    for (const Rect& r : rectangles)
        Add(r);
}

// The list is edited in place, so that a shape redrawn every frame keeps its storage and
// allocates only when it grows past what it held before.
void CQuartzShape::Add(const Rect& rect)
{
    if (RectIsEmpty(rect))
        return;
    Rect r = RectStandardize(rect);
    // A rectangle inside a single existing one adds nothing, which also stops duplicates. One
    // covered only by several together is still stored.
    for (const Rect& existing : m_Rectangles)
        if (RectContainsRect(existing, r))
            return;
    // The reverse case: adding (0, 0, 10, 10) removes a stored (2, 2, 3, 3).
    m_Rectangles.erase(std::remove_if(m_Rectangles.begin(), m_Rectangles.end(),
                                      [&r](const Rect& existing)
                                      { return RectContainsRect(r, existing); }),
                       m_Rectangles.end());
    m_Rectangles.push_back(r);
    // Past the limit the list collapses to its bounding box, so the shape may then cover points
    // that no added rectangle held. Callers can rely on it covering at least what was added, not
    // on an exact area.
    if (m_Rectangles.size() > kMaxShapeRectangles)
    {
        Rect bounds = kRectZero;
        for (const Rect& k : m_Rectangles)
            bounds = RectUnion(bounds, k);
        m_Rectangles.assign(1, bounds);
    }
}

// Moves the rectangles in place. The write index never passes the read index, so no unread
// rectangle is overwritten, and one that is empty after the move is dropped. An infinite or NaN
// offset leaves the shape as it was.
void CQuartzShape::Offset(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    size_t kept = 0;
    for (const Rect& r : m_Rectangles)
    {
        Rect m = RectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
        if (!RectIsEmpty(m))
            m_Rectangles[kept++] = m;
    }
    m_Rectangles.resize(kept);
}

Rect CQuartzShape::GetBounds() const
{
    if (m_Rectangles.size() == 1)
        return m_Rectangles[0]; // kept standardized and not empty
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

// Intersects each rectangle of a with each of b, so 2 and 3 rectangles give at most 6 parts. A
// null argument leaves result unchanged; shapes with nothing in common leave it empty.
void ShapeIntersect(ShapeRef a, ShapeRef b, MutableShapeRef result)
{
    if (!a || !b || !result)
        return;
    // The common parts are gathered apart (result may be a or b) in a list the thread keeps.
    thread_local std::vector<Rect> common;
    common.clear();
    for (const Rect& ra : a->GetRectangles())
        for (const Rect& rb : b->GetRectangles())
        {
            Rect r = RectIntersection(ra, rb);
            if (!RectIsEmpty(r))
                common.push_back(r);
        }
    result->Assign(common);
}

void ShapeIntersectWithRect(MutableShapeRef shape, const Rect* rect)
{
    if (!shape || !rect)
        return;
    // As ShapeIntersect with a shape made of the rectangle alone.
    if (RectIsEmpty(*rect))
    {
        shape->Clear();
        return;
    }
    // A copy, standardized once for the whole loop.
    const Rect cut = RectStandardize(*rect);
    if (shape->GetRectangles().size() == 1)
    {
        // The common part of one rectangle, kept in place.
        const Rect c = RectIntersection(shape->GetRectangles()[0], cut);
        // The common part was computed by value, so clearing first is harmless; if it is empty,
        // Add ignores it and the shape ends empty.
        shape->Clear();
        shape->Add(c);
        return;
    }
    thread_local std::vector<Rect> common;
    common.clear();
    for (const Rect& r : shape->GetRectangles())
    {
        const Rect c = RectIntersection(r, cut);
        if (!RectIsEmpty(c))
            common.push_back(c);
    }
    shape->Assign(common);
}

void ShapeAssign(MutableShapeRef shape, ShapeRef source)
{
    // Assigning a shape to itself must be skipped, since Assign would clear the list it is about
    // to copy.
    if (shape && source && shape != source)
        shape->Assign(source->GetRectangles());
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
    // Left and lower edges count as inside, far edges do not: (0, 0, 10, 10) holds x = 0 but not x
    // = 10, so a point on the edge shared by two adjoining rectangles belongs to just one.
    for (const Rect& r : shape->GetRectangles())
        if (point->x >= r.origin.x && point->x < r.origin.x + r.size.width &&
            point->y >= r.origin.y && point->y < r.origin.y + r.size.height)
            return true;
    return false;
}

long ShapeGetRectangleCount(ShapeRef shape)
{
    return shape ? long(shape->GetRectangles().size()) : 0;
}

// An index outside the list answers the zero rectangle. Indexes hold only until the next change,
// as Add may remove or merge entries.
Rect ShapeGetRectangleAtIndex(ShapeRef shape, long index)
{
    if (!shape || index < 0 || index >= ShapeGetRectangleCount(shape))
        return kRectZero;
    return shape->GetRectangles()[size_t(index)];
}

} // namespace Quartz
} // namespace Platform
