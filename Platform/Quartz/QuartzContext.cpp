/*
 * Draws into bitmaps the program can reach, using cairo, and keeps the state each drawing call
 * needs: transformation, clip, colours, path and text matrix. Setters only record values, and
 * nothing reaches cairo until a fill, stroke, image or layer call opens the
 * BeginDrawing/EndDrawing bracket. Coordinates go from user space through the current
 * transformation to a y-up device space, and ToCairo flips them into cairo's y-down pixels.
 * Display contexts have their own state but draw into their target's memory, while layers are
 * contexts with memory of their own that are painted like images. Setters ignore non-finite input
 * and leave the old value, so later arithmetic can rely on the stored state.
 */
#include "Platform/Quartz/QuartzContext.h"

#include "Platform/Quartz/QuartzCairo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace Platform
{
namespace Quartz
{

namespace
{
// Largest width or height of a context. It matches the limit of cairo's image surfaces and keeps a
// 32-bit row (32767 * 4 = 131068 bytes) well inside an int.
constexpr size_t kMaxContextEdge = 32767;

bool IsFinite(double v)
{
    return std::isfinite(v);
}

// A NaN would pass through both comparisons unchanged, so callers test with IsFinite first.
double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Null in, null out: the entry points below rely on this to turn a null context into a call that
// does nothing or returns a default.
CQuartzContext::CState* StateOf(ContextRef context)
{
    return context ? context->GetState() : nullptr;
}

// False for display and layer contexts too, so the BitmapContext getters answer null or 0 for them
// although they also have a size and a layout.
bool IsBitmap(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    return state && state->kind == ContextKind::Bitmap;
}

// Grey bytes → the opaque colour pixels cairo draws into.
void FillShadow(CQuartzContext::CState& state)
{
    // The shadow is packed at width pixels per row while the grey rows may have padding, so the
    // two sides step by different strides. The multiplication copies the byte into red, green and
    // blue: 0x80 becomes 0xFF808080.
    for (size_t y = 0; y < state.height; ++y)
    {
        const unsigned char* row = state.data + y * state.bytesPerRow;
        uint32_t* out = state.shadow.data() + y * state.width;
        for (size_t x = 0; x < state.width; ++x)
            out[x] = 0xFF000000u | (uint32_t(row[x]) * 0x010101u);
    }
}

// Colour pixels → grey bytes, with the software surfaces' own formula.
void FoldShadow(CQuartzContext::CState& state)
{
    // The weights add up to 4, so a pixel cairo left alone folds back to its own value: (v + 2v +
    // v) >> 2 = v. A drawn colour of 200, 100, 50 gives 450 >> 2 = 112. Alpha is ignored, and the
    // padding bytes at the end of each row are not touched.
    for (size_t y = 0; y < state.height; ++y)
    {
        unsigned char* row = state.data + y * state.bytesPerRow;
        const uint32_t* in = state.shadow.data() + y * state.width;
        for (size_t x = 0; x < state.width; ++x)
        {
            uint32_t p = in[x];
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            row[x] = static_cast<unsigned char>((r + 2 * g + b) >> 2);
        }
    }
}

// Checks the format and builds the state shared by bitmap and layer contexts, or returns null with
// nothing left allocated. The caller owns the result. Memory passed in as data is used in place
// and never freed here, so it has to outlive the context.
CQuartzContext::CState* NewBitmapState(void* data, size_t width, size_t height,
                                       size_t bitsPerComponent, size_t bytesPerRow,
                                       ColorSpaceRef space, uint32_t bitmapInfo)
{
    if (!space || width == 0 || height == 0 || width > kMaxContextEdge || height > kMaxContextEdge)
        return nullptr;
    // An 8-bit RGB context has 32 bits per pixel; 8-bit components in any other colour model mean
    // one byte per pixel. Depths other than 8 and 5 leave this at 0 and depend on GetPixelLayout's
    // answer.
    size_t bitsPerPixel = 0;
    if (bitsPerComponent == 8)
        bitsPerPixel = space->GetModel() == kColorSpaceModelRGB ? 32 : 8;
    else if (bitsPerComponent == 5)
        bitsPerPixel = 16;
    PixelLayout layout = GetPixelLayout(bitsPerComponent, bitsPerPixel, space, bitmapInfo, true);
    if (layout == PixelLayout::None)
        return nullptr;
    size_t minimum = GetMinimumBytesPerRow(layout, width);
    // Only memory allocated here gets a computed stride, rounded up to whole words: a minimum of 5
    // bytes becomes 8. A caller that passes its own memory must also pass its stride.
    if (!data && bytesPerRow == 0)
        bytesPerRow = (minimum + 3) & ~size_t(3);
    if (bytesPerRow < minimum)
        return nullptr;
    // cairo addresses 32-bit rows in whole words.
    if (layout == PixelLayout::ARGB32 && bytesPerRow % 4 != 0)
        return nullptr;
    // Held by a unique_ptr until the end, so the early return after a failed allocation frees the
    // state.
    std::unique_ptr<CQuartzContext::CState> state(new CQuartzContext::CState);
    if (!data)
    {
        // Zeroed memory starts a colour context fully transparent and a grey one black.
        data = std::calloc(height, bytesPerRow);
        if (!data)
            return nullptr;
        // Set only once the allocation has succeeded; the destructor frees data on this flag
        // alone.
        state->ownsData = true;
    }
    state->kind = ContextKind::Bitmap;
    state->layout = layout;
    state->data = static_cast<unsigned char*>(data);
    state->width = width;
    state->height = height;
    state->bytesPerRow = bytesPerRow;
    state->bitsPerComponent = bitsPerComponent;
    state->bitsPerPixel = bitsPerPixel;
    state->bitmapInfo = bitmapInfo;
    // The clip starts as the whole bitmap with no entries in clips, so an unclipped context needs
    // no clip in cairo, whose own surface bounds do the job.
    state->current.deviceClip = RectMake(0, 0, double(width), double(height));
    if (layout == PixelLayout::Grey8)
        state->shadow.assign(width * height, 0xFF000000u);
    return state.release();
}
} // namespace

CQuartzContext::CState::~CState()
{
    // cairo lets go of the memory before it goes.
    if (keptCr)
        cairo_destroy(keptCr);
    // Finishing cuts the surface off from the pixels even if something still holds a reference to
    // it; destroying alone would only drop this reference.
    if (keptSurface)
    {
        cairo_surface_finish(keptSurface);
        cairo_surface_destroy(keptSurface);
    }
    if (ownsData)
        std::free(data);
    // Comes last because a display context's surface lies over the target's pixels, and this
    // release may be what frees them.
    Platform::Quartz::Release(target);
}

// Takes ownership of the state; the destructor deletes it.
CQuartzContext::CQuartzContext(CState* state) : CObject(ContextGetTypeID()), m_State(state) {}

CQuartzContext::~CQuartzContext()
{
    delete m_State;
}

TypeID ContextGetTypeID()
{
    // A function-local static, so the type is registered once, at the first use, and each later
    // call returns the same id.
    static const TypeID type = RegisterType("Quartz.Context");
    return type;
}

// ---------------------------------------------------------------------------------------------
// The bracket around every drawing call

CQuartzContext::CState* GetPixelOwner(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    // One step is enough: DisplayContextCreate refuses a display context as target, so a target
    // always has pixels of its own.
    if (state && state->kind == ContextKind::Display)
        return state->target->GetState();
    return state;
}

cairo_matrix_t MakeCairoMatrix(const AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Applies ctm first and then the flip: in a context 100 pixels high, device y 10 lands on cairo's
// y 90. Returns false and leaves out unset when the result cannot be inverted, since cairo puts a
// cairo_t given such a matrix into an error state.
bool ToCairo(const CQuartzContext::CState& state, const AffineTransform& ctm, cairo_matrix_t* out)
{
    // Device space is y-up; cairo's pixels are y-down.
    AffineTransform base = {1, 0, 0, -1, 0, double(state.height)};
    AffineTransform t = AffineTransformConcat(ctm, base);
    if (!AffineTransformIsInvertible(t))
        return false;
    *out = MakeCairoMatrix(t);
    return true;
}

cairo_surface_t* CreatePixelSurface(CQuartzContext::CState& owner)
{
    cairo_surface_t* surface = nullptr;
    if (owner.layout == PixelLayout::ARGB32)
        surface =
            cairo_image_surface_create_for_data(owner.data, CAIRO_FORMAT_ARGB32, int(owner.width),
                                                int(owner.height), int(owner.bytesPerRow));
    else if (owner.layout == PixelLayout::Grey8)
        surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(owner.shadow.data()), CAIRO_FORMAT_ARGB32,
            int(owner.width), int(owner.height), int(owner.width * 4));
    // cairo reports failure through a surface in an error state rather than a null pointer, so the
    // status has to be read; the error surface is still passed to destroy.
    if (surface && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    return surface;
}

namespace
{
// Narrows cairo's clip by one recorded rectangle, through the transformation that was current when
// it was recorded. cairo_clip intersects with the clip already set and consumes the path, so
// calling this per entry builds up the intersection. The matrix and antialiasing stay changed;
// BeginDrawing sets both again afterwards.
void ClipToEntry(const CQuartzContext::CState& state, cairo_t* cr, const CClipEntry& clip)
{
    cairo_matrix_t m;
    if (!ToCairo(state, clip.ctm, &m))
        return;
    cairo_set_matrix(cr, &m);
    cairo_set_antialias(cr, clip.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, clip.rect.origin.x, clip.rect.origin.y, clip.rect.size.width,
                    clip.rect.size.height);
    cairo_clip(cr);
}
} // namespace

// Returns null for a null context, an empty clip, memory that is not drawn, a cairo failure, or a
// context already inside a bracket. On null the caller must leave without calling EndDrawing: in
// the nested case that would close the outer bracket.
cairo_t* BeginDrawing(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    CQuartzContext::CState* owner = GetPixelOwner(context);
    if (!state || !owner || state->cr || RectIsEmpty(state->current.deviceClip))
        return nullptr;
    if (owner->layout != PixelLayout::ARGB32 && owner->layout != PixelLayout::Grey8)
        return nullptr; // 16-bit memory is kept, never drawn into
    // Runs before the surface is marked dirty below, so that cairo rereads the refreshed shadow
    // and not an older one.
    if (owner->layout == PixelLayout::Grey8)
        FillShadow(*owner);
    // The surface over the memory and its cairo_t are made at the first call and kept for the
    // next ones (the memory stays put for the context's life). Each call tells cairo the program
    // may have written the memory since, and starts from no clip and no path; every drawing call
    // sets the rest of what it draws with.
    if (!state->keptCr)
    {
        cairo_surface_t* surface = CreatePixelSurface(*owner);
        if (!surface)
            return nullptr;
        // The cairo_t takes its own reference to the surface, which is why the surface is kept and
        // destroyed separately from it.
        cairo_t* made = cairo_create(surface);
        if (cairo_status(made) != CAIRO_STATUS_SUCCESS)
        {
            cairo_destroy(made);
            cairo_surface_destroy(surface);
            return nullptr;
        }
        state->keptSurface = surface;
        state->keptCr = made;
    }
    else
    {
        cairo_surface_mark_dirty(state->keptSurface);
        // cairo's clip can only shrink until it is reset. The clip from the previous call,
        // including the one PaintSurfaceInRect adds, would otherwise still cut this one.
        cairo_reset_clip(state->keptCr);
        cairo_new_path(state->keptCr);
        cairo_identity_matrix(state->keptCr); // the whole-pixel clip below is in pixels
    }
    cairo_t* cr = state->keptCr;
    state->surface = state->keptSurface;
    state->cr = cr;
    if (!state->current.clips.empty() && state->current.pixelClips)
    {
        // Rectangles on whole pixels clip to their intersection, pixel for pixel, whatever
        // their antialiasing: one rectangle in cairo's pixels instead of one per entry.
        const Rect& c = state->current.deviceClip;
        // deviceClip is y-up, so its top edge becomes the rectangle's y in cairo: with a height of
        // 100, a clip at y 20 that is 30 high starts at 100 - 20 - 30 = 50.
        cairo_rectangle(cr, c.origin.x, double(state->height) - c.origin.y - c.size.height,
                        c.size.width, c.size.height);
        cairo_clip(cr);
    }
    else
    {
        for (const CClipEntry& clip : state->current.clips)
            ClipToEntry(*state, cr, clip);
    }
    // Clip entries leave their own matrix behind. ContextFillRect draws in raw pixels and depends
    // on this reset.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr,
                        state->current.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    return cr;
}

// Closes the bracket opened by BeginDrawing, and does nothing if none is open. Each path through a
// drawing call that got a cairo_t must end here, or the context refuses all later drawing because
// cr stays set.
void EndDrawing(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    CQuartzContext::CState* owner = GetPixelOwner(context);
    if (!state || !state->cr)
        return;
    // Has to come before FoldShadow, which reads pixels that cairo may not have written out yet.
    cairo_surface_flush(state->surface);
    // A cairo_t that met an error stays in it: the next call makes a new one.
    if (cairo_status(state->cr) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(state->surface) != CAIRO_STATUS_SUCCESS)
    {
        // Clearing both kept pointers is what makes the next BeginDrawing take its creation
        // branch.
        cairo_destroy(state->keptCr);
        cairo_surface_finish(state->keptSurface);
        cairo_surface_destroy(state->keptSurface);
        state->keptCr = nullptr;
        state->keptSurface = nullptr;
    }
    state->cr = nullptr;
    state->surface = nullptr;
    if (owner->layout == PixelLayout::Grey8)
        FoldShadow(*owner);
}

// ---------------------------------------------------------------------------------------------
// Bitmap and display contexts

ContextRef BitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                               size_t bytesPerRow, ColorSpaceRef space, uint32_t bitmapInfo)
{
    // NewBitmapState does all the checking; a null state becomes a null context. The new context
    // is the caller's to release.
    CQuartzContext::CState* state =
        NewBitmapState(data, width, height, bitsPerComponent, bytesPerRow, space, bitmapInfo);
    return state ? new CQuartzContext(state) : nullptr;
}

void* BitmapContextGetData(ContextRef context)
{
    return IsBitmap(context) ? StateOf(context)->data : nullptr;
}
size_t BitmapContextGetWidth(ContextRef context)
{
    return IsBitmap(context) ? StateOf(context)->width : 0;
}
size_t BitmapContextGetHeight(ContextRef context)
{
    return IsBitmap(context) ? StateOf(context)->height : 0;
}
size_t BitmapContextGetBitsPerPixel(ContextRef context)
{
    return IsBitmap(context) ? StateOf(context)->bitsPerPixel : 0;
}
size_t BitmapContextGetBitsPerComponent(ContextRef context)
{
    return IsBitmap(context) ? StateOf(context)->bitsPerComponent : 0;
}
size_t BitmapContextGetBytesPerRow(ContextRef context)
{
    return IsBitmap(context) ? StateOf(context)->bytesPerRow : 0;
}
uint32_t BitmapContextGetBitmapInfo(ContextRef context)
{
    return IsBitmap(context) ? StateOf(context)->bitmapInfo : 0;
}

namespace
{
// Release callback for the provider made in BitmapContextCreateImage; the buffer came from malloc,
// so free matches it.
void FreeCopiedPixels(void*, const void* data, size_t)
{
    std::free(const_cast<void*>(data));
}
} // namespace

// Takes a snapshot: the pixels are copied, padding included, so drawing into the context later
// does not change the image. The caller releases the image. No drawing has to be finished first,
// because EndDrawing has already put the results in memory.
ImageRef BitmapContextCreateImage(ContextRef context)
{
    if (!IsBitmap(context))
        return nullptr;
    CQuartzContext::CState* state = StateOf(context);
    size_t size = state->height * state->bytesPerRow;
    void* copy = std::malloc(size);
    if (!copy)
        return nullptr;
    std::memcpy(copy, state->data, size);
    DataProviderRef provider = DataProviderCreateWithData(nullptr, copy, size, FreeCopiedPixels);
    // Only the grey layout gets a grey colour space; the 16-bit layout goes with RGB like the
    // 32-bit one.
    ColorSpaceRef space = state->layout == PixelLayout::Grey8 ? ColorSpaceCreateDeviceGray()
                                                              : ColorSpaceCreateDeviceRGB();
    ImageRef image = ImageCreate(state->width, state->height, state->bitsPerComponent,
                                 state->bitsPerPixel, state->bytesPerRow, space, state->bitmapInfo,
                                 provider, nullptr, true, kRenderingIntentDefault);
    Platform::Quartz::Release(space);
    Platform::Quartz::Release(provider); // frees the copy when no image took it
    return image;
}

// Makes a context that draws into target's pixels with a transformation, clip, path and colours of
// its own. Bitmap and layer contexts can be targets if they hold 32-bit colour; grey and 16-bit
// ones are refused, so a display context never needs a shadow.
ContextRef DisplayContextCreate(ContextRef target)
{
    CQuartzContext::CState* owner = StateOf(target);
    if (!owner || owner->kind == ContextKind::Display || owner->layout != PixelLayout::ARGB32)
        return nullptr;
    CQuartzContext::CState* state = new CQuartzContext::CState;
    state->kind = ContextKind::Display;
    state->layout = owner->layout;
    state->width = owner->width;
    state->height = owner->height;
    state->target = target;
    // Keeps the target's memory alive for as long as this context may draw into it; ~CState gives
    // the reference back.
    Platform::Quartz::Retain(target);
    state->current.deviceClip = RectMake(0, 0, double(owner->width), double(owner->height));
    return new CQuartzContext(state);
}

ContextRef DisplayContextGetTarget(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    return state && state->kind == ContextKind::Display ? state->target : nullptr;
}

// ---------------------------------------------------------------------------------------------
// State

void ContextSaveGState(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state)
        return;
    // An entry past savedCount is left over from an earlier restore. Its contents are stale and
    // are overwritten completely here.
    if (state->savedCount < state->saved.size())
        state->saved[state->savedCount] = state->current; // reuses the entry's clip buffer
    else
        state->saved.push_back(state->current);
    ++state->savedCount;
}

void ContextRestoreGState(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state || state->savedCount == 0) // unbalanced: nothing to restore
        return;
    // Swapped, not copied: the entry keeps the current state's buffers for the next save.
    --state->savedCount;
    std::swap(state->current, state->saved[state->savedCount]);
}

