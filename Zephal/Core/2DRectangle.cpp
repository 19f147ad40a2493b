#include "Zephal/Core/2DRectangle.h"

#include "Zephal/Core/IntConversion.h"

#include <algorithm>
#include <climits>

namespace Zephal
{
namespace Core
{

// Edges are computed in 64 bits so that rectangles near the int limits do not overflow;
// results are brought back into the int range (ClampToInt).

C2DRectangle::C2DRectangle(const C2DPoint& first, const C2DPoint& last)
    : x(first.x), y(first.y), width(ClampToInt(static_cast<long long>(last.x) - first.x + 1)),
      height(ClampToInt(static_cast<long long>(last.y) - first.y + 1))
{
}

C2DRectangle& C2DRectangle::Offset(const C2DPoint& delta)
{
    x = ClampToInt(static_cast<long long>(x) + delta.x);
    y = ClampToInt(static_cast<long long>(y) + delta.y);
    return *this;
}

C2DRectangle& C2DRectangle::Normalize()
{
    if (width < 0)
    {
        x = ClampToInt(static_cast<long long>(x) + width);
        width = ClampToInt(-static_cast<long long>(width));
    }
    if (height < 0)
    {
        y = ClampToInt(static_cast<long long>(y) + height);
        height = ClampToInt(-static_cast<long long>(height));
    }
    return *this;
}

bool C2DRectangle::Contains(const C2DPoint& point, const C2DRectangle& rectangle)
{
    return rectangle.x <= point.x &&
           point.x < static_cast<long long>(rectangle.x) + rectangle.width &&
           rectangle.y <= point.y &&
           point.y < static_cast<long long>(rectangle.y) + rectangle.height;
}

C2DRectangle C2DRectangle::Intersect(const C2DRectangle& a, const C2DRectangle& b)
{
    int left = std::max(a.x, b.x);
    int top = std::max(a.y, b.y);
    long long right =
        std::min(static_cast<long long>(a.x) + a.width, static_cast<long long>(b.x) + b.width);
    long long bottom =
        std::min(static_cast<long long>(a.y) + a.height, static_cast<long long>(b.y) + b.height);
    long long width = right - left;
    long long height = bottom - top;
    return C2DRectangle(left, top, width < 0 ? 0 : ClampToInt(width),
                        height < 0 ? 0 : ClampToInt(height));
}

C2DRectangle& C2DRectangle::Subtract(const C2DRectangle& other)
{
    const long long left = x;
    const long long right = left + width;
    const long long top = y;
    const long long bottom = top + height;
    const long long otherLeft = other.x;
    const long long otherRight = otherLeft + other.width;
    const long long otherTop = other.y;
    const long long otherBottom = otherTop + other.height;

    if (otherLeft > left || otherRight < right)
    {
        // The other rectangle does not span the whole width: only a band at the left or the
        // right can go, and only when it spans the whole height.
        if (otherTop > top || otherBottom < bottom)
            return *this;
        if (otherLeft > left)
        {
            if (otherRight < right)
                return *this; // inside the width: removing it would split this rectangle
            long long overlap = right - otherLeft;
            if (overlap > 0)
                width = ClampToInt(width - overlap);
        }
        else
        {
            long long overlap = otherRight - left;
            if (overlap > 0)
            {
                x = ClampToInt(otherRight);
                width = ClampToInt(width - overlap);
            }
        }
        return *this;
    }

    // The other rectangle spans the whole width: a band at the top or the bottom goes.
    if (otherTop > top)
    {
        if (otherBottom < bottom)
            return *this;
        long long overlap = bottom - otherTop;
        if (overlap > 0)
            height = ClampToInt(height - overlap);
    }
    else
    {
        long long overlap = otherBottom - top;
        if (overlap > 0)
        {
            y = ClampToInt(otherBottom);
            height = ClampToInt(height - overlap);
        }
    }
    return *this;
}

} // namespace Core
} // namespace Zephal
