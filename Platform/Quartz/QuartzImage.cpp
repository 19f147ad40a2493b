/*
 * Implements the reference-counted colour spaces, colours, data providers and images of the
 * drawing layer. Creating an image turns its pixel description into a known layout, checks that
 * the provider's memory holds all the rows, and only then builds the object. An image retains its
 * provider and colour space, and a part cut from it shares both, differing only in size and byte
 * offset. The pixel memory is therefore given back through the provider's callback once the last
 * holder lets go.
 */
#include "Platform/Quartz/QuartzImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform
{
namespace Quartz
{

CQuartzColorSpace::CQuartzColorSpace(ColorSpaceModel model)
    : CObject(ColorSpaceGetTypeID()), m_Model(model)
{
}

TypeID ColorSpaceGetTypeID()
{
    // Registered on the first call only; the function-local static makes that happen once even
    // when several threads arrive together.
    static const TypeID type = RegisterType("Quartz.ColorSpace");
    return type;
}

namespace
{
// The device spaces are immutable, so every caller shares one of each: a "create" is one more
// reference of it, and drawing code that asks for a space per call allocates nothing. They are
// never destroyed (objects of other modules may release theirs during static destruction).
CQuartzColorSpace* DeviceSpace(ColorSpaceModel model)
{
    // Both spaces are made on the first call whichever model is asked for, so the single call at
    // load time below creates the grey one too.
    static CQuartzColorSpace* const rgb = new CQuartzColorSpace(kColorSpaceModelRGB);
    static CQuartzColorSpace* const grey = new CQuartzColorSpace(kColorSpaceModelMonochrome);
    return model == kColorSpaceModelRGB ? rgb : grey;
}

// Made while the library loads, so that they never show as new live objects in the middle of a
// program (or of a test counting them).
[[maybe_unused]] const bool g_DeviceSpacesMade = DeviceSpace(kColorSpaceModelRGB) != nullptr;
} // namespace

ColorSpaceRef ColorSpaceCreateDeviceRGB()
{
    CQuartzColorSpace* space = DeviceSpace(kColorSpaceModelRGB);
    // This reference belongs to the caller; without it, the caller's release would eat into the
    // one that keeps the shared space alive.
    space->Retain();
    return space;
}

ColorSpaceRef ColorSpaceCreateDeviceGray()
{
    CQuartzColorSpace* space = DeviceSpace(kColorSpaceModelMonochrome);
    space->Retain();
    return space;
}

ColorSpaceModel ColorSpaceGetModel(ColorSpaceRef space)
{
    // Null answers RGB here, although the component count of a null space is 0.
    return space ? space->GetModel() : kColorSpaceModelRGB;
}

size_t ColorSpaceGetNumberOfComponents(ColorSpaceRef space)
{
    return space ? space->GetNumberOfComponents() : 0;
}

// ---------------------------------------------------------------------------------------------

CQuartzColor::CQuartzColor(CQuartzColorSpace* space, const double* components)
    : CObject(ColorGetTypeID()), m_Space(space), m_Components{0, 0, 0, 1}
{
    // The qualified name selects the free function, as a plain Retain would find the inherited
    // member. The space must not be null: the component count below is read through it.
    Platform::Quartz::Retain(m_Space);
    // The count includes alpha, so 4 values are read for RGB and 2 for grey. Grey {0.5, 0.8} is
    // stored as {0.5, 0.8, 0, 1}, with alpha at index 1.
    for (size_t i = 0; i < GetNumberOfComponents(); ++i)
        m_Components[i] = components[i];
}

CQuartzColor::~CQuartzColor()
{
    Platform::Quartz::Release(m_Space);
}

namespace
{
double Unit(double v)
{
    // Written as a negated test because every comparison with NaN is false; v < 0 would let NaN
    // through.
    if (!(v >= 0)) // NaN too
        return 0;
    return v > 1 ? 1 : v;
}
} // namespace

void CQuartzColor::GetRGBA(double rgba[4]) const
{
    if (m_Space->GetModel() == kColorSpaceModelRGB)
    {
        for (int i = 0; i < 4; ++i)
            rgba[i] = Unit(m_Components[i]);
    }
    else
    {
        // Grey {0.5, 0.8} gives 0.5, 0.5, 0.5 and alpha 0.8. Clamping happens only in this copy;
        // the stored components keep the values they were given.
        rgba[0] = rgba[1] = rgba[2] = Unit(m_Components[0]);
        rgba[3] = Unit(m_Components[1]);
    }
}

TypeID ColorGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Color");
    return type;
}

ColorRef ColorCreate(ColorSpaceRef space, const double* components)
{
    if (!space || !components)
        return nullptr;
    return new CQuartzColor(space, components);
}

size_t ColorGetNumberOfComponents(ColorRef color)
{
    return color ? color->GetNumberOfComponents() : 0;
}

const double* ColorGetComponents(ColorRef color)
{
    return color ? color->GetComponents() : nullptr;
}

double ColorGetAlpha(ColorRef color)
{
    // Alpha is the last component, index 3 for RGB and 1 for grey, and is returned as stored,
    // without clamping.
    return color ? color->GetComponents()[color->GetNumberOfComponents() - 1] : 0;
}

// ---------------------------------------------------------------------------------------------

CQuartzDataProvider::CQuartzDataProvider(void* info, const void* data, size_t size,
                                         DataProviderReleaseDataCallback release)
    : CObject(DataProviderGetTypeID()), m_Info(info), m_Data(data), m_Size(size),
      m_ReleaseCallback(release)
{
}

void CQuartzDataProvider::OnLastRelease()
{
    // Synchronously, on the releasing thread: whoever frees the memory in the callback may rely
    // on no one reading it afterwards.
    if (m_ReleaseCallback)
        m_ReleaseCallback(m_Info, m_Data, m_Size);
    // Must come last: the callback's arguments are read from this object's members.
    Destroy(this);
}

TypeID DataProviderGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.DataProvider");
    return type;
}