namespace
{
// The one place where scale, rotate and concat store their result. A product that overflowed or
// collapsed is dropped and the old transformation stays, which keeps ctm invertible for the clip
// box and the stroke code, both of which invert it.
void SetCTM(ContextRef context, const AffineTransform& t)
{
    CQuartzContext::CState* state = StateOf(context);
    if (state && AffineTransformIsInvertible(t))
        state->current.ctm = t;
}
} // namespace

void ContextTranslateCTM(ContextRef context, double tx, double ty)
{
    if (!context || !IsFinite(tx) || !IsFinite(ty))
        return;
    // As AffineTransformTranslate: the linear part and so the invertibility of the (always
    // invertible) transformation stay; only the new offset must be finite.
    AffineTransform& ctm = context->GetState()->current.ctm;
    // The offset is in user units, so it goes through the linear part: with a = 2 and tx = 5,
    // moving by 10 gives 2 * 10 + 5 = 25. Both sums are finished before either is stored, so a bad
    // one cannot leave half an update.
    const double x = tx * ctm.a + ty * ctm.c + ctm.tx;
    const double y = tx * ctm.b + ty * ctm.d + ctm.ty;
    if (IsFinite(x) && IsFinite(y))
    {
        ctm.tx = x;
        ctm.ty = y;
    }
}

