#pragma once
// IDrawSurface: the one interface every drawer paints through. Lines, points, rectangles,
// fills, images, bitmaps, layers and text in integer pixel coordinates, (0, 0) at the top-left
// corner and y growing downwards; an origin (Translate), a clip (ClipToRect) and a state stack
// (SaveState / RestoreState, which must balance within one drawer call).
// IAdaptedDrawSurface adds ReleaseContext: the surface hands its native context back.
// CDrawSurface is the implementation over a native context of the drawing layer.
//
// Coordinates. The native context given to a surface is already set up top-down (a flip about
// its top edge) with the text matrix (1, 0, 0, −1, 0, 0). Line and point operations address the
// centre of a pixel: integer and real coordinates both get + 0.5.
// - DrawLine strokes (a + 0.5) → (b + 0.5), one pixel wide; DrawPoint (x, y) strokes the half
//   pixel (x + 1, y + 0.5) → (x + 0.5, y + 0.5).
// - DrawPolyline (n < 2: nothing), DrawPoints (n ≤ 0: nothing) and DrawRectangle (width or height
//   0: nothing; else four lines (x, y)→(r, y)→(r, b)→(x, b)→(x, y) with r = x + w − 1,
//   b = y + h − 1) call the virtual DrawLine / DrawPoint, so a derived surface's own line and
//   point drawing serves them.
// - SetPenStyle is accepted and ignored: lines are solid.
// - Images: the source part is the image itself when the source rectangle is the whole image,
//   else the pixels the native sub-image would take, drawn from the image without making one
//   (a source outside the image draws nothing). It is drawn through a local flip about the
//   destination, so that its top row lands on the destination's top row; a part smaller than
//   the destination is stretched to it. The opacity forms call the virtual SaveState, set the
//   alpha, call the plain form and RestoreState.
// - DrawBitmap draws an image over the bitmap's memory, made without copying and without
//   taking ownership: the one the bitmap keeps (CBitmap::GetDrawingImage), else one made for
//   the drawing and released at once; a bitmap without pixels draws nothing.
// - Text: UTF-8 with the font of the last SetFont (none at construction: nothing is drawn and
//   every extent is (0, 0)). Invalid UTF-8 draws nothing and measures (0, 0). Quality 3 turns
//   antialiasing off; DrawText at a point leaves that setting on the context. With transparent
//   text off the text's box (or the rectangle) is first filled with the fill colour.
//   DrawText at a point and the single-line format lay the text out as one line; the rectangle
//   form then turns it by the font's escapement keeping its box inside the rectangle, and
//   places it by the format's alignments. GetTextExtent (rotated) is the bounding box of the
//   turned text, computed in double; the formatted form with the single-line bit ignores the
//   width.
// - Multi-line formats (single-line bit clear) go through one line breaker, BreakLines, for
//   drawing and for measuring alike: a line ends at every "\n" (a "\r" before it is dropped, a
//   final newline opens no line); with the word-break bit and a width above 0 a line also ends
//   after the last word that keeps it within the width (the spaces ending a wrapped line are
//   dropped), and a word wider than the width keeps a line of its own. Every line is ceil(ascent +
//   descent) of the font high. The extent is (ceil of the widest line, lines x line height); the
//   drawing breaks at the rectangle's width and places the block and each line by the alignments.
//   Multi-line text is not turned by the escapement.
// - SetFont asks the font for its native font, then keeps a clone of it (the clone is made
//   before the font held so far is deleted, so a surface may be given its own font back). A
//   font equal to the one held (same class, the nine description values, for shared fonts the
//   same manager) keeps the held one: no clone. The surface also keeps the last few fonts it
//   held (and the one ForgetFont dropped) and takes an equal one of those back instead of
//   cloning, so drawers that alternate between their fonts on one surface make no clones.
//   ForgetFont: no font from now on, as at construction.
// - Lines of text: the surface keeps the last few lines it laid out, each with its text, font,
//   colour and underline. A line asked for again with all four unchanged is the kept one. A new
//   text in a style of which four lines are kept (or all eight places are taken) is laid out
//   again in the storage of that style's line used least recently, when nothing else holds it;
//   any other line is made anew, in a free place or in place of the kept line used least
//   recently. What is drawn and measured is the same as with a new line.
// - GetOrigin (this class): (−truncate(tx + 0.5), −truncate(ty + 0.5)) of the native
//   transformation's translation; software surfaces answer the sum of their translations.
//   GetClipRect: the native clip's bounding box (truncate(x), truncate(y), truncate(w + 0.5),
//   truncate(h + 0.5)). Values beyond the int range are held at its ends.
// - SaveState saves the native state and pushes the current colour; RestoreState restores the
//   native state and pops the colour (an empty stack leaves the colour as it is).
// - GetBitmap: null when the context has no pixel memory; otherwise one bitmap adapter per
//   surface, re-targeted when the context changed. It stays owned by the surface.
//
// - Retarget(context): the surface serves another drawing as a new one over the context would:
//   it adopts the caller's reference of the context (releasing the one it held) and forgets
//   what drawers set on it (colour and the saved colours, font, transparent text), keeping only
//   its storage. For surfaces kept from one paint to the next (RetargetDrawSurface).
//
// Ownership. A surface adopts one reference of its context (no retain) and releases it when it
// is deleted. A caller lending a context it does not own calls ReleaseContext before deleting
// the surface: the context comes back with the caller's reference untouched and the surface
// draws nothing afterwards.
//
// Graphics::CreateDrawSurface(context): null for null; over a bitmap context with pixel memory
// the software surface of its depth (DIBSurface.h), else a CDrawSurface; the surface adopts the
// caller's reference. Graphics::RetargetDrawSurface(surface, context): when the surface is of
// the class CreateDrawSurface makes for the context, Retarget(context) and true; otherwise false
// and nothing changed (the caller keeps its reference).
//
// CKeptDrawSurface: a surface kept from one drawing to the next and lent a context for each.
// Lend(context) re-targets the kept surface at the context, or makes one with CreateDrawSurface
// when there is none or it is of another kind, taking a reference of its own (null for a null
// context); GiveBack hands the context back, so that between drawings the surface holds none.
// Lending again before GiveBack gives the first context back. What it lends a surface holds
// no memory of the context: the memory must live until GiveBack. Graphics::MeasureTextExtent
// measures a text with a font on a surface (a temporary 2 x 2 one when none is given), between
// SaveState and RestoreState.
//
// Threads: the UI thread, inside one paint or off-screen drawing; no locks.

