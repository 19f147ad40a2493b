#pragma once
// Points, sizes and rectangles of the Kit, in double as a 64-bit build has them. Kit geometry
// counts from the bottom-left corner (of a view unless it is flipped, of the screen, of a
// window's content), y upwards. These are plain values; nothing here is thread-bound.
//
// A rectangle contains a point when origin <= point < origin + size on both axes, so an empty
// rectangle contains nothing.
//
// Threads: values only; safe everywhere.

namespace Platform
{
namespace Kit
{

struct NSPoint
{
    double x;
    double y;
};

struct NSSize
{
    double width;
    double height;
};

struct NSRect
{
    NSPoint origin;
    NSSize size;
};

inline NSPoint NSMakePoint(double x, double y)
{
    return NSPoint{x, y};
}
inline NSSize NSMakeSize(double width, double height)
{
    return NSSize{width, height};
}
inline NSRect NSMakeRect(double x, double y, double width, double height)
{
    return NSRect{NSPoint{x, y}, NSSize{width, height}};
}

inline bool NSEqualPoints(const NSPoint& a, const NSPoint& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool NSEqualSizes(const NSSize& a, const NSSize& b)
{
    return a.width == b.width && a.height == b.height;
}
inline bool NSEqualRects(const NSRect& a, const NSRect& b)
{
    return NSEqualPoints(a.origin, b.origin) && NSEqualSizes(a.size, b.size);
}
inline bool NSPointInRect(const NSPoint& p, const NSRect& r)
{
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
           p.y < r.origin.y + r.size.height;
}

} // namespace Kit
} // namespace Platform
