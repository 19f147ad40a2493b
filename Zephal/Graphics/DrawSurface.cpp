/*
 * Implements a draw surface over a Quartz context, in coordinates that grow downward. Lines and
 * fills go straight to the context, images are flipped while they are drawn, and text is laid out
 * by m_Layout and placed by its baseline. The surface owns one reference of its context. m_Color
 * repeats the colour for text and is saved beside the context's state, so SaveState and
 * RestoreState must be paired. The functions after the class choose or re-target a surface for a
 * context, and CKeptDrawSurface lends the same surface object repeatedly.
 */
#include "Zephal/Graphics/DrawSurface.h"

#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/Font.h"
#include "Zephal/Graphics/Image.h"
#include "Zephal/Graphics/SharedFont.h"

#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzFont.h"
#include "Platform/Quartz/QuartzString.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>

namespace Zephal
{
namespace Graphics
{

namespace Quartz = Platform::Quartz;

namespace
{

constexpr double kPi = 3.14159265358979323846;

Quartz::Rect ToRect(const Core::C2DRectangle& r)
{
    return Quartz::RectMake(double(r.x), double(r.y), double(r.width), double(r.height));
}

} // namespace

// Adopts the caller's reference: nothing is retained here, and the destructor, SetContext or the
// receiver of ReleaseContext lets it go.
CDrawSurface::CDrawSurface(Quartz::ContextRef context) : m_Context(context), m_TransparentText(true)
{
}

CDrawSurface::~CDrawSurface()
{
    // The adapter lets go before the reference is dropped, so it is not left pointing at a
    // released context.
    if (m_BitmapAdapter)
        m_BitmapAdapter->Detach();
    m_BitmapAdapter.reset();
    SafeRelease(m_Context);
    m_Context = nullptr;
}

// Takes over a reference from the caller and drops the old one. Passing the context already set
// needs a reference of its own too, as one is released here.
void CDrawSurface::SetContext(Quartz::ContextRef context)
{
    if (m_BitmapAdapter)
        m_BitmapAdapter->Detach();
    m_BitmapAdapter.reset();
    SafeRelease(m_Context);
    m_Context = context;
}

Quartz::ContextRef CDrawSurface::GetContext()
{
    return m_Context;
}

void CDrawSurface::SetColor(const CColor& color)
{
    Quartz::ContextSetRGBStrokeColor(m_Context, color.R / 255.0, color.G / 255.0, color.B / 255.0,
                                     1.0);
    m_Color = color;
}

void CDrawSurface::SetPenStyle(int) {}

// Lines and points run through the centres of their pixels; a point is the half-pixel segment
// that strokes exactly its pixel. Integer and real coordinates draw alike.
void CDrawSurface::StrokeSegment(double fromX, double fromY, double toX, double toY)
{
    Quartz::ContextBeginPath(m_Context);
    Quartz::ContextMoveToPoint(m_Context, fromX + 0.5, fromY + 0.5);
    Quartz::ContextAddLineToPoint(m_Context, toX + 0.5, toY + 0.5);
    Quartz::ContextStrokePath(m_Context);
}

template <class Point> void CDrawSurface::DrawEachSegment(const Point* points, int count)
{
    if (!points || count < 2)
        return;
    // DrawLine is virtual and chosen by the point type, so a derived surface draws these segments
    // in its own way.
    for (int i = 0; i + 1 < count; ++i)
        DrawLine(points[i], points[i + 1]);
}

template <class Point> void CDrawSurface::DrawEachPoint(const Point* points, int count)
{
    if (!points || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        DrawPoint(points[i]);
}

void CDrawSurface::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    StrokeSegment(from.x, from.y, to.x, to.y);
}

void CDrawSurface::DrawPolyline(const Core::C2DPoint* points, int count)
{
    DrawEachSegment(points, count);
}

void CDrawSurface::DrawPoint(const Core::C2DPoint& point)
{
    // For (3, 4) the path runs from (4, 4.5) to (3.5, 4.5), that is from the pixel's right edge to
    // its centre.
    StrokeSegment(point.x + 0.5, point.y, point.x, point.y);
}

void CDrawSurface::DrawPoints(const Core::C2DPoint* points, int count)
{
    DrawEachPoint(points, count);
}

void CDrawSurface::DrawRectangle(const Core::C2DRectangle& rect)
{
    // A width of 0 would put the right edge at x - 1 and still draw lines.
    if (rect.width == 0 || rect.height == 0)
        return;
    // Corners in 64 bits, held at the int range: a rectangle reaching past it still draws its
    // visible edges.
    int r = Core::ClampToInt(int64_t(rect.x) + rect.width - 1);
    int b = Core::ClampToInt(int64_t(rect.y) + rect.height - 1);
    Core::C2DPoint topLeft(rect.x, rect.y), topRight(r, rect.y), bottomRight(r, b),
        bottomLeft(rect.x, b);
    // The corners are inclusive: (2, 3) with size 4 by 5 reaches to r = 5 and b = 7. Through
    // DrawLine a derived surface draws the outline itself.
    DrawLine(topLeft, topRight);
    DrawLine(topRight, bottomRight);
    DrawLine(bottomRight, bottomLeft);
    DrawLine(bottomLeft, topLeft);
}

void CDrawSurface::DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to)
{
    StrokeSegment(from.x, from.y, to.x, to.y);
}

void CDrawSurface::DrawPolyline(const C2DFloatPoint* points, int count)
{
    DrawEachSegment(points, count);
}

void CDrawSurface::DrawPoint(const C2DFloatPoint& point)
{
    StrokeSegment(point.x + 0.5, point.y, point.x, point.y);
}

void CDrawSurface::DrawPoints(const C2DFloatPoint* points, int count)
{
    DrawEachPoint(points, count);
}

// This colour lives in the context alone: m_Color, and therefore text, keeps its own, and the
// context's saved state brings the fill colour back.
void CDrawSurface::SetFillColor(const CColor& color)
{
    Quartz::ContextSetRGBFillColor(m_Context, color.R / 255.0, color.G / 255.0, color.B / 255.0,
                                   1.0);
}

void CDrawSurface::FillRectangle(const Core::C2DRectangle& rect)
{
    Quartz::ContextFillRect(m_Context, ToRect(rect));
}

void CDrawSurface::DrawNativeImage(Quartz::ImageRef image, const Core::C2DRectangle& s,
                                   const Core::C2DRectangle& d)
{
    if (!image || !m_Context)
        return;
    // A part of the image is drawn straight from its pixels: no sub-image is made.
    const bool whole = s.x == 0 && s.y == 0 && s.width == int(Quartz::ImageGetWidth(image)) &&
                       s.height == int(Quartz::ImageGetHeight(image));
    Quartz::Rect part;
    if (!whole && !Quartz::ImageGetPartInRect(image, ToRect(s), &part))
        return;
    // Quartz draws images with y upward, so the y axis is turned over at the bottom edge of the
    // target. For d = (10, 20, 30, 40), local y 0 falls on 60 and local y 40 on 20. The saved
    // state confines this to the one image.
    Quartz::ContextSaveGState(m_Context);
    Quartz::ContextTranslateCTM(m_Context, 0, double(d.y) + double(d.height));
    Quartz::ContextScaleCTM(m_Context, 1, -1);
    const Quartz::Rect target = Quartz::RectMake(double(d.x), 0, double(d.width), double(d.height));
    if (whole)
        Quartz::ContextDrawImage(m_Context, target, image);
    else
        Quartz::ContextDrawImagePart(m_Context, target, image, ToRect(s));
    Quartz::ContextRestoreGState(m_Context);
}

void CDrawSurface::DrawImage(IImage& image, const Core::C2DPoint& source,
                             const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    DrawNativeImage(image.GetNativeImage(), Core::C2DRectangle(source, size),
                    Core::C2DRectangle(destination, size));
}

void CDrawSurface::DrawImage(IImage& image, const Core::C2DPoint& source,
                             const Core::C2DPoint& destination, const Core::C2DSize& size,
                             unsigned char opacity)
{
    // The alpha is set inside a saved state, so it ends with this image; 128 gives about 0.5.
    // RestoreState is virtual, so a derived surface keeps its own colour copies in step.
    SaveState();
    Quartz::ContextSetAlpha(m_Context, opacity / 255.0);
    DrawImage(image, source, destination, size);
    RestoreState();
}

void CDrawSurface::DrawImage(IImage& image, const Core::C2DRectangle& source,
                             const Core::C2DRectangle& destination)
{
    DrawNativeImage(image.GetNativeImage(), source, destination);
}

void CDrawSurface::DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source,
                              const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    DrawBitmap(bitmap, Core::C2DRectangle(source, size), Core::C2DRectangle(destination, size));
}

