/*
 * Writes lines and points straight into a bitmap's pixel memory, while the base class does the
 * rest through the context. A drawing call runs Refresh, which turns the current origin and clip
 * into inclusive pixel bounds, then moves its coordinates by the origin and writes what lies
 * inside through the iterator. The colour is held in two forms, m_SurfaceColor for blending and
 * m_Solid for direct writes, and both follow the base's colour. The functions at the end pick the
 * surface class from the context's bits per pixel and must agree case by case.
 */
#include "Zephal/Graphics/DIBSurface.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace Zephal
{
namespace Graphics
{

namespace Quartz = Platform::Quartz;

namespace
{

bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Fractional part, toward zero (as truncation leaves it).
double Frac(double v)
{
    return v - std::trunc(v);
}

// The outcode of a point against inclusive bounds: 1 below, 2 above, 4 right, 8 left.
template <class T> int Outcode(T x, T y, T left, T right, T top, T bottom)
{
    // y grows downward, so below means y > bottom. Bits combine: below and to the right gives 1 |
    // 4 = 5. A NaN fails these comparisons and would count as inside, so real coordinates pass
    // Finite before they come here.
    int code = 0;
    if (y > bottom)
        code |= 1;
    else if (y < top)
        code |= 2;
    if (x > right)
        code |= 4;
    else if (x < left)
        code |= 8;
    return code;
}

// Enough for any line: each end moves at most twice.
constexpr int kMaxClipSteps = 16;

// Whole coordinates are always finite.
bool Finite(int64_t, int64_t)
{
    return true;
}

// offset * d / over: how far along the other axis a line reaches a bound. Whole coordinates
// fit in 34 bits, so the product needs 128 bits; the quotient is no longer than the line.
int64_t Reach(int64_t offset, int64_t d, int64_t over)
{
    return int64_t(__int128(offset) * __int128(d) / __int128(over));
}
double Reach(double offset, double d, double over)
{
    return offset * d / over;
}

// Clips the line (x1, y1)-(x2, y2) to inclusive bounds by moving its ends onto them. False
// when nothing of it is inside, when it takes more steps than any line needs, or when a
// crossing is not finite.
template <class T> bool ClipLine(T& x1, T& y1, T& x2, T& y2, T left, T right, T top, T bottom)
{
    int c1 = Outcode(x1, y1, left, right, top, bottom);
    int c2 = Outcode(x2, y2, left, right, top, bottom);
    for (int step = 0; c1 | c2; ++step)
    {
        // A bit common to both codes means both ends lie beyond the same bound, so no part is
        // inside. Past this test the divisors below cannot be 0: if one end is below the bottom,
        // the other is not, hence dy != 0.
        if ((c1 & c2) || step == kMaxClipSteps)
            return false;
        int c = c1 ? c1 : c2;
        const T dx = x2 - x1, dy = y2 - y1;
        T x, y;
        if (c & 1)
        {
            // Setting y to the bound itself clears the bit for certain. The crossing is measured
            // from the first end, whichever end moves: for (0, 0)-(10, 20) and bottom 10, x = 0 +
            // 10 * 10 / 20 = 5.
            y = bottom;
            x = x1 + Reach(bottom - y1, dx, dy);
        }
        else if (c & 2)
        {
            y = top;
            x = x1 + Reach(top - y1, dx, dy);
        }
        else if (c & 4)
        {
            x = right;
            y = y1 + Reach(right - x1, dy, dx);
        }
        else
        {
            x = left;
            y = y1 + Reach(left - x1, dy, dx);
        }
        if (!Finite(x, y))
            return false;
        if (c == c1)
        {
            x1 = x;
            y1 = y;
            c1 = Outcode(x1, y1, left, right, top, bottom);
        }
        else
        {
            x2 = x;
            y2 = y;
            c2 = Outcode(x2, y2, left, right, top, bottom);
        }
    }
    return true;
}

// Walks a line along its major axis a, from (a0, b0) to (a1, b1) with a0 <= a1 and
// a1 - a0 >= |b1 - b0|, handing every point to plot as (a, b).
template <class Plot> void WalkLine(int a0, int b0, int a1, int b1, Plot plot)
{
    // e counts down to the next step along b. Because db <= da, one correction brings it back to 0
    // or more. For (0, 0) to (4, 2), e starts at 2 and the points are (0, 0), (1, 0), (2, 1), (3,
    // 1), (4, 2). Equal ends give one point.
    const int da = a1 - a0, db = std::abs(b1 - b0);
    const int step = b1 > b0 ? 1 : (b1 < b0 ? -1 : 0);
    int e = da / 2;
    for (int a = a0, b = b0; a <= a1; ++a)
    {
        plot(a, b);
        e -= db;
        if (e < 0)
        {
            b += step;
            e += da;
        }
    }
}

} // namespace

template <class Iterator>
TDIBSurface<Iterator>::TDIBSurface(Quartz::ContextRef context)
    : CBitmapSurface(context), m_Iterator(GetBitmapData(context), GetBitmapSize(context).width,
                                          GetBitmapSize(context).height),
      m_Pixels(GetBitmapData(context)), m_Width(GetBitmapSize(context).width),
      m_Height(GetBitmapSize(context).height), m_Solid(Iterator::MakeSolid(CColor()))
{
}

// The base call sets the context's stroke colour and the colour used for text; the two pixel forms
// must change with it, or lines and text would differ.
template <class Iterator> void TDIBSurface<Iterator>::SetColor(const CColor& color)
{
    CBitmapSurface::SetColor(color);
    m_SurfaceColor = color;
    m_Solid = Iterator::MakeSolid(color);
}

// The base call must come first: it pops the saved colour, and the two pixel forms are then
// rebuilt from the colour now in force.
template <class Iterator> void TDIBSurface<Iterator>::RestoreState()
{
    CBitmapSurface::RestoreState();
    m_SurfaceColor = GetCurrentColor();
    m_Solid = Iterator::MakeSolid(m_SurfaceColor);
}

template <class Iterator> Quartz::ContextRef TDIBSurface<Iterator>::ReleaseContext()
{
    // Refresh tests this pointer, so lines and points stop here until Retarget sets the memory
    // again.
    m_Pixels = nullptr;
    return CBitmapSurface::ReleaseContext();
}

// Rebuilds what the constructor derives from the context, after the base has taken the new one
// over. The pixel layout must be that of Iterator; RetargetBitmapDrawSurface checks this before it
// calls here.
template <class Iterator> void TDIBSurface<Iterator>::Retarget(Quartz::ContextRef context)
{
    CBitmapSurface::Retarget(context);
    const Core::C2DSize size = GetBitmapSize(context);
    m_Iterator = Iterator(GetBitmapData(context), size.width, size.height);
    m_Pixels = GetBitmapData(context);
    m_Width = size.width;
    m_Height = size.height;
    m_SurfaceColor = CColor();
    m_Solid = Iterator::MakeSolid(CColor());
}

// Sets the bounds that the plotting methods rely on. On false they keep their former values, so a
// caller must return at once.
template <class Iterator> bool TDIBSurface<Iterator>::Refresh()
{
    if (!m_Pixels)
        return false;
    m_Origin = GetOrigin();
    m_Clip = GetClipRect();
    // The origin brings the clip from translated coordinates to bitmap pixels. A clip of x -10 and
    // width 100 under an origin of 10 spans columns 0 to 99, and a bitmap 80 wide cuts that to 79.
    int64_t left = int64_t(m_Clip.x) + m_Origin.x;
    int64_t top = int64_t(m_Clip.y) + m_Origin.y;
    int64_t right = left + m_Clip.width - 1;
    int64_t bottom = top + m_Clip.height - 1;
    // The clip cut to the bitmap: nothing below may write outside the memory.
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, int64_t(m_Width) - 1);
    bottom = std::min<int64_t>(bottom, int64_t(m_Height) - 1);
    // Also catches an empty clip: a width of 0 makes right = left - 1.
    if (left > right || top > bottom)
        return false;
    m_Left = int(left);
    m_Right = int(right);
    m_Top = int(top);
    m_Bottom = int(bottom);
    return true;
}

template <class Iterator> void TDIBSurface<Iterator>::PlotSolid(int x, int y)
{
    if (x >= m_Left && x <= m_Right && y >= m_Top && y <= m_Bottom)
        m_Iterator.WriteSolid(x, y, m_Solid);
}

template <class Iterator> void TDIBSurface<Iterator>::Plot(int x, int y, int coverage)
{
    coverage = Detail::ClampCoverage(coverage);
    if (coverage == 0)
        return;
    // Antialiased lines also plot the neighbour at minor + 1, which may lie one past the edge;
    // this test drops it.
    if (x >= m_Left && x <= m_Right && y >= m_Top && y <= m_Bottom)
        m_Iterator.Blend(x, y, m_SurfaceColor, coverage);
}

// ---------------------------------------------------------------------------------------------
// Integer (solid) operations

template <class Iterator> void TDIBSurface<Iterator>::DrawPoint(const Core::C2DPoint& point)
{
    if (!Refresh())
        return;
    // Summed in 64 bits and narrowed to int only after the bounds test, so a coordinate near the
    // int limit is dropped instead of wrapping into the bitmap.
    int64_t x = int64_t(point.x) + m_Origin.x, y = int64_t(point.y) + m_Origin.y;
    if (x >= m_Left && x <= m_Right && y >= m_Top && y <= m_Bottom)
        m_Iterator.WriteSolid(int(x), int(y), m_Solid);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPoints(const Core::C2DPoint* points, int count)
{
    if (!points || count < 1 || !Refresh())
        return;
    for (int i = 0; i < count; ++i)
    {
        int64_t x = int64_t(points[i].x) + m_Origin.x, y = int64_t(points[i].y) + m_Origin.y;
        if (x >= m_Left && x <= m_Right && y >= m_Top && y <= m_Bottom)
            m_Iterator.WriteSolid(int(x), int(y), m_Solid);
    }
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    if (!Refresh())
        return;
    DrawClippedLine(int64_t(from.x) + m_Origin.x, int64_t(from.y) + m_Origin.y,
                    int64_t(to.x) + m_Origin.x, int64_t(to.y) + m_Origin.y);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPolyline(const Core::C2DPoint* points, int count)
{
    if (!points || count < 2 || !Refresh())
        return;
    // Segments are solid and hold both their ends, so a run of points along one row (or one
    // column) going one way draws the same pixels as one segment from its first point to its
    // last: a curve sampled several times per pixel, flat over much of its width, is walked
    // once per run instead of once per sample.
    auto sign = [](int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    int i = 0;
    // From (0, 0), (3, 0), (7, 0), (7, 5) the first run is the row (0, 0)-(7, 0); the second
    // starts at its last point and is the column (7, 0)-(7, 5).
    while (i + 1 < count)
    {
        const Core::C2DPoint& from = points[i];
        int j = i + 1;
        const bool row = points[j].y == from.y;
        const bool column = points[j].x == from.x;
        if (row || column)
        {
            int direction = row ? sign(points[j].x - from.x) : sign(points[j].y - from.y);
            while (j + 1 < count)
            {
                const Core::C2DPoint& next = points[j + 1];
                if (row ? next.y != from.y : next.x != from.x)
                    break;
                const int step = row ? sign(next.x - points[j].x) : sign(next.y - points[j].y);
                // A turn back ends the run: for x = 0, 5, 2 one segment from 0 to 2 would lose
                // pixels 3 to 5.
                if (step != 0 && direction != 0 && step != direction)
                    break;
                if (direction == 0)
                    direction = step;
                ++j;
            }
        }
        DrawClippedLine(int64_t(from.x) + m_Origin.x, int64_t(from.y) + m_Origin.y,
                        int64_t(points[j].x) + m_Origin.x, int64_t(points[j].y) + m_Origin.y);
        i = j;
    }
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawClippedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    const int64_t left = m_Left, right = m_Right, top = m_Top, bottom = m_Bottom;
    if (!ClipLine(x1, y1, x2, y2, left, right, top, bottom))
        return;
    // Both ends inside: every pixel between them is too.
    int ax = int(x1), ay = int(y1), bx = int(x2), by = int(y2);
    // The longer axis is the major one, so that WalkLine leaves no gaps; on a tie it is x. The
    // swaps below give WalkLine the rising major coordinates it needs.
    if (std::abs(bx - ax) >= std::abs(by - ay))
    {
        if (ax > bx)
        {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        WalkLine(ax, ay, bx, by, [this](int x, int y) { m_Iterator.WriteSolid(x, y, m_Solid); });
    }
    else
    {
        if (ay > by)
        {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        WalkLine(ay, ax, by, bx, [this](int y, int x) { m_Iterator.WriteSolid(x, y, m_Solid); });
    }
}

// ---------------------------------------------------------------------------------------------
// Real (antialiased) operations

template <class Iterator> void TDIBSurface<Iterator>::DrawPoint(const C2DFloatPoint& point)
{
    if (!Refresh())
        return;
    SplatPoint(double(point.x) + m_Origin.x, double(point.y) + m_Origin.y);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPoints(const C2DFloatPoint* points, int count)
{
    if (!points || count < 1 || !Refresh())
        return;
    for (int i = 0; i < count; ++i)
        SplatPoint(double(points[i].x) + m_Origin.x, double(points[i].y) + m_Origin.y);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to)
{
    if (!Refresh())
        return;
    DrawAntialiasedLine(double(from.x) + m_Origin.x, double(from.y) + m_Origin.y,
                        double(to.x) + m_Origin.x, double(to.y) + m_Origin.y);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPolyline(const C2DFloatPoint* points, int count)
{
    if (!points || count < 2 || !Refresh())
        return;
    for (int i = 0; i + 1 < count; ++i)
        DrawAntialiasedLine(double(points[i].x) + m_Origin.x, double(points[i].y) + m_Origin.y,
                            double(points[i + 1].x) + m_Origin.x,
                            double(points[i + 1].y) + m_Origin.y);
}

template <class Iterator> void TDIBSurface<Iterator>::SplatPoint(double x, double y)
{
    if (!Finite(x, y))
        return;
    // No pixel of a point this far out lies strictly inside the bounds; the test also keeps
    // the truncations below in range.
    if (x < m_Left - 2.0 || x > m_Right + 2.0 || y < m_Top - 2.0 || y > m_Bottom + 2.0)
        return;
    int i = int(x), j = int(y);
    double fx = x - i, fy = y - j;
    struct
    {
        int u, v;
        double weight;
    } const splats[] = {{i, j, fx * fy},
                        {i + 1, j, (1 - fx) * fy},
                        {i, j + 1, fx * (1 - fy)},
                        {i + 1, j + 1, (1 - fx) * (1 - fy)}};
    for (const auto& s : splats)
        if (m_Left < s.u && s.u < m_Right && m_Top < s.v && s.v < m_Bottom)
            Plot(s.u, s.v, int(255 * s.weight));
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawAntialiasedLine(double x1, double y1, double x2, double y2)
{
    if (!Finite(x1, y1) || !Finite(x2, y2))
        return;
    const double left = m_Left, right = m_Right, top = m_Top, bottom = m_Bottom;
    if (!ClipLine(x1, y1, x2, y2, left, right, top, bottom))
        return;

    const double dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = std::fabs(dy) <= std::fabs(dx);
    double u, w, v, z; // major and minor of the end with the smaller major, then of the other
    if (xMajor)
    {
        bool inOrder = x1 <= x2;
        u = inOrder ? x1 : x2;
        w = inOrder ? y1 : y2;
        v = inOrder ? x2 : x1;
        z = inOrder ? y2 : y1;
    }
    else
    {
        bool inOrder = y1 <= y2;
        u = inOrder ? y1 : y2;
        w = inOrder ? x1 : x2;
        v = inOrder ? y2 : y1;
        z = inOrder ? x2 : x1;
    }
    const double majorDiff = v - u, minorDiff = z - w;
    // The major difference is the larger one, so it is 0 only when both ends coincide, and the
    // division is then skipped. Otherwise g, the minor change per major pixel, lies between -1 and
    // 1.
    const double g = majorDiff != 0 ? minorDiff / majorDiff : 0;
    const int farMinor = xMajor ? m_Bottom : m_Right;
    auto plot = [&](int major, int minor, int coverage)
    {
        if (xMajor)
            Plot(major, minor, coverage);
        else
            Plot(minor, major, coverage);
    };
    auto plotSolid = [&](int major, int minor)
    {
        if (xMajor)
            PlotSolid(major, minor);
        else
            PlotSolid(minor, major);
    };

    // First end.
    const int a = int(u + 0.5);
    {
        // The line is extended to the centre of pixel a, and gap is the part of that pixel it
        // covers. With u = 3.25, a is 3 and gap is 1 - 0.75 = 0.25; at a minor of 5.5, pixels 5
        // and 6 each get int(0.5 * 0.25 * 255) = 31.
        double y = w + (a - u) * g;
        double gap = 1 - Frac(u + 0.5);
        int iy = int(y);
        plot(a, iy, int((1 - Frac(y)) * gap * 255));
        if (iy + 1 <= farMinor)
            plot(a, iy + 1, int(Frac(y) * gap * 255));
    }
    // Last end.
    const int b = int(v + 0.5);
    {
        // At the far end the covered part is on the other side: v = 8.25 gives b = 8 and gap 0.75.
        // If a equals b, both ends blend into the same place and the interior loops do not run.
        double y = z + (b - v) * g;
        double gap = Frac(v + 0.5);
        int iy = int(y);
        plot(b, iy, int((1 - Frac(y)) * gap * 255));
        if (iy + 1 <= farMinor)
            plot(b, iy + 1, int(Frac(y) * gap * 255));
    }
    // Interior.
    if (std::fabs(minorDiff) >= 1.0 / 255)
    {
        // The minor coordinate at a + 1; g is then added per pixel. At 5.25, p is int(0.25 * 255)
        // = 63, so minor 5 gets 192 and minor 6 gets 63.
        double position = w + (a - u) * g + g;
        for (int m = a + 1; m < b; ++m, position += g)
        {
            int p = int(Frac(position) * 255);
            int minor = int(position);
            plot(m, minor, 255 - p);
            plot(m, minor + 1, p);
        }
    }
    else
    {
        // Nearly parallel to an axis, so one minor value serves the whole interior: 5.002 is
        // within 1/255 of 5 and is written solid, while 5.5 is split into 128 on 5 and 127 on 6.
        int rounded = int(w + 0.5);
        if (std::fabs(w - rounded) < 1.0 / 255)
        {
            for (int m = a + 1; m < b; ++m)
                plotSolid(m, rounded);
        }
        else
        {
            int p = int(Frac(w) * 255);
            int minor = int(w);
            for (int m = a + 1; m < b; ++m)
            {
                plot(m, minor + 1, p);
                plot(m, minor, 255 - p);
            }
        }
    }
}

// The method bodies live here, so a new pixel layout needs its instantiation here, an extern line
// in the header and a case in both switches below.
template class TDIBSurface<CDIB32BGRIterator>;
template class TDIBSurface<CDIB24BGRIterator>;
template class TDIBSurface<CDIB16BGRIterator>;
template class TDIBSurface<CDIB8MonoIterator>;

namespace
{
template <class Surface> bool RetargetAs(IDrawSurface& surface, Quartz::ContextRef context)
{
    // The exact type is needed: a surface of another pixel layout would write with the wrong
    // iterator. It also makes the static_cast valid.
    if (typeid(surface) != typeid(Surface))
        return false;
    static_cast<Surface&>(surface).Retarget(context);
    return true;
}
} // namespace

// On false nothing was touched and the caller still owns its reference of the context; on true the
// surface has adopted it.
bool RetargetBitmapDrawSurface(IDrawSurface& surface, Quartz::ContextRef context)
{
    if (!AsBitmapContext(context))
        return false;
    switch (GetBitmapBitsPerPixel(context))
    {
    case 8:
        return RetargetAs<TDIBSurface<CDIB8MonoIterator>>(surface, context);
    case 16:
        return RetargetAs<TDIBSurface<CDIB16BGRIterator>>(surface, context);
    case 24:
        return RetargetAs<TDIBSurface<CDIB24BGRIterator>>(surface, context);
    case 32:
        return RetargetAs<TDIBSurface<CDIB32BGRIterator>>(surface, context);
    default:
        return RetargetAs<CBitmapSurface>(surface, context);
    }
}

// The caller must delete the surface returned, which has adopted the reference; on null the
// reference stays with the caller. A depth without an iterator gets the plain CBitmapSurface.
IDrawSurface* CreateBitmapDrawSurface(Quartz::ContextRef context)
{
    if (!AsBitmapContext(context))
        return nullptr;
    switch (GetBitmapBitsPerPixel(context))
    {
    case 8:
        return new TDIBSurface<CDIB8MonoIterator>(context);
    case 16:
        return new TDIBSurface<CDIB16BGRIterator>(context);
    case 24:
        return new TDIBSurface<CDIB24BGRIterator>(context);
    case 32:
        return new TDIBSurface<CDIB32BGRIterator>(context);
    default:
        return new CBitmapSurface(context);
    }
}

} // namespace Graphics
} // namespace Zephal
