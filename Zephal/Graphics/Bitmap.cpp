/*
 * Builds bitmap operations on a share-counted record that holds the native context, so several
 * bitmaps and images can use one block of pixels without copying it. Size and pixel address are
 * read through the record on each call, so they follow a change of context at once. Changing the
 * context first lets go of whatever depends on the old pixels, then installs a record for the new
 * ones.
 */
#include "Zephal/Graphics/Bitmap.h"

#include "Zephal/Graphics/SharedNativeRef.h"

#include <cstring>

namespace Zephal
{
namespace Graphics
{

namespace Quartz = Platform::Quartz;

// ---------------------------------------------------------------------------------------------
// CBitmap

CBitmap::~CBitmap()
{
    DropRecord();
}

void CBitmap::DropRecord()
{
    DropDrawingImage();
    // After Release the record may be gone, so the check for the last share has to come first.
    m_Record->FreePixelsIfLastShare();
    m_Record->Release();
    // Suspends the never-null rule for a moment: SetContext must install a new record at once,
    // since the readers dereference it unchecked.
    m_Record = nullptr;
}

Quartz::ContextRef CBitmap::GetContext() const
{
    return m_Record->GetBitmapContext();
}

Core::C2DSize CBitmap::GetSize() const
{
    return GetBitmapSize(GetContext());
}

int CBitmap::GetBitsPerPixel() const
{
    return GetBitmapBitsPerPixel(GetContext());
}

const void* CBitmap::GetPixels() const
{
    return GetBitmapData(GetContext());
}

void* CBitmap::GetPixels()
{
    return GetBitmapData(GetContext());
}

IDrawSurface* CBitmap::CreateDrawSurface()
{
    Quartz::ContextRef context = AsBitmapContext(GetContext());
    if (!context)
        return nullptr;
    Quartz::Retain(context);
    return CreateBitmapDrawSurface(context);
}

IDrawSurface* CBitmap::CreateDrawSurface() const
{
    return const_cast<CBitmap*>(this)->CreateDrawSurface();
}

void CBitmap::Clear()
{
    void* pixels = GetPixels();
    if (!pixels)
        return;
    Core::C2DSize size = GetSize();
    size_t w = size_t(size.width), h = size_t(size.height);
    size_t bytes = 0;
    // The byte counts include row padding: at 5 x 2, depth 8 clears 8 · 2 = 16 bytes, depth 16
    // clears 2 · 2 · 6 = 24 and depth 32 clears 2 · 5 · 4 = 40.
    switch (GetBitsPerPixel())
    {
    case 8:
        bytes = ((w + 3) & ~size_t(3)) * h;
        break;
    case 16:
        bytes = h * 2 * (w + (w & 1));
        break;
    case 24:
        bytes = ((3 * w + 3) & ~size_t(3)) * h;
        break;
    case 32:
        bytes = h * w * 4;
        break;
    default:
        return;
    }
    std::memset(pixels, 0, bytes);
}

void CBitmap::DropDrawingImage() const
{
    SafeRelease(m_DrawingImage);
    m_DrawingImage = nullptr;
    // The stored sizes are left as they are, because GetDrawingImage compares them only while an
    // image is kept.
    m_DrawingPixels = nullptr;
}

Quartz::ImageRef CBitmap::GetDrawingImage() const
{
    Quartz::ContextRef context = AsBitmapContext(GetContext());
    if (!context)
    {
        DropDrawingImage();
        return nullptr;
    }
    // The image depends on nothing but where the pixels are and how they are laid out: while
    // these hold, the kept one is the image a new one would be.
    const void* pixels = Quartz::BitmapContextGetData(context);
    const size_t width = Quartz::BitmapContextGetWidth(context);
    const size_t height = Quartz::BitmapContextGetHeight(context);
    const size_t bytesPerRow = Quartz::BitmapContextGetBytesPerRow(context);
    const size_t bitsPerPixel = Quartz::BitmapContextGetBitsPerPixel(context);
    if (m_DrawingImage && pixels == m_DrawingPixels && width == m_DrawingWidth &&
        height == m_DrawingHeight && bytesPerRow == m_DrawingBytesPerRow &&
        bitsPerPixel == m_DrawingBitsPerPixel)
        return m_DrawingImage;
    DropDrawingImage();
    // Only layouts an image reads in place: any other would be a copy, stale at the next change.
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    m_DrawingImage = CreateImageFromContext(context, false, nullptr, nullptr);
    // On failure the pointer stays null, so the next call tries again.
    if (m_DrawingImage)
    {
        m_DrawingPixels = pixels;
        m_DrawingWidth = width;
        m_DrawingHeight = height;
        m_DrawingBytesPerRow = bytesPerRow;
        m_DrawingBitsPerPixel = bitsPerPixel;
    }
    return m_DrawingImage;
}

IImage* CBitmap::CreateImage()
{
    return new CSharedImage(CSharedNativeRef::CreateImage(m_Record));
}

IRGBPixelAccess* CBitmap::CreatePixelAccess()
{
    void* pixels = GetPixels();
    if (!pixels)
        return nullptr;
    Core::C2DSize size = GetSize();
    switch (GetBitsPerPixel())
    {
    case 8:
        return new TDIBPixelAccess<CDIB8MonoIterator>(pixels, size.width, size.height);
    case 16:
        return new TDIBPixelAccess<CDIB16BGRIterator>(pixels, size.width, size.height);
    case 24:
        return new TDIBPixelAccess<CDIB24BGRIterator>(pixels, size.width, size.height);
    case 32:
        return new TDIBPixelAccess<CDIB32BGRIterator>(pixels, size.width, size.height);
    default:
        return nullptr;
    }
}

IRGBPixelAccess* CBitmap::CreatePixelAccess() const
{
    return const_cast<CBitmap*>(this)->CreatePixelAccess();
}

void CBitmap::SetContext(Quartz::ContextRef context)
{
    // Only this bitmap's share goes: clones keep the old record and its pixels, while this bitmap
    // moves on to a record of its own.
    DropRecord();
    m_Record = new CSharedNativeRef(context);
}

void CBitmap::SetSize(const Core::C2DSize& size)
{
    if (size == GetSize())
        return;
    // The depth is read before SetContext drops the old record. A plain CBitmap without a context
    // answers depth 0, which has no layout, so it stays without one; CDIBBitmap answers its
    // remembered depth and can get pixels again.
    if (size.width <= 0 || size.height <= 0)
        SetContext(nullptr);
    else
        SetContext(CreateTopDownBitmapContext(size, GetBitsPerPixel()));
}

// ---------------------------------------------------------------------------------------------
// CSharedBitmap

CSharedBitmap::CSharedBitmap(Quartz::ContextRef context) : CBitmap(new CSharedNativeRef(context)) {}

// The tag marks the sharing of an existing record, which needs a share of its own because
// DropRecord will give one back.
CSharedBitmap::CSharedBitmap(CSharedNativeRef* record, CShareTag) : CBitmap(record)
{
    m_Record->AddShare();
}

ISharedBitmap* CSharedBitmap::Clone()
{
    return new CSharedBitmap(m_Record, CShareTag());
}

ISharedBitmap* CSharedBitmap::Clone() const
{
    return new CSharedBitmap(m_Record, CShareTag());
}

int CSharedBitmap::GetShareCount() const
{
    return m_Record->GetShareCount();
}

// ---------------------------------------------------------------------------------------------
// CDIBBitmap

CDIBBitmap::CDIBBitmap(const Core::C2DSize& size, int depth)
    : CSharedBitmap(CreateTopDownBitmapContext(size, depth)), m_Depth(depth)
{
    // Clear and CreatePixelAccess choose their pixel layout through GetBitsPerPixel, so the depth
    // must be the context's: at width 5 the 24-bit rule counts 16 bytes per row, but the 32-bit
    // context has 20.
    if (Quartz::ContextRef context = GetContext())
        m_Depth = GetBitmapBitsPerPixel(context);
}

int CDIBBitmap::GetBitsPerPixel() const
{
    return m_Depth;
}

void CDIBBitmap::SetContext(Quartz::ContextRef context)
{
    CSharedBitmap::SetContext(context);
    // A null context leaves m_Depth as it was, so a later SetSize still knows which depth to
    // create.
    if (context)
        m_Depth = GetBitmapBitsPerPixel(context);
}

// ---------------------------------------------------------------------------------------------
// CBitmapAdapter

CBitmapAdapter::CBitmapAdapter(Quartz::ContextRef context)
    : CBitmap(CSharedNativeRef::MakeBorrowed(context))
{
}

void CBitmapAdapter::SetContext(Quartz::ContextRef context)
{
    // A surface re-targeted for every paint re-targets its adapter: the record is kept when no
    // image shares it.
    DropDrawingImage();
    if (m_Record->RetargetBorrowed(context))
        return;
    DropRecord();
    m_Record = CSharedNativeRef::MakeBorrowed(context);
}

Quartz::ContextRef CBitmapAdapter::Detach()
{
    // Must precede the detach: the image still points at pixels the adapter is about to give up.
    DropDrawingImage();
    return static_cast<Quartz::ContextRef>(m_Record->DetachNativeRef());
}

} // namespace Graphics
} // namespace Zephal