void CDrawSurface::DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source,
                              const Core::C2DPoint& destination, const Core::C2DSize& size,
                              unsigned char opacity)
{
    SaveState();
    Quartz::ContextSetAlpha(m_Context, opacity / 255.0);
    DrawBitmap(bitmap, source, destination, size);
    RestoreState();
}

void CDrawSurface::DrawBitmap(IBitmap& bitmap, const Core::C2DRectangle& source,
                              const Core::C2DRectangle& destination)
{
    Quartz::ContextRef context = AsBitmapContext(bitmap.GetContext());
    if (!context)
        return;
    // The bitmaps of the framework keep the image that draws them (an off-screen buffer is
    // drawn at every paint); another bitmap's pixels are borrowed only while they are drawn.
    if (const CBitmap* kept = dynamic_cast<const CBitmap*>(&bitmap))
    {
        // Without a kept image, control falls through to the temporary one below. The kept image
        // belongs to the bitmap and is not released here.
        if (Quartz::ImageRef image = kept->GetDrawingImage())
        {
            DrawNativeImage(image, source, destination);
            return;
        }
    }
    Quartz::ImageRef image = CreateImageFromContext(context, false, nullptr, nullptr);
    DrawNativeImage(image, source, destination);
    SafeRelease(image);
}

void CDrawSurface::DrawLayer(INativeLayer& layer, const Core::C2DPoint& destination)
{
    Quartz::LayerRef native = layer.GetNativeLayer();
    if (!native || !m_Context)
        return;
    Core::C2DSize size = layer.GetSize();
    Quartz::ContextSaveGState(m_Context);
    Quartz::ContextTranslateCTM(m_Context, 0, double(destination.y) + double(size.height));
    Quartz::ContextScaleCTM(m_Context, 1, -1);
    Quartz::ContextDrawLayerAtPoint(m_Context, Quartz::PointMake(double(destination.x), 0), native);
    Quartz::ContextRestoreGState(m_Context);
}