void ContextScaleCTM(ContextRef context, double sx, double sy)
{
    // A zero factor would flatten the plane and make the transformation impossible to invert.
    // Factors so small that the product collapses are left to SetCTM.
    if (context && IsFinite(sx) && IsFinite(sy) && sx != 0 && sy != 0)
        SetCTM(context, AffineTransformScale(context->GetState()->current.ctm, sx, sy));
}

void ContextRotateCTM(ContextRef context, double angle)
{
    if (context && IsFinite(angle))
        SetCTM(context, AffineTransformRotate(context->GetState()->current.ctm, angle));
}

void ContextConcatCTM(ContextRef context, AffineTransform transform)
{
    // The new transformation is applied before the current one, so it acts in the user space the
    // caller is drawing in.
    if (context && AffineTransformIsInvertible(transform))
        SetCTM(context, AffineTransformConcat(transform, context->GetState()->current.ctm));
}

AffineTransform ContextGetCTM(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    return state ? state->current.ctm : kAffineTransformIdentity;
}

namespace
{
// RectApplyAffineTransform of a standardized rectangle, directly where the transformation
// neither turns nor shears (the same sums: the terms it adds are zeros).
Rect DeviceRect(const Rect& r, const AffineTransform& ctm)
{
    if (ctm.b != 0 || ctm.c != 0)
        return RectApplyAffineTransform(r, ctm);
    const double xa = ctm.a * r.origin.x + ctm.tx;
    const double xb = ctm.a * (r.origin.x + r.size.width) + ctm.tx;
    const double ya = ctm.d * r.origin.y + ctm.ty;
    const double yb = ctm.d * (r.origin.y + r.size.height) + ctm.ty;
    // A negative scale swaps the edges, hence min and max. With d = -1 and ty = 100, y from 10 to
    // 30 maps to 90 and 70, giving origin 70 and height 20.
    const double x0 = std::min(xa, xb), y0 = std::min(ya, yb);
    return RectMake(x0, y0, std::max(xa, xb) - x0, std::max(ya, yb) - y0);
}

// Whether a rectangle drawn through ctm is a device rectangle exactly (no turn, no shear) and
// lies on whole pixels within cairo's range.
bool IsPixelRectangle(const AffineTransform& ctm, const Rect& device)
{
    if (ctm.b != 0 || ctm.c != 0)
        return false;
    const double edges[4] = {device.origin.x, device.origin.y, device.origin.x + device.size.width,
                             device.origin.y + device.size.height};
    // The comparison is negated so that a NaN edge fails it as well. Edges at 10 and 20 pass; one
    // at 10.5 does not, because its clip needs partial coverage.
    for (double v : edges)
        if (!(std::fabs(v) <= kMaxCairoCoordinate) || std::floor(v) != v)
            return false;
    return true;
}
} // namespace

