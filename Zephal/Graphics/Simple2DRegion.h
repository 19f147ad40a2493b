#pragma once
// Regions: the set of pixels that must be painted again. The native paint path builds one from
// (0, 0, 0, 0) plus every rectangle the system asks to redraw; light widgets clone it, move it
// into a child's coordinates and cut it to the child's area; drawers read its bounding
// rectangle as their paint area.
//
// Contract:
// - CSimple2DRegion(r): a region covering r; a rectangle of width or height 0 or less covers
//   nothing (as C2DRectangle defines it).
// - GetBoundingRect: the bounds of the shape as floats (x, y, w, h) become (truncate(x),
//   truncate(y), truncate(w + 0.5), truncate(h + 0.5)); each value beyond the int range is
//   held at its end. An empty region answers (0, 0, 0, 0).
// - Intersect(r) and Offset(p) change the region; AddRectangle(r) unites r with it; a union of
//   more than 256 rectangles is replaced by its bounding box (QuartzShape.h).
// - GetIntersectionBounds(r): GetBoundingRect of the region cut to r, without changing it.
// - Clone: an independent region over a copy of the shape, owned by the caller. Assign(other)
//   makes this region a copy of other's shape in place: a region reused every frame this way
//   allocates only when it must hold more rectangles than before. Clear empties a region kept
//   for the next paint in the same way.
// Integer values become the shape's coordinates as floats.
//
// Threads: the UI thread.

#include "Platform/Quartz/QuartzShape.h"
#include "Zephal/Core/2DRectangle.h"

namespace Zephal
{
namespace Graphics
{

class ISimple2DRegion
{
public:
    virtual Core::C2DRectangle GetBoundingRect() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual ISimple2DRegion* Clone() const = 0;
    virtual void Intersect(const Core::C2DRectangle& rect) = 0;
    virtual void Offset(const Core::C2DPoint& offset) = 0;
    virtual Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rect) const = 0;
    virtual ~ISimple2DRegion() {}
};

class CSimple2DRegion : public ISimple2DRegion
{
public:
    explicit CSimple2DRegion(const Core::C2DRectangle& rect);
    CSimple2DRegion(const CSimple2DRegion&) = delete;
    CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;
    ~CSimple2DRegion() override;

    Core::C2DRectangle GetBoundingRect() const override;
    bool IsEmpty() const override;
    ISimple2DRegion* Clone() const override;
    void Intersect(const Core::C2DRectangle& rect) override;
    void Offset(const Core::C2DPoint& offset) override;
    Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rect) const override;
    virtual void AddRectangle(const Core::C2DRectangle& rect);
    void Assign(const CSimple2DRegion& other);
    // The region covers nothing; its storage stays for the rectangles added next.
    void Clear();

private:
    // Adopts the shape.
    explicit CSimple2DRegion(Platform::Quartz::MutableShapeRef shape);

    Platform::Quartz::MutableShapeRef m_Shape;
};

} // namespace Graphics
} // namespace Zephal