void CDrawSurface::DrawLayer(INativeLayer& layer, const Core::C2DPoint& destination,
                             unsigned char opacity)
{
    SaveState();
    Quartz::ContextSetAlpha(m_Context, opacity / 255.0);
    DrawLayer(layer, destination);
    RestoreState();
}

void CDrawSurface::DrawLayer(INativeLayer& layer, const Core::C2DRectangle& destination)
{
    Quartz::LayerRef native = layer.GetNativeLayer();
    if (native && m_Context)
        Quartz::ContextDrawLayerInRect(m_Context, ToRect(destination), native);
}

void CDrawSurface::DrawText(const char* text, const Core::C2DPoint& topLeft)
{
    if (!m_Context)
        return;
    Quartz::LineRef line = m_Layout.CreateLine(text, true, m_Color);
    if (!line)
        return;
    double ascent = 0, descent = 0;
    double width = Quartz::LineGetTypographicBounds(line, &ascent, &descent, nullptr);
    // The background is filled first, in the current fill colour, and rounded up to cover a broken
    // pixel: a width of 41.2 fills 42.
    if (!m_TransparentText)
        Quartz::ContextFillRect(m_Context, Quartz::RectMake(topLeft.x, topLeft.y, std::ceil(width),
                                                            std::ceil(ascent + descent)));
    Quartz::ContextSetShouldAntialias(m_Context, m_Layout.GetFont()->GetQuality() != 3);
    // Quartz places text by its baseline: a top of 10 and an ascent of 12.5 put it at 22.5.
    Quartz::ContextSetTextPosition(m_Context, topLeft.x, topLeft.y + ascent);
    Quartz::LineDraw(line, m_Context);
    Quartz::Release(line);
}