// Shrinks the clip; within one saved state it can only get smaller, and ContextRestoreGState is
// the way back. deviceClip is updated at once as a bounding box, while the exact shape is recorded
// for BeginDrawing to replay.
void ContextClipToRect(ContextRef context, Rect rect)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state || !RectIsFinite(rect))
        return;
    Rect r = RectStandardize(rect);
    CGraphicsState& gs = state->current;
    Rect device = DeviceRect(r, gs.ctm);
    // For a turned or sheared rectangle, device is only the box around it, so deviceClip may be
    // larger than the real clip. It is good for finding out that nothing can show, not as an exact
    // shape.
    gs.deviceClip = RectIsEmpty(r) ? kRectZero : RectIntersection(gs.deviceClip, device);
    // Once the clip is empty, BeginDrawing refuses to draw, so there is no need to record the
    // rectangle that emptied it.
    if (!RectIsEmpty(gs.deviceClip))
    {
        // The transformation and antialiasing are stored with the rectangle because both may
        // change before the next drawing call replays it.
        gs.clips.push_back(CClipEntry{gs.ctm, r, gs.antialias});
        // One entry off the pixel grid turns the shortcut off for this state and for the clips
        // added to it later; restoring an earlier state brings back that state's own flag.
        gs.pixelClips = gs.pixelClips && IsPixelRectangle(gs.ctm, device);
    }
}