#include "Platform/Quartz/QuartzContext.h"
#include "Platform/Quartz/QuartzLine.h"
#include "Zephal/Core/IntConversion.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/TextFormat.h"
#include "Zephal/Graphics/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Graphics
{

class IBitmap;
class IImage;
class IFont;
class CBitmapAdapter;

// The point of the real-valued line and point operations.
class C2DFloatPoint
{
public:
    C2DFloatPoint() : x(0), y(0) {}
    C2DFloatPoint(float x, float y) : x(x), y(y) {}
    float x;
    float y;
};

// A native layer with its size, as the three layer operations take it. No part of the system
// makes layers; a caller provides its own.
class INativeLayer
{
public:
    virtual Platform::Quartz::LayerRef GetNativeLayer() = 0;
    virtual Platform::Quartz::LayerRef GetNativeLayer() const = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual ~INativeLayer() {}
};

class IDrawSurface
{
public:
    virtual Platform::Quartz::ContextRef GetContext() = 0;
    virtual void SetColor(const CColor& color) = 0;
    virtual void SetPenStyle(int style) = 0;
    virtual void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) = 0;
    virtual void DrawPolyline(const Core::C2DPoint* points, int count) = 0;
    virtual void DrawPoint(const Core::C2DPoint& point) = 0;
    virtual void DrawPoints(const Core::C2DPoint* points, int count) = 0;
    virtual void DrawRectangle(const Core::C2DRectangle& rect) = 0;
    virtual void DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) = 0;
    virtual void DrawPolyline(const C2DFloatPoint* points, int count) = 0;
    virtual void DrawPoint(const C2DFloatPoint& point) = 0;
    virtual void DrawPoints(const C2DFloatPoint* points, int count) = 0;
    virtual void SetFillColor(const CColor& color) = 0;
    virtual void FillRectangle(const Core::C2DRectangle& rect) = 0;
    virtual void DrawImage(IImage& image, const Core::C2DPoint& source,
                           const Core::C2DPoint& destination, const Core::C2DSize& size) = 0;
    virtual void DrawImage(IImage& image, const Core::C2DPoint& source,
                           const Core::C2DPoint& destination, const Core::C2DSize& size,
                           unsigned char opacity) = 0;
    virtual void DrawImage(IImage& image, const Core::C2DRectangle& source,
                           const Core::C2DRectangle& destination) = 0;
    virtual void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source,
                            const Core::C2DPoint& destination, const Core::C2DSize& size) = 0;
    virtual void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source,
                            const Core::C2DPoint& destination, const Core::C2DSize& size,
                            unsigned char opacity) = 0;
    virtual void DrawBitmap(IBitmap& bitmap, const Core::C2DRectangle& source,
                            const Core::C2DRectangle& destination) = 0;
    virtual void DrawLayer(INativeLayer& layer, const Core::C2DPoint& destination) = 0;
    virtual void DrawLayer(INativeLayer& layer, const Core::C2DPoint& destination,
                           unsigned char opacity) = 0;
    virtual void DrawLayer(INativeLayer& layer, const Core::C2DRectangle& destination) = 0;
    virtual void DrawText(const char* text, const Core::C2DPoint& topLeft) = 0;
    virtual void DrawText(const char* text, const Core::C2DRectangle& rect,
                          const CTextFormat& format) = 0;
    virtual void SetFont(const IFont& font) = 0;
    virtual void SetTransparentText(bool transparent) = 0;
    virtual Core::C2DSize GetTextExtent(const char* text) = 0;
    virtual Core::C2DSize GetTextExtent(const char* text, const CTextFormat& format, int width) = 0;
    virtual void Translate(const Core::C2DPoint& offset) = 0;
    virtual Core::C2DPoint GetOrigin() = 0;
    virtual Core::C2DRectangle GetClipRect() = 0;
    virtual void ClipToRect(const Core::C2DRectangle& rect) = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual IBitmap* GetBitmap() = 0;
    virtual const IBitmap* GetBitmap() const = 0;
    virtual ~IDrawSurface() {}
};