void CDrawSurface::DrawText(const char* text, const Core::C2DRectangle& rect,
                            const CTextFormat& format)
{
    if (!m_Context)
        return;
    if (!format.IsSingleLine())
    {
        DrawLines(text, rect, format);
        return;
    }
    Quartz::LineRef line = m_Layout.CreateLine(text, true, m_Color);
    if (!line)
        return;
    // Filled before any rotation, so the background is the upright rectangle even for turned text.
    if (!m_TransparentText)
        FillRectangle(rect);
    double ascent = 0, descent = 0;
    double textWidth = Quartz::LineGetTypographicBounds(line, &ascent, &descent, nullptr);
    // Drawing happens in a local system: origin at the rectangle's corner, then turned by the
    // escapement, then moved to the baseline. Restoring the state at the end undoes these steps
    // and the antialias setting.
    Quartz::ContextSaveGState(m_Context);
    Quartz::ContextTranslateCTM(m_Context, rect.x, rect.y);
    float e = m_Layout.GetFont()->GetEscapement();
    float W = float(rect.width), H = float(rect.height);
    float boxWidth = W, boxHeight = H;
    if (e != 0 && std::isfinite(e))
    {
        float a = float(e / 180.0 * kPi);
        float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        if (std::fabs(c - s) >= 1e-6f)
        {
            // A box w by h turned by the angle spans c*w + s*h across and s*w + c*h down; solved
            // for W and H, this gives the box that fits the rectangle. At 90 degrees with W = 100
            // and H = 20, c is 0 and s is 1: boxWidth is 20 and boxHeight 100.
            boxWidth = (c * W - s * H) / (c * c - s * s);
            boxHeight = (c * H - s * W) / (c * c - s * s);
        }
        else
        {
            // Near 45 degrees c*c - s*s goes to 0 and the equations have no single solution. The
            // height comes from the line's image instead, and the width from H = c * (w + h): H =
            // 100 and a height of 20 give 141.4 - 20 = 121.4.
            boxHeight = float(Quartz::RectGetHeight(Quartz::LineGetImageBounds(line, m_Context)));
            boxWidth = H / c - boxHeight;
        }
        // Turns -90 into 270, for example, to choose the quadrant. The branches move the origin to
        // the corner where the turned text starts: at 90 degrees that is (0, H), as boxWidth then
        // equals H.
        float t = std::fmod(360.0f + e, 360.0f);
        if (t <= 90)
            Quartz::ContextTranslateCTM(m_Context, 0, s * boxWidth);
        else if (t <= 180)
            Quartz::ContextTranslateCTM(m_Context, c * boxWidth, H);
        else if (t <= 270)
            Quartz::ContextTranslateCTM(m_Context, W, H - s * boxWidth);
        else
            Quartz::ContextTranslateCTM(m_Context, W - c * boxWidth, 0);
        // Negated because y grows downward here: a positive escapement turns the text
        // counterclockwise on the screen.
        Quartz::ContextRotateCTM(m_Context, -e / 180.0 * kPi);
    }
    // The distance from the box's top to the baseline. With boxHeight 20, ascent 12 and descent 4
    // it is 12 for top, 16 for bottom and 14 for centred text.
    double vertical = 0;
    if (format.m_VerticalAlignment == CTextFormat::kAlignTop)
        vertical = ascent;
    else if (format.m_VerticalAlignment == CTextFormat::kAlignBottom)
        vertical = boxHeight - descent;
    else
        vertical = (boxHeight - ascent - descent) * 0.5 + ascent;
    // Text wider than the box gets a negative offset unless it is left-aligned, and then sticks
    // out on the left or on both sides.
    double horizontal = 0;
    if (format.m_HorizontalAlignment == CTextFormat::kAlignLeft)
        horizontal = 0;
    else if (format.m_HorizontalAlignment == CTextFormat::kAlignRight)
        horizontal = boxWidth - textWidth;
    else
        horizontal = (boxWidth - textWidth) * 0.5;
    Quartz::ContextTranslateCTM(m_Context, horizontal, vertical);
    Quartz::ContextSetShouldAntialias(m_Context, m_Layout.GetFont()->GetQuality() != 3);
    Quartz::ContextSetTextPosition(m_Context, 0, 0);
    Quartz::LineDraw(line, m_Context);
    Quartz::ContextRestoreGState(m_Context);
    Quartz::Release(line);
}

