#pragma once
// Geometry of the drawing layer: points, sizes, rectangles and affine transformations, all in
// double (as a 64-bit build has them). Plain values, copied freely.
//
// A transformation (a, b, c, d, tx, ty) maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
// Concat(t1, t2) applies t1 first, then t2. A rectangle may have a negative size; the helpers
// below standardise it where it matters. Nothing here checks for NaN or infinity: the
// operations that hand values to the rasteriser do (see QuartzContext.h).
//
// Threads: values only; no shared state.

#include <cmath>

namespace Platform
{
namespace Quartz
{

struct Point
{
    double x;
    double y;
};

struct Size
{
    double width;
    double height;
};

struct Rect
{
    Point origin;
    Size size;
};

struct AffineTransform
{
    double a;
    double b;
    double c;
    double d;
    double tx;
    double ty;
};

inline Point PointMake(double x, double y)
{
    return Point{x, y};
}
inline Size SizeMake(double width, double height)
{
    return Size{width, height};
}
inline Rect RectMake(double x, double y, double width, double height)
{
    return Rect{Point{x, y}, Size{width, height}};
}
inline AffineTransform AffineTransformMake(double a, double b, double c, double d, double tx,
                                           double ty)
{
    return AffineTransform{a, b, c, d, tx, ty};
}

extern const AffineTransform kAffineTransformIdentity;
extern const Rect kRectZero;

// t1 first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
AffineTransform AffineTransformTranslate(const AffineTransform& t, double tx, double ty);
AffineTransform AffineTransformScale(const AffineTransform& t, double sx, double sy);
AffineTransform AffineTransformRotate(const AffineTransform& t, double angle);
// The inverse, or t itself when t cannot be inverted (determinant 0 or not finite).
AffineTransform AffineTransformInvert(const AffineTransform& t);
bool AffineTransformIsInvertible(const AffineTransform& t);
bool AffineTransformIsFinite(const AffineTransform& t);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
Point PointApplyAffineTransform(const Point& p, const AffineTransform& t);

// Width and height made non-negative, keeping the covered area.
Rect RectStandardize(const Rect& r);
// True for a rectangle of zero or negative area, or with a non-finite component.
bool RectIsEmpty(const Rect& r);
bool RectIsFinite(const Rect& r);
double RectGetMinX(const Rect& r);
double RectGetMaxX(const Rect& r);
double RectGetMinY(const Rect& r);
double RectGetMaxY(const Rect& r);
double RectGetWidth(const Rect& r);
double RectGetHeight(const Rect& r);
// The common part of two rectangles; kRectZero when they do not overlap.
Rect RectIntersection(const Rect& r1, const Rect& r2);
// The smallest rectangle covering both; an empty rectangle takes no part.
Rect RectUnion(const Rect& r1, const Rect& r2);
bool RectContainsRect(const Rect& outer, const Rect& inner);
bool RectEqualToRect(const Rect& r1, const Rect& r2);
// The bounding box of the transformed rectangle.
Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t);

} // namespace Quartz
} // namespace Platform