// The device box carried back to user space. Under a rotation this is a box around a box, so it
// may cover more than the clip, but it does not leave out any of it.
Rect ContextGetClipBoundingBox(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state || RectIsEmpty(state->current.deviceClip))
        return kRectZero;
    return RectApplyAffineTransform(state->current.deviceClip,
                                    AffineTransformInvert(state->current.ctm));
}

void ContextSetAlpha(ContextRef context, double alpha)
{
    if (CQuartzContext::CState* state = StateOf(context))
        if (IsFinite(alpha))
            state->current.alpha = Clamp01(alpha);
}

void ContextSetShouldAntialias(ContextRef context, bool antialias)
{
    if (CQuartzContext::CState* state = StateOf(context))
        state->current.antialias = antialias;
}

namespace
{
// All or nothing: one non-finite component leaves the whole old colour in place. Components are
// stored without alpha multiplied in; the context's alpha is applied only when a fill or stroke is
// drawn.
void SetColor(double* target, double red, double green, double blue, double alpha)
{
    if (!IsFinite(red) || !IsFinite(green) || !IsFinite(blue) || !IsFinite(alpha))
        return;
    target[0] = Clamp01(red);
    target[1] = Clamp01(green);
    target[2] = Clamp01(blue);
    target[3] = Clamp01(alpha);
}
} // namespace

void ContextSetRGBStrokeColor(ContextRef context, double red, double green, double blue,
                              double alpha)
{
    if (CQuartzContext::CState* state = StateOf(context))
        SetColor(state->current.stroke, red, green, blue, alpha);
}

void ContextSetRGBFillColor(ContextRef context, double red, double green, double blue, double alpha)
{
    if (CQuartzContext::CState* state = StateOf(context))
        SetColor(state->current.fill, red, green, blue, alpha);
}

// Needs only finite values, so unlike the transformation a text matrix may be impossible to
// invert. Its tx and ty double as the text position.
void ContextSetTextMatrix(ContextRef context, AffineTransform matrix)
{
    CQuartzContext::CState* state = StateOf(context);
    if (state && AffineTransformIsFinite(matrix))
        state->textMatrix = matrix;
}

AffineTransform ContextGetTextMatrix(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    return state ? state->textMatrix : kAffineTransformIdentity;
}

void ContextSetTextPosition(ContextRef context, double x, double y)
{
    CQuartzContext::CState* state = StateOf(context);
    if (state && IsFinite(x) && IsFinite(y))
    {
        // Only the offset changes; the scale and slant set by ContextSetTextMatrix remain.
        state->textMatrix.tx = x;
        state->textMatrix.ty = y;
    }
}

