#pragma once
// TDIBSurface<iterator>: the software surfaces over bitmap memory, one per pixel layout
// (RGBPixelAccess.h: 32-bit BGRA, 24-bit BGR, 16-bit x1r5g5b5, 8-bit grey). Fills, images, text,
// clip, translation and state are the drawing layer's (CBitmapSurface); lines and points are
// written into the memory by the surface itself:
// - integer lines and points are solid: the pixel gets the colour's solid value, no blending;
// - real lines and points are antialiased: coverage blends toward the colour (RGBPixelAccess.h).
//
// Each operation first reads the origin (GetOrigin) and the clip (GetClipRect moved by the
// origin) once, and moves every point given by the origin, so Translate, ClipToRect, SaveState
// and RestoreState apply to them as to the drawing layer. The clip is cut to the bitmap: no
// operation writes outside the pixel memory, whatever the coordinates.
//
// Integer lines: clipped with outcodes (1 below, 2 above, 4 right, 8 left) and truncating
// division in 64-bit arithmetic (no overflow for any int input), then drawn with Bresenham
// (major axis x when |dx| ≥ |dy|; e starts at half the major length). Points inside the clip
// are written. DrawRectangle is the CDrawSurface outline through these lines.
//
// Real points (SplatPoint): with i, j the truncated coordinates and fx, fy their fractions,
// (i, j) gets coverage 255·fx·fy, (i + 1, j) 255·(1 − fx)·fy, (i, j + 1) 255·fx·(1 − fy) and
// (i + 1, j + 1) 255·(1 − fx)·(1 − fy) (truncated), each only strictly inside the clip bounds.
// An integral point so lands wholly on (i + 1, j + 1).
//
// Real lines (DrawAntialiasedLine): clipped with the same outcodes in double arithmetic (at most
// eight steps), then drawn along the major axis with weighted endpoints and a two-pixel interior
// (a line thinner than 1/255 across is treated as axis-parallel: solid when it lies on a pixel
// row or column, else split between two). Polylines blend their joints twice.
//
// Bad coordinates: a point with a NaN or infinite coordinate is skipped (its line is not
// drawn); huge values are clipped in double and never converted to int outside the clip.
// After ReleaseContext every line and point operation does nothing.
//
// Ownership: the surface holds one reference of the context (adopted) and none of its memory;
// it must be deleted before the memory goes.
//
// Threads: the thread that draws into the bitmap; no locks.

#include "Zephal/Graphics/BitmapSurface.h"
#include "Zephal/Graphics/RGBPixelAccess.h"

namespace Zephal
{
namespace Graphics
{

template <class Iterator> class TDIBSurface : public CBitmapSurface
{
public:
    // Adopts the caller's reference of the context.
    explicit TDIBSurface(Platform::Quartz::ContextRef context);

    using CBitmapSurface::DrawLine;
    using CBitmapSurface::DrawPoint;
    using CBitmapSurface::DrawPoints;
    using CBitmapSurface::DrawPolyline;

    void SetColor(const CColor& color) override;
    void RestoreState() override;
    Platform::Quartz::ContextRef ReleaseContext() override;
    void Retarget(Platform::Quartz::ContextRef context) override;

    void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override;
    void DrawPolyline(const Core::C2DPoint* points, int count) override;
    void DrawPoint(const Core::C2DPoint& point) override;
    void DrawPoints(const Core::C2DPoint* points, int count) override;
    void DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) override;
    void DrawPolyline(const C2DFloatPoint* points, int count) override;
    void DrawPoint(const C2DFloatPoint& point) override;
    void DrawPoints(const C2DFloatPoint* points, int count) override;

private:
    // Reads origin and clip; false when nothing can be drawn.
    bool Refresh();
    void DrawClippedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    void DrawAntialiasedLine(double x1, double y1, double x2, double y2);
    void SplatPoint(double x, double y);
    void Plot(int x, int y, int coverage);
    void PlotSolid(int x, int y);

    Iterator m_Iterator;
    void* m_Pixels;
    int m_Width;
    int m_Height;
    CColor m_SurfaceColor;
    typename Iterator::Solid m_Solid;
    Core::C2DPoint m_Origin;
    Core::C2DRectangle m_Clip;
    int m_Left = 0;
    int m_Right = -1;
    int m_Top = 0;
    int m_Bottom = -1;
};

extern template class TDIBSurface<CDIB32BGRIterator>;
extern template class TDIBSurface<CDIB24BGRIterator>;
extern template class TDIBSurface<CDIB16BGRIterator>;
extern template class TDIBSurface<CDIB8MonoIterator>;

} // namespace Graphics
} // namespace Zephal
