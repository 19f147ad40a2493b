#pragma once
// Shapes: sets of pixels kept as a list of rectangles (the dirty regions of the paint path).
//
// Contract:
// - Rectangles of zero area, or with a non-finite component, add nothing (a negative width or
//   height is standardised first).
// - A union that would make the list longer than kMaxShapeRectangles replaces the list by its
//   bounding box (the shape then covers more than the rectangles added, never less).
// - A rectangle already covered by one in the list adds nothing; rectangles covered by a new one
//   are dropped.
// - ShapeGetBounds: the bounding box, or (0, 0, 0, 0) for an empty shape.
// - ShapeIntersect(a, b, result): result becomes the common part of a and b (result may be a or
//   b itself).
// - Null arguments do nothing and answer (0, 0, 0, 0), true (empty) or null.
//
// Threads: a shape belongs to one thread at a time.

#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzGeometry.h"

#include <vector>

namespace Platform
{
namespace Quartz
{

constexpr size_t kMaxShapeRectangles = 256;

class CQuartzShape : public CObject
{
public:
    CQuartzShape();

    const std::vector<Rect>& GetRectangles() const { return m_Rectangles; }
    void Clear() { m_Rectangles.clear(); }
    void Assign(const std::vector<Rect>& rectangles);
    void Add(const Rect& rect);
    void Offset(double dx, double dy);
    Rect GetBounds() const;

private:
    std::vector<Rect> m_Rectangles;
};

typedef CQuartzShape* ShapeRef;
typedef CQuartzShape* MutableShapeRef;

TypeID ShapeGetTypeID();
MutableShapeRef ShapeCreateMutable();
MutableShapeRef ShapeCreateMutableWithRect(const Rect* rect);
MutableShapeRef ShapeCreateMutableCopy(ShapeRef shape);
Rect ShapeGetBounds(ShapeRef shape);
bool ShapeIsEmpty(ShapeRef shape);
void ShapeOffset(MutableShapeRef shape, double dx, double dy);
void ShapeIntersect(ShapeRef a, ShapeRef b, MutableShapeRef result);
// The shape cut to the rectangle: as ShapeIntersect with a shape made of that rectangle, in place.
void ShapeIntersectWithRect(MutableShapeRef shape, const Rect* rect);
// The shape becomes a copy of the source (its storage kept where it is large enough).
void ShapeAssign(MutableShapeRef shape, ShapeRef source);
void ShapeUnionWithRect(MutableShapeRef shape, const Rect* rect);
bool ShapeContainsPoint(ShapeRef shape, const Point* point);
long ShapeGetRectangleCount(ShapeRef shape);
Rect ShapeGetRectangleAtIndex(ShapeRef shape, long index);

} // namespace Quartz
} // namespace Platform