Point ContextGetTextPosition(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    return state ? PointMake(state->textMatrix.tx, state->textMatrix.ty) : PointMake(0, 0);
}

// Nothing is ever pending here, since EndDrawing flushes at the end of each drawing call.
void ContextFlush(ContextRef) {}

// ---------------------------------------------------------------------------------------------
// Paths and fills

void ContextBeginPath(ContextRef context)
{
    if (CQuartzContext::CState* state = StateOf(context))
        state->path.clear();
}

// The point is transformed now and stored in device space, so later changes to the transformation
// do not move it. A point that overflows on the way is dropped.
void ContextMoveToPoint(ContextRef context, double x, double y)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state || !IsFinite(x) || !IsFinite(y))
        return;
    Point device = PointApplyAffineTransform(PointMake(x, y), state->current.ctm);
    if (IsFinite(device.x) && IsFinite(device.y))
        state->path.push_back(CPathPoint{device, true});
}

void ContextAddLineToPoint(ContextRef context, double x, double y)
{
    CQuartzContext::CState* state = StateOf(context);
    // A line needs a point to start from, so one added to an empty path is ignored.
    if (!state || state->path.empty() || !IsFinite(x) || !IsFinite(y))
        return;
    Point device = PointApplyAffineTransform(PointMake(x, y), state->current.ctm);
    if (IsFinite(device.x) && IsFinite(device.y))
        state->path.push_back(CPathPoint{device, false});
}

namespace
{
// Checked per point when stroking, because stored points are only known to be finite. A NaN would
// fail both comparisons and count as out of range.
bool InCairoRange(const Point& device)
{
    return std::fabs(device.x) <= kMaxCairoCoordinate && std::fabs(device.y) <= kMaxCairoCoordinate;
}
} // namespace

// Strokes the recorded path with the current stroke colour and uses the path up, even when nothing
// can be drawn.
void ContextStrokePath(ContextRef context)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state)
        return;
    std::vector<CPathPoint> path;
    // Swapped out before BeginDrawing so that the context's path is empty on each way out,
    // including the early return.
    path.swap(state->path);
    cairo_t* cr = BeginDrawing(context);
    if (!cr)
        return;
    cairo_matrix_t m;
    if (ToCairo(*state, state->current.ctm, &m))
    {
        cairo_set_matrix(cr, &m);
        // The points go back to user space and cairo carries them forward again through m. They
        // land where they were recorded, while the pen takes its shape from the transformation in
        // force now.
        AffineTransform toUser = AffineTransformInvert(state->current.ctm);
        bool open = false;
        for (const CPathPoint& p : path)
        {
            if (!InCairoRange(p.device))
            {
                open = false; // a point out of range ends the sub-path
                continue;
            }
            Point user = PointApplyAffineTransform(p.device, toUser);
            // After a dropped point the next one starts a new sub-path, so both segments that
            // touched the dropped point are missing and no false line bridges the gap.
            if (p.move || !open)
                cairo_move_to(cr, user.x, user.y);
            else
                cairo_line_to(cr, user.x, user.y);
            open = true;
        }
        const double* c = state->current.stroke;
        cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3] * state->current.alpha);
        // One user unit, not one pixel: under a scale of 2 the line is two pixels wide.
        cairo_set_line_width(cr, 1.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
    }
    EndDrawing(context);
}

// Works out the corners in cairo's pixels itself rather than giving cairo the user rectangle, so
// that they can be brought into cairo's range first. The recorded path is not touched.
void ContextFillRect(ContextRef context, Rect rect)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state || RectIsEmpty(rect))
        return;
    cairo_matrix_t m;
    if (!ToCairo(*state, state->current.ctm, &m))
        return;
    Rect r = RectStandardize(rect);
    double xs[4] = {r.origin.x, r.origin.x + r.size.width, r.origin.x + r.size.width, r.origin.x};
    double ys[4] = {r.origin.y, r.origin.y, r.origin.y + r.size.height, r.origin.y + r.size.height};
    for (int i = 0; i < 4; ++i)
    {
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
        if (!IsFinite(xs[i]) || !IsFinite(ys[i]))
            return;
        // Keeps the coordinates within cairo's fixed-point range. For an unrotated rectangle this
        // only moves edges far outside the context: a right edge at 1e9 becomes 4194304, still
        // well beyond the widest bitmap of 32767.
        xs[i] = std::max(-kMaxCairoCoordinate, std::min(kMaxCairoCoordinate, xs[i]));
        ys[i] = std::max(-kMaxCairoCoordinate, std::min(kMaxCairoCoordinate, ys[i]));
    }
    cairo_t* cr = BeginDrawing(context);
    if (!cr)
        return;
    // No matrix is set, because the corners are already in pixels and BeginDrawing left the
    // identity in place.
    cairo_move_to(cr, xs[0], ys[0]);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, xs[i], ys[i]);
    cairo_close_path(cr);
    const double* c = state->current.fill;
    cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3] * state->current.alpha);
    cairo_fill(cr);
    EndDrawing(context);
}

// ---------------------------------------------------------------------------------------------
// Images and layers

