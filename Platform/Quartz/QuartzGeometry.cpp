/*
 * Computes affine transformations and rectangle operations, taking values in and giving new values
 * back. Translate, scale and rotate each build a small matrix and send it through the
 * concatenation, so the order of application is settled in one place. Rectangles of negative size
 * are turned into ordinary edges before they are compared. Intersection, union and containment
 * deal with empty or non-finite input first, so their edge comparisons meet no NaN.
 */
#include "Platform/Quartz/QuartzGeometry.h"

#include <algorithm>

namespace Platform
{
namespace Quartz
{

const AffineTransform kAffineTransformIdentity = {1, 0, 0, 1, 0, 0};
const Rect kRectZero = {{0, 0}, {0, 0}};

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    // The translation of t1 passes through the linear part of t2, so order matters: scale by 2
    // then move by 10 gives tx = 10, while move by 10 then scale by 2 gives tx = 20.
    return AffineTransform{
        t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, double tx, double ty)
{
    // The new step is the first argument, so it acts on points before t does: moving a scale of 2
    // by 5 gives tx = 10, not 5.
    return AffineTransformConcat(AffineTransform{1, 0, 0, 1, tx, ty}, t);
}

AffineTransform AffineTransformScale(const AffineTransform& t, double sx, double sy)
{
    return AffineTransformConcat(AffineTransform{sx, 0, 0, sy, 0, 0}, t);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, double angle)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    // The angle is in radians; the point (1, 0) goes to (cos, sin), so a positive angle turns the
    // x axis towards the y axis.
    return AffineTransformConcat(AffineTransform{c, s, -s, c, 0, 0}, t);
}

bool AffineTransformIsFinite(const AffineTransform& t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

bool AffineTransformIsInvertible(const AffineTransform& t)
{
    double det = t.a * t.d - t.b * t.c;
    // A determinant as small as 1e-310 is not zero, yet its reciprocal overflows to infinity, so
    // it is refused as well.
    return AffineTransformIsFinite(t) && det != 0 && std::isfinite(1.0 / det);
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    // A caller that must tell a real inverse from this fallback has to ask
    // AffineTransformIsInvertible itself.
    if (!AffineTransformIsInvertible(t))
        return t;
    double det = t.a * t.d - t.b * t.c;
    AffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // Uses the inverted linear part, so r.a to r.d must be set first. For a scale of 2 with tx =
    // 10, r.a is 0.5 and r.tx is -5: x = 3 maps to 16 and back to 8 - 5 = 3.
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2)
{
    // Exact comparison without tolerance; a transformation holding a NaN is not even equal to
    // itself.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
           t1.ty == t2.ty;
}

Point PointApplyAffineTransform(const Point& p, const AffineTransform& t)
{
    return Point{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

Rect RectStandardize(const Rect& r)
{
    Rect s = r;
    if (s.size.width < 0)
    {
        // The origin moves before the sign flips: x = 10 with width -4 becomes x = 6 with width 4.
        s.origin.x += s.size.width;
        s.size.width = -s.size.width;
    }
    if (s.size.height < 0)
    {
        s.origin.y += s.size.height;
        s.size.height = -s.size.height;
    }
    return s;
}

bool RectIsFinite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

bool RectIsEmpty(const Rect& r)
{
    // A negative width or height alone does not make a rectangle empty, since it still covers an
    // area once standardised.
    return !RectIsFinite(r) || r.size.width == 0 || r.size.height == 0;
}

double RectGetMinX(const Rect& r)
{
    return RectStandardize(r).origin.x;
}
double RectGetMinY(const Rect& r)
{
    return RectStandardize(r).origin.y;
}
double RectGetMaxX(const Rect& r)
{
    Rect s = RectStandardize(r);
    return s.origin.x + s.size.width;
}
double RectGetMaxY(const Rect& r)
{
    Rect s = RectStandardize(r);
    return s.origin.y + s.size.height;
}
double RectGetWidth(const Rect& r)
{
    return std::fabs(r.size.width);
}
double RectGetHeight(const Rect& r)
{
    return std::fabs(r.size.height);
}

namespace
{
// The edges of a rectangle of any orientation, found once.
struct SEdges
{
    double x0, y0, x1, y1;
};

// As RectStandardize would give them (done here: this file's own calls stay direct).
SEdges EdgesOf(const Rect& r)
{
    double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    if (w < 0)
    {
        x += w;
        w = -w;
    }
    if (h < 0)
    {
        y += h;
        h = -h;
    }
    return SEdges{x, y, x + w, y + h};
}
} // namespace

Rect RectIntersection(const Rect& r1, const Rect& r2)
{
    if (RectIsEmpty(r1) || RectIsEmpty(r2))
        return kRectZero;
    const SEdges a = EdgesOf(r1), b = EdgesOf(r2);
    double x0 = std::max(a.x0, b.x0);
    double y0 = std::max(a.y0, b.y0);
    double x1 = std::min(a.x1, b.x1);
    double y1 = std::min(a.y1, b.y1);
    // Rectangles that only touch count as apart: 0 to 10 and 10 to 20 give x0 = x1 = 10, hence
    // kRectZero.
    if (!(x1 > x0) || !(y1 > y0))
        return kRectZero;
    return RectMake(x0, y0, x1 - x0, y1 - y0);
}

Rect RectUnion(const Rect& r1, const Rect& r2)
{
    // Without these early returns, a zero-size rectangle at (100, 100) would stretch the union out
    // to that point.
    if (RectIsEmpty(r1))
        return RectIsEmpty(r2) ? kRectZero : RectStandardize(r2);
    if (RectIsEmpty(r2))
        return RectStandardize(r1);
    const SEdges a = EdgesOf(r1), b = EdgesOf(r2);
    double x0 = std::min(a.x0, b.x0);
    double y0 = std::min(a.y0, b.y0);
    double x1 = std::max(a.x1, b.x1);
    double y1 = std::max(a.y1, b.y1);
    return RectMake(x0, y0, x1 - x0, y1 - y0);
}

bool RectContainsRect(const Rect& outer, const Rect& inner)
{
    // Tested before the outer rectangle, so an empty one is contained even in another empty one.
    if (RectIsEmpty(inner))
        return true;
    if (RectIsEmpty(outer))
        return false;
    const SEdges o = EdgesOf(outer), i = EdgesOf(inner);
    return i.x0 >= o.x0 && i.y0 >= o.y0 && i.x1 <= o.x1 && i.y1 <= o.y1;
}

bool RectEqualToRect(const Rect& r1, const Rect& r2)
{
    Rect a = RectStandardize(r1);
    Rect b = RectStandardize(r2);
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t)
{
    Rect s = RectStandardize(r);
    // All four corners are needed, as a rotation can make any of them the extreme one. With (0, 1,
    // -1, 0, 0, 0), a 2 by 1 rectangle at the origin becomes x = -1, y = 0, width 1, height 2.
    Point p[4] = {PointApplyAffineTransform(PointMake(s.origin.x, s.origin.y), t),
                  PointApplyAffineTransform(PointMake(s.origin.x + s.size.width, s.origin.y), t),
                  PointApplyAffineTransform(PointMake(s.origin.x, s.origin.y + s.size.height), t),
                  PointApplyAffineTransform(
                      PointMake(s.origin.x + s.size.width, s.origin.y + s.size.height), t)};
    // Starting from a real corner rather than 0 keeps the origin out of a box that lies away from
    // it.
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i)
    {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return RectMake(x0, y0, x1 - x0, y1 - y0);
}

} // namespace Quartz
} // namespace Platform