DataProviderRef DataProviderCreateWithData(void* info, const void* data, size_t size,
                                           DataProviderReleaseDataCallback release)
{
    // Null data is accepted here and refused later by ImageCreate; a null callback means nothing
    // is called at the end.
    return new CQuartzDataProvider(info, data, size, release);
}

// ---------------------------------------------------------------------------------------------

PixelLayout GetPixelLayout(size_t bitsPerComponent, size_t bitsPerPixel, ColorSpaceRef space,
                           uint32_t bitmapInfo, bool forContext)
{
    if (!space)
        return PixelLayout::None;
    uint32_t alpha = bitmapInfo & kBitmapAlphaInfoMask;
    uint32_t order = bitmapInfo & kBitmapByteOrderMask;
    // Any bit outside the two masks asks for something no layout describes, so it is refused
    // rather than ignored.
    if ((bitmapInfo & ~(kBitmapAlphaInfoMask | kBitmapByteOrderMask)) != 0)
        return PixelLayout::None;
    ColorSpaceModel model = space->GetModel();
    if (model == kColorSpaceModelMonochrome)
    {
        if (bitsPerComponent == 8 && bitsPerPixel == 8 && alpha == kImageAlphaNone &&
            order == kBitmapByteOrderDefault)
            return PixelLayout::Grey8;
        return PixelLayout::None;
    }
    if (bitsPerComponent == 8 && bitsPerPixel == 32 && order == kBitmapByteOrder32Little)
    {
        if (alpha == kImageAlphaPremultipliedFirst)
            return PixelLayout::ARGB32;
        // With forContext set, this description falls through to None, because a context may not
        // use the layout without alpha.
        if (alpha == kImageAlphaNoneSkipFirst && !forContext)
            return PixelLayout::XRGB32;
        return PixelLayout::None;
    }
    // Three components of 5 bits fill 15 of the 16 bits, and the top one is skipped. There is no
    // forContext test, so images and contexts both accept it.
    if (bitsPerComponent == 5 && bitsPerPixel == 16 && alpha == kImageAlphaNoneSkipFirst &&
        order == kBitmapByteOrder16Little)
        return PixelLayout::X1R5G5B5;
    if (bitsPerComponent == 8 && bitsPerPixel == 24 && alpha == kImageAlphaNone &&
        order == kBitmapByteOrderDefault && !forContext)
        return PixelLayout::RGB24;
    return PixelLayout::None;
}

