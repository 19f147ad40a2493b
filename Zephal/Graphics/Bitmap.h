#pragma once
// Bitmaps: blocks of pixel memory behind a native bitmap context, drawn into by the drawing
// layer (fills, images, text) and by the program itself (software lines and points, pixel
// access). They serve as off-screen buffers, caches of stretched images, hit masks and pixel
// canvases.
//
// Classes:
// - IBitmap: the interface. GetContext (not retained), GetSize ((0, 0) without a context),
//   GetBitsPerPixel, GetPixels, CreateDrawSurface (a software surface over the pixels, owned by
//   the caller; the context is retained once for it; null without pixels), Clear (zeroes the
//   pixels: 8 → (w rounded up to 4) · h bytes, 16 → h · 2 · (w + (w & 1)), 24 → (3w rounded up
//   to 4) · h, 32 → 4 · w · h; other depths and no pixels: nothing), CreateImage (a new shared
//   image over the same pixels, no copy; an image without native image when there are none),
//   CreatePixelAccess (RGBPixelAccess.h; null without pixels or for another depth).
// - CBitmap: a bitmap over a share record (SharedNativeRef.h) holding its context. SetContext
//   drops the current share (the last share frees the pixel memory) and adopts the new context
//   and its memory (which must come from the array allocator). SetSize(s): a new zeroed
//   top-down context of s at GetBitsPerPixel when s differs and both edges are above 0; no
//   context when an edge is 0 or less (or above Core::Limits::kMaxImageEdge, or memory runs
//   out); nothing when s is the current size. Pixels are not carried over.
// - ISharedBitmap / CSharedBitmap: bitmaps that share one record. Clone (both forms) gives a
//   new bitmap on the same record (count + 1); GetShareCount the record's count. The pixel
//   memory lives until the last bitmap or image of the record goes.
// - CDIBBitmap(size, depth): a shared bitmap over its own top-down context. It answers the
//   requested depth while it has no context, and the context's depth once it had one (a
//   24-bit request gets a 32-bit context).
// - CBitmapAdapter: a bitmap over a context that belongs to someone else (a draw surface).
//   It neither retains, nor releases, nor frees that context or its memory — not when it is
//   deleted, not on SetContext. Detach hands the context back and leaves the adapter empty.
//   Images made from an adapter borrow the owner's pixels: they must go before the context.
//   SetContext re-targets the adapter's record in place while nothing else shares it.
// - GetDrawingImage (CBitmap): the native image that draws the bitmap (CDrawSurface::DrawBitmap),
//   kept by the bitmap: made over the pixels without copying, without a share of the memory and
//   not retained for the caller, it lives until the pixels it describes are no longer the
//   bitmap's (another context, Detach, the bitmap's end) and is made again only then; the
//   pixels themselves are read at each drawing. Null without pixels or for a depth whose image
//   would be a copy (then DrawBitmap makes one for the drawing).
//
// Ownership: surfaces and pixel accesses made from a bitmap hold no share of its memory and
// must be deleted before it goes.
//
// Threads: one thread at a time (the UI thread); share counts are plain integers.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Graphics/BitmapContext.h"
#include "Zephal/Graphics/DrawSurface.h"
#include "Zephal/Graphics/RGBPixelAccess.h"
#include "Zephal/Graphics/SharedImage.h"

namespace Zephal
{
namespace Graphics
{

class CSharedNativeRef;

class IBitmap
{
public:
    virtual Platform::Quartz::ContextRef GetContext() const = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual const void* GetPixels() const = 0;
    virtual void* GetPixels() = 0;
    virtual IDrawSurface* CreateDrawSurface() = 0;
    virtual IDrawSurface* CreateDrawSurface() const = 0;
    virtual void Clear() = 0;
    virtual IImage* CreateImage() = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() const = 0;
    virtual ~IBitmap() {}
};

class CBitmap : public virtual IBitmap
{
public:
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap() override;

    Platform::Quartz::ContextRef GetContext() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    const void* GetPixels() const override;
    void* GetPixels() override;
    IDrawSurface* CreateDrawSurface() override;
    IDrawSurface* CreateDrawSurface() const override;
    void Clear() override;
    IImage* CreateImage() override;
    IRGBPixelAccess* CreatePixelAccess() override;
    IRGBPixelAccess* CreatePixelAccess() const override;

    // Adopts the context's reference and its pixel memory (null: no context).
    virtual void SetContext(Platform::Quartz::ContextRef context);
    void SetSize(const Core::C2DSize& size);

    CSharedNativeRef* GetRecord() const { return m_Record; }

    Platform::Quartz::ImageRef GetDrawingImage() const;

protected:
    explicit CBitmap(CSharedNativeRef* record) : m_Record(record) {}
    // Gives the record's share back (freeing the pixels when it was the last share).
    void DropRecord();
    // Lets the drawing image go (before the pixels it borrows do).
    void DropDrawingImage() const;

    CSharedNativeRef* m_Record; // never null

private:
    // The drawing image and what it was made over: it serves while these are the bitmap's.
    mutable Platform::Quartz::ImageRef m_DrawingImage = nullptr;
    mutable const void* m_DrawingPixels = nullptr;
    mutable size_t m_DrawingWidth = 0;
    mutable size_t m_DrawingHeight = 0;
    mutable size_t m_DrawingBytesPerRow = 0;
    mutable size_t m_DrawingBitsPerPixel = 0;
};

class ISharedBitmap : public virtual IBitmap
{
public:
    virtual ISharedBitmap* Clone() = 0;
    virtual ISharedBitmap* Clone() const = 0;
    virtual int GetShareCount() const = 0;
};

class CSharedBitmap : public CBitmap, public ISharedBitmap
{
public:
    // Adopts the caller's reference of the context and its pixel memory.
    explicit CSharedBitmap(Platform::Quartz::ContextRef context);

    ISharedBitmap* Clone() override;
    ISharedBitmap* Clone() const override;
    int GetShareCount() const override;

protected:
    struct CShareTag
    {
    };
    CSharedBitmap(CSharedNativeRef* record, CShareTag);
};

class CDIBBitmap : public CSharedBitmap
{
public:
    CDIBBitmap(const Core::C2DSize& size, int depth);

    int GetBitsPerPixel() const override;
    void SetContext(Platform::Quartz::ContextRef context) override;

private:
    int m_Depth;
};

class CBitmapAdapter : public CBitmap
{
public:
    // Points at the context without retaining it.
    explicit CBitmapAdapter(Platform::Quartz::ContextRef context);

    // Re-targets the adapter to another borrowed context.
    void SetContext(Platform::Quartz::ContextRef context) override;
    // The context, which the adapter forgets.
    Platform::Quartz::ContextRef Detach();
};

// The software surface of a bitmap context's depth (DIBSurface.h); it adopts the caller's
// reference. Null for a context without pixel memory.
IDrawSurface* CreateBitmapDrawSurface(Platform::Quartz::ContextRef context);
// When the surface is of the class CreateBitmapDrawSurface makes for the context, re-targets it
// there (CDrawSurface::Retarget) and answers true; otherwise false and nothing changed.
bool RetargetBitmapDrawSurface(IDrawSurface& surface, Platform::Quartz::ContextRef context);

} // namespace Graphics
} // namespace Zephal