class IAdaptedDrawSurface : public IDrawSurface
{
public:
    // The native context, now the caller's; the surface forgets it and draws nothing after.
    virtual Platform::Quartz::ContextRef ReleaseContext() = 0;
};

class CDrawSurface : public IAdaptedDrawSurface
{
public:
    // Adopts the caller's reference of the context (which may be null).
    explicit CDrawSurface(Platform::Quartz::ContextRef context);
    CDrawSurface(const CDrawSurface&) = delete;
    CDrawSurface& operator=(const CDrawSurface&) = delete;
    ~CDrawSurface() override;

    Platform::Quartz::ContextRef GetContext() override;
    void SetColor(const CColor& color) override;
    void SetPenStyle(int style) override;
    void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override;
    void DrawPolyline(const Core::C2DPoint* points, int count) override;
    void DrawPoint(const Core::C2DPoint& point) override;
    void DrawPoints(const Core::C2DPoint* points, int count) override;
    void DrawRectangle(const Core::C2DRectangle& rect) override;
    void DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) override;
    void DrawPolyline(const C2DFloatPoint* points, int count) override;
    void DrawPoint(const C2DFloatPoint& point) override;
    void DrawPoints(const C2DFloatPoint* points, int count) override;
    void SetFillColor(const CColor& color) override;
    void FillRectangle(const Core::C2DRectangle& rect) override;
    void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                   const Core::C2DSize& size) override;
    void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                   const Core::C2DSize& size, unsigned char opacity) override;
    void DrawImage(IImage& image, const Core::C2DRectangle& source,
                   const Core::C2DRectangle& destination) override;
    void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source,
                    const Core::C2DPoint& destination, const Core::C2DSize& size) override;
    void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source,
                    const Core::C2DPoint& destination, const Core::C2DSize& size,
                    unsigned char opacity) override;
    void DrawBitmap(IBitmap& bitmap, const Core::C2DRectangle& source,
                    const Core::C2DRectangle& destination) override;
    void DrawLayer(INativeLayer& layer, const Core::C2DPoint& destination) override;
    void DrawLayer(INativeLayer& layer, const Core::C2DPoint& destination,
                   unsigned char opacity) override;
    void DrawLayer(INativeLayer& layer, const Core::C2DRectangle& destination) override;
    void DrawText(const char* text, const Core::C2DPoint& topLeft) override;
    void DrawText(const char* text, const Core::C2DRectangle& rect,
                  const CTextFormat& format) override;
    void SetFont(const IFont& font) override;
    void SetTransparentText(bool transparent) override;
    Core::C2DSize GetTextExtent(const char* text) override;
    Core::C2DSize GetTextExtent(const char* text, const CTextFormat& format, int width) override;
    void Translate(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetOrigin() override;
    Core::C2DRectangle GetClipRect() override;
    void ClipToRect(const Core::C2DRectangle& rect) override;
    void SaveState() override;
    void RestoreState() override;
    IBitmap* GetBitmap() override;
    const IBitmap* GetBitmap() const override;
    Platform::Quartz::ContextRef ReleaseContext() override;

    virtual void Retarget(Platform::Quartz::ContextRef context);

    // The text's unrotated extent (ceil(width), ceil(ascent + descent)); (0, 0) for a null
    // text, invalid UTF-8 or without a font.
    virtual Core::C2DSize MeasureText(const char* text);

    // Drops the font (nothing is drawn until the next SetFont); its clone is kept for reuse.
    void ForgetFont();

    // Observers for tests and derived surfaces.
    const CColor& GetCurrentColor() const { return m_Color; }
    const IFont* GetFont() const { return m_Layout.GetFont(); }
    bool IsTransparentText() const { return m_TransparentText; }

protected:
    // For derived surfaces: drops the bitmap adapter, releases the context held, adopts the new.
    void SetContext(Platform::Quartz::ContextRef context);

private:
    // One stroked segment between the pixel centres of the two points.
    void StrokeSegment(double fromX, double fromY, double toX, double toY);
    template <class Point> void DrawEachSegment(const Point* points, int count);
    template <class Point> void DrawEachPoint(const Point* points, int count);
    void DrawNativeImage(Platform::Quartz::ImageRef image, const Core::C2DRectangle& source,
                         const Core::C2DRectangle& destination);
    void DrawLines(const char* text, const Core::C2DRectangle& rect, const CTextFormat& format);

    Platform::Quartz::ContextRef m_Context;
    std::unique_ptr<CBitmapAdapter> m_BitmapAdapter; // made on the first GetBitmap
    std::vector<CColor> m_ColorStack;
    CColor m_Color;
    CTextLayout m_Layout; // the font, its spares, the kept lines and the line breaker
    bool m_TransparentText;
};

using Core::TruncateToInt;

IDrawSurface* CreateDrawSurface(Platform::Quartz::ContextRef context);
bool RetargetDrawSurface(IDrawSurface& surface, Platform::Quartz::ContextRef context);

class CKeptDrawSurface
{
public:
    CKeptDrawSurface() = default;
    CKeptDrawSurface(const CKeptDrawSurface&) = delete;
    CKeptDrawSurface& operator=(const CKeptDrawSurface&) = delete;
    ~CKeptDrawSurface() { GiveBack(); }

    IDrawSurface* Lend(Platform::Quartz::ContextRef context);
    void GiveBack();

private:
    std::unique_ptr<IDrawSurface> m_Surface;
    bool m_Lent = false;
};
Core::C2DSize MeasureTextExtent(const char* text, const CTextFormat& format, int width,
                                const IFont* font, IDrawSurface* surface);

} // namespace Graphics
} // namespace Zephal