void CDrawSurface::DrawLines(const char* text, const Core::C2DRectangle& rect,
                             const CTextFormat& format)
{
    std::vector<std::string> lines;
    int lineHeight = 0;
    if (!m_Layout.BreakLines(text, format, rect.width, lines, lineHeight))
        return;
    if (!m_TransparentText)
        FillRectangle(rect);
    // Taken from the font, not from each line, so that the baselines are evenly spaced.
    const double ascent = Quartz::FontGetAscent(m_Layout.GetFont()->GetNativeFont());
    // Three lines of 20 in a height of 100 start at 40 when aligned to the bottom and at 20 when
    // centred. A total above the height gives a negative top, and the text then begins above the
    // rectangle.
    const double total = double(lines.size()) * lineHeight;
    double top = 0;
    if (format.m_VerticalAlignment == CTextFormat::kAlignBottom)
        top = rect.height - total;
    else if (format.m_VerticalAlignment != CTextFormat::kAlignTop)
        top = (rect.height - total) * 0.5;
    Quartz::ContextSaveGState(m_Context);
    Quartz::ContextTranslateCTM(m_Context, rect.x, rect.y);
    Quartz::ContextSetShouldAntialias(m_Context, m_Layout.GetFont()->GetQuality() != 3);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // An empty line draws nothing but keeps its place, since the position comes from i.
        if (lines[i].empty())
            continue;
        Quartz::LineRef line = m_Layout.CreateLine(lines[i].c_str(), true, m_Color);
        if (!line)
            continue;
        double width = Quartz::LineGetTypographicBounds(line, nullptr, nullptr, nullptr);
        double left = 0;
        if (format.m_HorizontalAlignment == CTextFormat::kAlignRight)
            left = rect.width - width;
        else if (format.m_HorizontalAlignment != CTextFormat::kAlignLeft)
            left = (rect.width - width) * 0.5;
        Quartz::ContextSetTextPosition(m_Context, left, top + double(i) * lineHeight + ascent);
        Quartz::LineDraw(line, m_Context);
        Quartz::Release(line);
    }
    Quartz::ContextRestoreGState(m_Context);
}

void CDrawSurface::SetFont(const IFont& font)
{
    m_Layout.SetFont(font);
}

void CDrawSurface::ForgetFont()
{
    m_Layout.ForgetFont();
}

void CDrawSurface::SetTransparentText(bool transparent)
{
    m_TransparentText = transparent;
}

