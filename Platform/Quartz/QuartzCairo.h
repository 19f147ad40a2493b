#pragma once
// Inside of the drawing layer: the state of a context and the bracket around every drawing
// call that reaches cairo. Included by the layer's own sources only.
//
// Every drawing call runs as
//     cairo_t* cr = BeginDrawing(context);   // null: the call draws nothing
//     ... cairo calls with matrices made by ToCairo(...) ...
//     EndDrawing(context);
// BeginDrawing marks the memory dirty (the program may have written it since the last call),
// refreshes a grey context's colour shadow, resets cairo's clip to ours, empties the path and
// sets the transformation to the identity, the operator and the antialiasing; every drawing call
// sets its source, and the font, stroke and matrices it uses. EndDrawing flushes the surface
// (every pixel is in memory when the call returns) and folds a grey shadow back into the grey
// bytes. The surface and its cairo_t are kept by the context between calls (its memory outlives
// it) and let go with it, or at once after a call that left cairo in an error. cairo's own
// save/restore is never used, so no input can unbalance it.
//
// Threads: as the context.

#include "Platform/Quartz/QuartzContext.h"
#include "Platform/Quartz/QuartzFont.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace Platform
{
namespace Quartz
{

struct CClipEntry
{
    AffineTransform ctm;
    Rect rect;
    bool antialias;
};

struct CGraphicsState
{
    AffineTransform ctm = {1, 0, 0, 1, 0, 0};
    double alpha = 1;
    bool antialias = true;
    double fill[4] = {0, 0, 0, 1};
    double stroke[4] = {0, 0, 0, 1};
    std::vector<CClipEntry> clips;
    Rect deviceClip = {{0, 0}, {0, 0}}; // bounding box of the clip in device space
    // Every entry of clips is an axis-aligned rectangle on whole device pixels (in cairo's
    // range): the clip is then exactly deviceClip.
    bool pixelClips = true;
};

struct CPathPoint
{
    Point device; // device space (the transformation at the time the point was added)
    bool move;
};

enum class ContextKind
{
    Bitmap,
    Display,
    Layer,
};

struct CQuartzContext::CState
{
    ContextKind kind = ContextKind::Bitmap;
    PixelLayout layout = PixelLayout::None;
    unsigned char* data = nullptr;
    bool ownsData = false;
    size_t width = 0;
    size_t height = 0;
    size_t bytesPerRow = 0;
    size_t bitsPerComponent = 0;
    size_t bitsPerPixel = 0;
    uint32_t bitmapInfo = 0;
    CQuartzContext* target = nullptr; // display contexts: the bitmap context drawn into (retained)
    std::vector<uint32_t> shadow;     // grey contexts: the colour pixels cairo draws into
    // Only between BeginDrawing and EndDrawing: the surface over the pixels and its cairo_t.
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // The surface and cairo_t kept from one drawing call to the next (made at the first).
    cairo_surface_t* keptSurface = nullptr;
    cairo_t* keptCr = nullptr;
    CGraphicsState current;
    // The saved states are saved[0 .. savedCount); the entries past it keep their buffers for
    // the next save, so a steady save/restore pattern allocates nothing.
    std::vector<CGraphicsState> saved;
    size_t savedCount = 0;
    AffineTransform textMatrix = {1, 0, 0, 1, 0, 0};
    std::vector<CPathPoint> path;

    ~CState();
};

// The memory a context draws into (a display context's target's).
CQuartzContext::CState* GetPixelOwner(ContextRef context);

// A surface over the owner's pixels (or grey shadow), or null for memory that is not drawn.
cairo_surface_t* CreatePixelSurface(CQuartzContext::CState& owner);

cairo_t* BeginDrawing(ContextRef context);
void EndDrawing(ContextRef context);

// user space → cairo's pixel space (y down) of the context.
bool ToCairo(const CQuartzContext::CState& state, const AffineTransform& ctm, cairo_matrix_t* out);
cairo_matrix_t MakeCairoMatrix(const AffineTransform& t);

// A cairo surface over an image's pixels, or over the pixels of the part (whole pixels, from
// the image's top-left corner, inside the image) when one is given: no copy where cairo can
// read the layout directly; null for a layout that is not drawn. The caller destroys it before
// the call returns.
cairo_surface_t* CreateImageSurface(ImageRef image, const Rect* part,
                                    std::vector<uint32_t>* scratch);

// Paints a surface of width × height pixels (top row first) into rect with the context's
// alpha: bilinear or nearest sampling, edges padded.
void PaintSurfaceInRect(ContextRef context, cairo_surface_t* surface, size_t width, size_t height,
                        const Rect& rect, bool interpolate);

// A font's face: the cairo face (with any synthesis), a scaled font at the font's size for
// unhinted measuring, and the metrics in points.
struct CQuartzFont::CFace
{
    std::string family;
    bool bold = false;
    bool italic = false;
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* metrics = nullptr;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double underlinePosition = 0;
    double underlineThickness = 0;

    ~CFace();
};

// Unhinted metrics and outlines; grey antialiasing unless antialias is false.
cairo_font_options_t* CreateFontOptions(bool antialias);

// Largest magnitude of a pixel coordinate handed to cairo (its fixed-point range is ±2^23).
constexpr double kMaxCairoCoordinate = 4194304.0;

} // namespace Quartz
} // namespace Platform