cairo_surface_t* CreateImageSurface(ImageRef image, const Rect* part,
                                    std::vector<uint32_t>* scratch)
{
    const unsigned char* pixels = image->GetPixels();
    size_t width = image->GetWidth();
    size_t height = image->GetHeight();
    size_t stride = image->GetBytesPerRow();
    PixelLayout layout = image->GetLayout();
    if (!pixels || layout == PixelLayout::X1R5G5B5 || layout == PixelLayout::None)
        return nullptr;
    if (part)
    {
        // As the sub-image of the part would read them: the same rows, from its first pixel.
        const size_t left = size_t(part->origin.x), top = size_t(part->origin.y);
        // Moves to the first pixel of the part and keeps the full image's stride. For top 2, left
        // 10, a stride of 400 and 32 bits per pixel, that is 2 * 400 + 10 * 4 = 840 bytes in.
        pixels += top * stride + left * (image->GetBitsPerPixel() / 8);
        width = size_t(part->size.width);
        height = size_t(part->size.height);
    }
    cairo_surface_t* surface = nullptr;
    // cairo reads 32-bit pixels as whole words, so both the start and the stride must be multiples
    // of 4. A 32-bit image that misses either goes through the copy below.
    if ((layout == PixelLayout::ARGB32 || layout == PixelLayout::XRGB32) && stride % 4 == 0 &&
        reinterpret_cast<uintptr_t>(pixels) % 4 == 0)
    {
        // Read only: cairo never writes a source surface.
        surface = cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(pixels),
            layout == PixelLayout::ARGB32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, int(width),
            int(height), int(stride));
    }
    else
    {
        scratch->resize(width * height);
        for (size_t y = 0; y < height; ++y)
        {
            const unsigned char* row = pixels + y * stride;
            uint32_t* out = scratch->data() + y * width;
            for (size_t x = 0; x < width; ++x)
            {
                switch (layout)
                {
                case PixelLayout::ARGB32:
                case PixelLayout::XRGB32:
                {
                    uint32_t p;
                    // memcpy because the row may not be aligned for a 32-bit read, which is one of
                    // the reasons for being in this branch.
                    std::memcpy(&p, row + 4 * x, 4);
                    // The unused byte of XRGB32 may hold anything, and the copy is handed over as
                    // ARGB32, so alpha is forced to opaque.
                    out[x] = layout == PixelLayout::XRGB32 ? (p | 0xFF000000u) : p;
                    break;
                }
                case PixelLayout::RGB24:
                    out[x] = 0xFF000000u | (uint32_t(row[3 * x]) << 16) |
                             (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
                    break;
                case PixelLayout::Grey8:
                    out[x] = 0xFF000000u | (uint32_t(row[x]) * 0x010101u);
                    break;
                default:
                    out[x] = 0;
                    break;
                }
            }
        }
        surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(scratch->data()), CAIRO_FORMAT_ARGB32, int(width),
            int(height), int(width * 4));
    }
    if (surface && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Shared by images and layers. The surface stays the caller's. Sampling runs from user space back
// to image pixels, so rect may have any size or lie under any transformation that can be inverted.
void PaintSurfaceInRect(ContextRef context, cairo_surface_t* surface, size_t width, size_t height,
                        const Rect& rect, bool interpolate)
{
    CQuartzContext::CState* state = StateOf(context);
    if (!state || !surface || RectIsEmpty(rect) || width == 0 || height == 0)
        return;
    Rect r = RectStandardize(rect);
    // user space → image pixels (top row first): the image's top row at the rectangle's max y.
    double sx = double(width) / r.size.width;
    // Image pixels per user unit. A rectangle of infinite size gives 0 and a vanishingly thin one
    // can give infinity; neither makes a usable pattern matrix.
    double sy = double(height) / r.size.height;
    if (!IsFinite(sx) || !IsFinite(sy) || sx == 0 || sy == 0)
        return;
    cairo_matrix_t m;
    if (!ToCairo(*state, state->current.ctm, &m))
        return;
    // Only the part that can show is handed over, so that huge rectangles stay in cairo's range.
    Rect visible = ContextGetClipBoundingBox(context);
    // One user unit of margin on each side, so that rounding in the inverse transformation does
    // not shave the edge of the clip. The real clip still limits what is painted.
    visible = RectMake(visible.origin.x - 1, visible.origin.y - 1, visible.size.width + 2,
                       visible.size.height + 2);
    Rect paint = RectIntersection(r, visible);
    if (RectIsEmpty(paint))
        return;
    cairo_matrix_t pm;
    // For an image 100 pixels wide in a rectangle at x 20 with width 50, sx is 2: x 20 maps to
    // column 0 and x 70 to column 100. The negative y term puts row 0 at the rectangle's top edge.
    cairo_matrix_init(&pm, sx, 0, 0, -sy, -r.origin.x * sx, (r.origin.y + r.size.height) * sy);
    if (cairo_matrix_invert(&pm) != CAIRO_STATUS_SUCCESS)
        return;
    // The inversion above was a test that the matrix can be inverted. This one turns it back,
    // because cairo wants a pattern matrix that leads from user space to the image.
    cairo_matrix_invert(&pm);
    cairo_t* cr = BeginDrawing(context);
    if (!cr)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_matrix(pattern, &pm);
    cairo_pattern_set_filter(pattern, interpolate ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Bilinear sampling at the border reaches past the last pixel; padding repeats the edge colour
    // there instead of blending in transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Has to come before cairo_set_source, which ties the pattern to the user space in force at
    // that moment.
    cairo_set_matrix(cr, &m);
    cairo_rectangle(cr, paint.origin.x, paint.origin.y, paint.size.width, paint.size.height);
    // The rectangle becomes a clip and not a filled path, because cairo_paint_with_alpha applies
    // an alpha to the whole source and takes no path.
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, state->current.alpha);
    cairo_set_source_rgb(cr, 0, 0, 0); // lets the pattern go with this call
    cairo_pattern_destroy(pattern);
    EndDrawing(context);
}

namespace
{
void DrawImageOrPart(ContextRef context, Rect rect, ImageRef image, const Rect* part)
{
    // Declared before the surface and destroyed after it, since the surface may read from this
    // buffer.
    std::vector<uint32_t> scratch;
    cairo_surface_t* surface = CreateImageSurface(image, part, &scratch);
    if (!surface)
        return;
    // The size must be that of the surface just made: the part's when there is one, otherwise the
    // image's.
    const size_t width = part ? size_t(part->size.width) : image->GetWidth();
    const size_t height = part ? size_t(part->size.height) : image->GetHeight();
    PaintSurfaceInRect(context, surface, width, height, rect, image->GetShouldInterpolate());
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}
} // namespace

void ContextDrawImage(ContextRef context, Rect rect, ImageRef image)
{
    if (!context || !image || RectIsEmpty(rect))
        return;
    DrawImageOrPart(context, rect, image, nullptr);
}

void ContextDrawImagePart(ContextRef context, Rect rect, ImageRef image, Rect source)
{
    if (!context || !image || RectIsEmpty(rect))
        return;
    // Filled in by ImageGetPartInRect as the whole pixels to read; when it reports failure there
    // is nothing to draw.
    Rect part;
    if (!ImageGetPartInRect(image, source, &part))
        return;
    DrawImageOrPart(context, rect, image, &part);
}

// Takes over the caller's reference to the context without retaining it; the destructor releases
// that one reference.
CQuartzLayer::CQuartzLayer(CQuartzContext* context, Size size)
    : CObject(LayerGetTypeID()), m_Context(context), m_Size(size)
{
}

CQuartzLayer::~CQuartzLayer()
{
    Platform::Quartz::Release(m_Context);
}

TypeID LayerGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Layer");
    return type;
}