// The size before any rotation, rounded up so that the text fits: 41.2 by 15.3 gives 42 by 16. It
// uses the layout and not the context.
Core::C2DSize CDrawSurface::MeasureText(const char* text)
{
    Quartz::LineRef line = m_Layout.CreateLine(text, false, m_Color);
    if (!line)
        return Core::C2DSize();
    double ascent = 0, descent = 0;
    double width = Quartz::LineGetTypographicBounds(line, &ascent, &descent, nullptr);
    Quartz::Release(line);
    return Core::C2DSize(TruncateToInt(std::ceil(width)),
                         TruncateToInt(std::ceil(ascent + descent)));
}

Core::C2DSize CDrawSurface::GetTextExtent(const char* text)
{
    Core::C2DSize m = MeasureText(text);
    if (!m_Layout.GetFont())
        return m;
    double e = m_Layout.GetFont()->GetEscapement();
    if (e == 0 || !std::isfinite(e))
        return m;
    // The upright box around the turned text, rounded to the nearest pixel: 100 by 20 at 30
    // degrees gives int(86.6 + 10 + 0.5) = 97 by int(50 + 17.3 + 0.5) = 67.
    double a = e / 180.0 * kPi;
    double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    return Core::C2DSize(TruncateToInt(m.width * c + m.height * s + 0.5),
                         TruncateToInt(m.width * s + m.height * c + 0.5));
}

Core::C2DSize CDrawSurface::GetTextExtent(const char* text, const CTextFormat& format, int width)
{
    if (format.IsSingleLine())
        return GetTextExtent(text);
    std::vector<std::string> lines;
    int lineHeight = 0;
    if (!m_Layout.BreakLines(text, format, width, lines, lineHeight))
        return Core::C2DSize();
    double widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, m_Layout.MeasureLineWidth(line));
    const int64_t height = int64_t(lines.size()) * lineHeight;
    return Core::C2DSize(TruncateToInt(std::ceil(widest)), Core::ClampToInt(height));
}

void CDrawSurface::Translate(const Core::C2DPoint& offset)
{
    Quartz::ContextTranslateCTM(m_Context, double(offset.x), double(offset.y));
}

Core::C2DPoint CDrawSurface::GetOrigin()
{
    Quartz::AffineTransform t = Quartz::ContextGetCTM(m_Context);
    return Core::C2DPoint(-TruncateToInt(t.tx + 0.5), -TruncateToInt(t.ty + 0.5));
}

Core::C2DRectangle CDrawSurface::GetClipRect()
{
    // The box is in the coordinates of the current translation. Its corner is truncated and its
    // size rounded: a width of 99.7 gives 100.
    Quartz::Rect box = Quartz::ContextGetClipBoundingBox(m_Context);
    return Core::C2DRectangle(TruncateToInt(box.origin.x), TruncateToInt(box.origin.y),
                              TruncateToInt(box.size.width + 0.5),
                              TruncateToInt(box.size.height + 0.5));
}

void CDrawSurface::ClipToRect(const Core::C2DRectangle& rect)
{
    Quartz::ContextClipToRect(m_Context, ToRect(rect));
}

// The colour stack grows with the context's own, one entry per save. The font and the
// transparent-text flag are not saved.
void CDrawSurface::SaveState()
{
    Quartz::ContextSaveGState(m_Context);
    m_ColorStack.push_back(m_Color);
}

void CDrawSurface::RestoreState()
{
    Quartz::ContextRestoreGState(m_Context);
    if (!m_ColorStack.empty())
    {
        m_Color = m_ColorStack.back();
        m_ColorStack.pop_back();
    }
}

// The adapter is made on first use and kept. It belongs to the surface: the pointer is good until
// SetContext, ReleaseContext or the surface's end.
IBitmap* CDrawSurface::GetBitmap()
{
    Quartz::ContextRef context = AsBitmapContext(m_Context);
    if (!context)
        return nullptr;
    if (!m_BitmapAdapter)
        m_BitmapAdapter.reset(new CBitmapAdapter(context));
    else if (m_BitmapAdapter->GetContext() != context)
    {
        m_BitmapAdapter->Detach();
        m_BitmapAdapter->SetContext(context);
    }
    return m_BitmapAdapter.get();
}