size_t GetMinimumBytesPerRow(PixelLayout layout, size_t width)
{
    switch (layout)
    {
    case PixelLayout::ARGB32:
    case PixelLayout::XRGB32:
        // The product is not checked for overflow. ImageCreate limits the width to 32767
        // beforehand, which makes at most 131068 bytes here.
        return width * 4;
    case PixelLayout::RGB24:
        return width * 3;
    case PixelLayout::Grey8:
        return width;
    case PixelLayout::X1R5G5B5:
        return width * 2;
    case PixelLayout::None:
        break;
    }
    return 0;
}

CQuartzImage::CQuartzImage(size_t width, size_t height, size_t bitsPerComponent,
                           size_t bitsPerPixel, size_t bytesPerRow, CQuartzColorSpace* space,
                           uint32_t bitmapInfo, PixelLayout layout, CQuartzDataProvider* provider,
                           size_t offset, bool shouldInterpolate)
    : CObject(ImageGetTypeID()), m_Width(width), m_Height(height),
      m_BitsPerComponent(bitsPerComponent), m_BitsPerPixel(bitsPerPixel),
      m_BytesPerRow(bytesPerRow), m_Space(space), m_BitmapInfo(bitmapInfo), m_Layout(layout),
      m_Provider(provider), m_Offset(offset), m_ShouldInterpolate(shouldInterpolate)
{
    // Holding both lets the creator, or the image this one was cut from, release its own
    // references first.
    Platform::Quartz::Retain(m_Space);
    Platform::Quartz::Retain(m_Provider);
}

CQuartzImage::~CQuartzImage()
{
    // The provider's last release runs its callback here, on this thread.
    Platform::Quartz::Release(m_Provider);
    Platform::Quartz::Release(m_Space);
}

const unsigned char* CQuartzImage::GetPixels() const
{
    const unsigned char* data = static_cast<const unsigned char*>(m_Provider->GetData());
    // For a part of another image the offset leads to its top-left pixel inside the shared memory.
    return data ? data + m_Offset : nullptr;
}

TypeID ImageGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Image");
    return type;
}

namespace
{
// Images wider or higher than this are refused: the rasteriser addresses pixels in 32-bit
// signed coordinates of at most 15 bits.
constexpr size_t kMaxImageEdge = 32767;

bool RowsFit(size_t height, size_t bytesPerRow, size_t rowBytes, size_t offset, size_t available)
{
    // Together with a rowBytes of at least 1, which ImageCreate ensures by refusing zero widths
    // and unknown layouts, this also keeps bytesPerRow from being 0 in the division below.
    if (height == 0 || bytesPerRow < rowBytes)
        return false;
    // Dividing the limit instead of multiplying the sizes finds an overflow before it can wrap
    // around to a small, acceptable number.
    if ((height - 1) > (std::numeric_limits<size_t>::max() - rowBytes) / bytesPerRow)
        return false;
    // The last row needs only its pixels, not the padding after them: 3 rows of 12 bytes at a
    // stride of 16 need 2 * 16 + 12 = 44 bytes, not 48.
    size_t need = (height - 1) * bytesPerRow + rowBytes;
    // The offset is compared first so that the subtraction cannot go below zero and wrap.
    return offset <= available && need <= available - offset;
}
} // namespace