// The context is only checked for null: the layer takes neither its format nor its scale, and
// always gets zeroed 32-bit colour memory of its own.
LayerRef LayerCreateWithContext(ContextRef context, Size size, CQuartzDictionary*)
{
    if (!context || !IsFinite(size.width) || !IsFinite(size.height) || size.width < 1 ||
        size.height < 1 || size.width > kMaxContextEdge || size.height > kMaxContextEdge)
        return nullptr;
    // Fractions round up so the content fits: 10.2 by 5 becomes 11 by 5 pixels, and LayerGetSize
    // reports the rounded size. The limit checked above is a whole number, so rounding cannot pass
    // it.
    size_t width = size_t(std::ceil(size.width));
    size_t height = size_t(std::ceil(size.height));
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    CQuartzContext::CState* state =
        NewBitmapState(nullptr, width, height, 8, 0, space,
                       kImageAlphaPremultipliedFirst | kBitmapByteOrder32Little);
    Platform::Quartz::Release(space);
    if (!state)
        return nullptr;
    // Changed after creation so that the BitmapContext getters do not treat a layer as a bitmap,
    // although drawing into it works the same way.
    state->kind = ContextKind::Layer;
    return new CQuartzLayer(new CQuartzContext(state), SizeMake(double(width), double(height)));
}

Size LayerGetSize(LayerRef layer)
{
    return layer ? layer->GetSize() : SizeMake(0, 0);
}

ContextRef LayerGetContext(LayerRef layer)
{
    // The layer keeps its reference, so the caller must not release this context and must not use
    // it after the layer is gone unless it retains it.
    return layer ? layer->GetContext() : nullptr;
}

void ContextDrawLayerInRect(ContextRef context, Rect rect, LayerRef layer)
{
    if (!context || !layer)
        return;
    CQuartzContext::CState* source = layer->GetContext()->GetState();
    // A temporary surface over the layer's memory, separate from the one the layer's own context
    // may be keeping. The pixels are up to date because each drawing call on the layer ends with a
    // flush.
    cairo_surface_t* surface = CreatePixelSurface(*source);
    if (!surface)
        return;
    PaintSurfaceInRect(context, surface, source->width, source->height, rect, true);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

void ContextDrawLayerAtPoint(ContextRef context, Point point, LayerRef layer)
{
    if (!layer)
        return;
    // One user unit per layer pixel, with point as the lower left corner in the y-up user space.
    Size size = layer->GetSize();
    ContextDrawLayerInRect(context, RectMake(point.x, point.y, size.width, size.height), layer);
}

// ---------------------------------------------------------------------------------------------

int WindowLevelForKey(int key)
{
    // A key not listed here gets level 0, so the result does not tell a caller whether the key was
    // known.
    switch (key)
    {
    case kFloatingWindowLevelKey:
        return 3;
    case kModalPanelWindowLevelKey:
        return 8;
    case kPopUpMenuWindowLevelKey:
        return 101;
    case kScreenSaverWindowLevelKey:
        return 1000;
    default:
        return 0;
    }
}

} // namespace Quartz
} // namespace Platform
