#pragma once
// Integer pixel geometry: points, sizes and rectangles of windows, widgets, layout cells and
// dirty regions. Plain values, copied freely; nothing keeps sizes non-negative except the
// intersection, which clamps them at 0.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

namespace Zephal
{
namespace Core
{

class C2DPoint
{
public:
    C2DPoint() : x(0), y(0) {}
    C2DPoint(int x, int y) : x(x), y(y) {}

    C2DPoint& operator+=(const C2DPoint& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }

    C2DPoint& Negate()
    {
        x = -x;
        y = -y;
        return *this;
    }

    bool operator==(const C2DPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const C2DPoint& other) const { return !(*this == other); }

    int x;
    int y;
};

class C2DSize
{
public:
    C2DSize() : width(0), height(0) {}
    C2DSize(int width, int height) : width(width), height(height) {}

    bool operator==(const C2DSize& other) const
    {
        return width == other.width && height == other.height;
    }
    bool operator!=(const C2DSize& other) const { return !(*this == other); }

    int width;
    int height;
};

// Top-left corner and size: covers the columns x to x + width - 1 and the rows y to
// y + height - 1. A width or height of 0 or less covers nothing.
class C2DRectangle
{
public:
    C2DRectangle() : x(0), y(0), width(0), height(0) {}
    C2DRectangle(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    C2DRectangle(const C2DPoint& position, const C2DSize& size)
        : x(position.x), y(position.y), width(size.width), height(size.height)
    {
    }
    // From two corners that both lie inside the rectangle.
    C2DRectangle(const C2DPoint& first, const C2DPoint& last);

    C2DPoint GetPosition() const { return C2DPoint(x, y); }
    C2DSize GetSize() const { return C2DSize(width, height); }
    bool IsEmpty() const { return width <= 0 || height <= 0; }

    C2DRectangle& Offset(const C2DPoint& delta);

    // Makes width and height non-negative, keeping the covered area.
    C2DRectangle& Normalize();

    // x <= point.x < x + width and y <= point.y < y + height.
    static bool Contains(const C2DPoint& point, const C2DRectangle& rectangle);
    bool Contains(const C2DPoint& point) const { return Contains(point, *this); }

    // The common part; a width or height that would be negative is 0.
    static C2DRectangle Intersect(const C2DRectangle& a, const C2DRectangle& b);

    // Removes the band that other covers from this rectangle when what is left is still one
    // rectangle; otherwise nothing changes. When other covers this rectangle entirely the
    // height becomes 0 or negative.
    C2DRectangle& Subtract(const C2DRectangle& other);

    bool operator==(const C2DRectangle& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const C2DRectangle& other) const { return !(*this == other); }

    int x;
    int y;
    int width;
    int height;
};

} // namespace Core
} // namespace Zephal