ImageRef ImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                     size_t bytesPerRow, ColorSpaceRef space, uint32_t bitmapInfo,
                     DataProviderRef provider, const double* decode, bool shouldInterpolate,
                     ColorRenderingIntent intent)
{
    (void)intent;
    // A negative size converted to size_t arrives as a huge number and is caught by the edge
    // limit. Decode arrays are not supported, so any non-null one is refused.
    if (!provider || decode || width == 0 || height == 0 || width > kMaxImageEdge ||
        height > kMaxImageEdge)
        return nullptr;
    // A null colour space needs no test of its own, as it yields PixelLayout::None.
    PixelLayout layout = GetPixelLayout(bitsPerComponent, bitsPerPixel, space, bitmapInfo, false);
    if (layout == PixelLayout::None || !provider->GetData())
        return nullptr;
    if (!RowsFit(height, bytesPerRow, GetMinimumBytesPerRow(layout, width), 0, provider->GetSize()))
        return nullptr;
    return new CQuartzImage(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, space,
                            bitmapInfo, layout, provider, 0, shouldInterpolate);
}

bool ImageGetPartInRect(ImageRef image, Rect rect, Rect* part)
{
    if (!image || !part || !RectIsFinite(rect))
        return false;
    Rect r = RectStandardize(rect);
    // Rounds outward, then cuts to the image: x = 1.2 with width 2.5 covers pixels 1 to 4, giving
    // width 3, and x = -5 with width 8 covers 0 to 3.
    double x0 = std::max(0.0, std::floor(r.origin.x));
    double y0 = std::max(0.0, std::floor(r.origin.y));
    double x1 =
        std::min(static_cast<double>(image->GetWidth()), std::ceil(r.origin.x + r.size.width));
    double y1 =
        std::min(static_cast<double>(image->GetHeight()), std::ceil(r.origin.y + r.size.height));
    // When the rectangle lies outside the image, the cut edges meet or cross, and nothing is left
    // to return.
    if (!(x1 > x0) || !(y1 > y0))
        return false;
    *part = RectMake(x0, y0, x1 - x0, y1 - y0);
    return true;
}

ImageRef ImageCreateWithImageInRect(ImageRef image, Rect rect)
{
    Rect part;
    if (!ImageGetPartInRect(image, rect, &part))
        return nullptr;
    // The values are whole, non-negative and inside the image, so these conversions lose nothing.
    // That is also why the rows need no second size check.
    size_t left = static_cast<size_t>(part.origin.x);
    size_t top = static_cast<size_t>(part.origin.y);
    size_t width = static_cast<size_t>(part.size.width);
    size_t height = static_cast<size_t>(part.size.height);
    // Starting from the image's own offset makes parts of parts add up. At 32 bits per pixel and
    // 400 bytes per row, left = 3 and top = 2 add 2 * 400 + 3 * 4 = 812 bytes.
    size_t offset =
        image->GetOffset() + top * image->GetBytesPerRow() + left * (image->GetBitsPerPixel() / 8);
    // The row stride stays that of the original, since the next row of the part lies one full
    // original row further on.
    return new CQuartzImage(width, height, image->GetBitsPerComponent(), image->GetBitsPerPixel(),
                            image->GetBytesPerRow(), image->GetColorSpace(), image->GetBitmapInfo(),
                            image->GetLayout(), image->GetDataProvider(), offset,
                            image->GetShouldInterpolate());
}

size_t ImageGetWidth(ImageRef image)
{
    return image ? image->GetWidth() : 0;
}
size_t ImageGetHeight(ImageRef image)
{
    return image ? image->GetHeight() : 0;
}
size_t ImageGetBitsPerPixel(ImageRef image)
{
    return image ? image->GetBitsPerPixel() : 0;
}
size_t ImageGetBitsPerComponent(ImageRef image)
{
    return image ? image->GetBitsPerComponent() : 0;
}
size_t ImageGetBytesPerRow(ImageRef image)
{
    return image ? image->GetBytesPerRow() : 0;
}
uint32_t ImageGetBitmapInfo(ImageRef image)
{
    return image ? image->GetBitmapInfo() : 0;
}
DataProviderRef ImageGetDataProvider(ImageRef image)
{
    // No reference is added, so the caller must not release the result; for a part it is the
    // provider of the whole original memory.
    return image ? image->GetDataProvider() : nullptr;
}

} // namespace Quartz
} // namespace Platform