const IBitmap* CDrawSurface::GetBitmap() const
{
    return const_cast<CDrawSurface*>(this)->GetBitmap();
}

// Hands the surface's reference to the caller, who must release it. The surface is left with a
// null context, so its destructor has none to release.
Quartz::ContextRef CDrawSurface::ReleaseContext()
{
    Quartz::ContextRef context = m_Context;
    m_Context = nullptr;
    if (m_BitmapAdapter)
        m_BitmapAdapter->Detach();
    m_BitmapAdapter.reset();
    return context;
}

// Puts the surface back to the state of a new one, so that colour, saved colours, font and text
// mode of the previous drawing do not carry over.
void CDrawSurface::Retarget(Quartz::ContextRef context)
{
    SetContext(context);
    m_ColorStack.clear();
    m_Color = CColor();
    ForgetFont(); // kept as a spare: the next drawing most likely sets it again
    m_TransparentText = true;
}

// ---------------------------------------------------------------------------------------------

IDrawSurface* CreateDrawSurface(Quartz::ContextRef context)
{
    if (!context)
        return nullptr;
    if (AsBitmapContext(context))
        return CreateBitmapDrawSurface(context);
    return new CDrawSurface(context);
}

bool RetargetDrawSurface(IDrawSurface& surface, Quartz::ContextRef context)
{
    if (!context)
        return false;
    if (AsBitmapContext(context))
        return RetargetBitmapDrawSurface(surface, context);
    // The exact type counts: a bitmap surface derives from CDrawSurface but must not be given a
    // context without pixels. On false the caller keeps its reference.
    if (typeid(surface) != typeid(CDrawSurface))
        return false;
    static_cast<CDrawSurface&>(surface).Retarget(context);
    return true;
}

IDrawSurface* CKeptDrawSurface::Lend(Quartz::ContextRef context)
{
    // Ends an earlier loan first, so the surface serves one context at a time.
    GiveBack();
    if (!context)
        return nullptr;
    Quartz::Retain(context); // the surface's reference while it is lent
    // Either way the surface adopts the reference just retained. A refused context, say one of
    // another pixel depth, makes a new surface replace the kept one.
    if (!m_Surface || !RetargetDrawSurface(*m_Surface, context))
        m_Surface.reset(CreateDrawSurface(context));
    m_Lent = m_Surface != nullptr;
    if (!m_Lent)
        Quartz::Release(context);
    return m_Surface.get();
}

// Drops the context but keeps the surface object for the next Lend. A second call in a row does
// nothing.
void CKeptDrawSurface::GiveBack()
{
    if (!m_Lent)
        return;
    m_Lent = false;
    // Every surface CreateDrawSurface makes can let its context go; any other is not kept.
    if (IAdaptedDrawSurface* adapted = dynamic_cast<IAdaptedDrawSurface*>(m_Surface.get()))
        SafeRelease(adapted->ReleaseContext());
    else
        m_Surface.reset();
}

Core::C2DSize MeasureTextExtent(const char* text, const CTextFormat& format, int width,
                                const IFont* font, IDrawSurface* surface)
{
    // Declaration order matters: temporary is destroyed before bitmap, whose memory it draws on.
    // Measuring draws nothing, so 2 by 2 pixels are enough.
    std::unique_ptr<CDIBBitmap> bitmap;
    std::unique_ptr<IDrawSurface> temporary;
    if (!surface)
    {
        bitmap.reset(new CDIBBitmap(Core::C2DSize(2, 2), 32));
        temporary.reset(bitmap->CreateDrawSurface());
        surface = temporary.get();
        if (!surface)
            return Core::C2DSize();
    }
    surface->SaveState();
    if (font)
        surface->SetFont(*font);
    Core::C2DSize extent = surface->GetTextExtent(text, format, width);
    surface->RestoreState();
    return extent;
}

} // namespace Graphics
} // namespace Zephal
