#pragma once
// Images of the drawing layer, with the objects they are made of: colour spaces, colours and
// data providers (a block of pixel memory with a release callback).
//
// Pixel layouts (bits per component / bits per pixel / colour space / bitmap info):
// - 8/32, RGB, premultiplied alpha first, 32-bit little: the bytes of a pixel are B, G, R, A.
// - 8/32, RGB, no alpha (skip first), 32-bit little: B, G, R, ignored byte (images only).
// - 8/24, RGB, no alpha, default order: R, G, B (images only).
// - 8/8, grey, no alpha: one grey byte.
// - 5/16, RGB, no alpha (skip first), 16-bit little: a word with R in bits 10-14, G in 5-9 and
//   B in 0-4. Kept in memory only: drawing such an image does nothing.
// Every other combination is refused (null).
//
// Contract:
// - DataProviderCreateWithData keeps the pointer (no copy). Its release callback runs exactly
//   once, synchronously on the thread that drops the provider's last reference, before the
//   provider is freed; an image retains its provider, so the callback runs at the image's last
//   release when the creator released its own reference.
// - ImageCreate refuses (null) a zero or negative size, an unknown layout, rows shorter than the
//   pixels, or a provider smaller than the rows need. The image retains provider and colour
//   space.
// - ImageCreateWithImageInRect: the part of the image inside the rectangle (measured from the
//   image's top-left corner, rounded outward to whole pixels); it shares the pixels of the
//   original (no copy). A rectangle that does not overlap the image gives null.
// - ColorSpaceCreateDeviceRGB / ColorSpaceCreateDeviceGray hand out one more reference of a
//   shared space of that model (one of each per process, made when the library loads and never
//   destroyed): the caller releases it as any other object, and asking costs no allocation.
// - Getters on null answer 0 / null.
//
// Threads: images, colours and colour spaces are immutable; retain and release are safe from
// any thread. The pixels belong to whoever wrote them: drawing an image reads them at the time
// of the drawing call.

#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzGeometry.h"

#include <cstddef>
#include <cstdint>

namespace Platform
{
namespace Quartz
{

enum ImageAlphaInfo : uint32_t
{
    kImageAlphaNone = 0,
    kImageAlphaPremultipliedLast = 1,
    kImageAlphaPremultipliedFirst = 2,
    kImageAlphaLast = 3,
    kImageAlphaFirst = 4,
    kImageAlphaNoneSkipLast = 5,
    kImageAlphaNoneSkipFirst = 6,
    kImageAlphaOnly = 7,
};

enum BitmapInfo : uint32_t
{
    kBitmapAlphaInfoMask = 0x1F,
    kBitmapByteOrderMask = 0x7000,
    kBitmapByteOrderDefault = 0,
    kBitmapByteOrder16Little = 1 << 12,
    kBitmapByteOrder32Little = 2 << 12,
    kBitmapByteOrder16Big = 3 << 12,
    kBitmapByteOrder32Big = 4 << 12,
};

enum ColorRenderingIntent : int
{
    kRenderingIntentDefault = 0,
};

enum ColorSpaceModel : int
{
    kColorSpaceModelMonochrome = 0,
    kColorSpaceModelRGB = 1,
};

// The pixel layouts the layer knows (see above).
enum class PixelLayout
{
    None,
    ARGB32,
    XRGB32,
    RGB24,
    Grey8,
    X1R5G5B5,
};

class CQuartzColorSpace : public CObject
{
public:
    explicit CQuartzColorSpace(ColorSpaceModel model);
    ColorSpaceModel GetModel() const { return m_Model; }
    size_t GetNumberOfComponents() const { return m_Model == kColorSpaceModelRGB ? 3 : 1; }

private:
    ColorSpaceModel m_Model;
};

class CQuartzColor : public CObject
{
public:
    // components: the colour space's components followed by alpha.
    CQuartzColor(CQuartzColorSpace* space, const double* components);

    CQuartzColorSpace* GetColorSpace() const { return m_Space; }
    size_t GetNumberOfComponents() const { return m_Space->GetNumberOfComponents() + 1; }
    const double* GetComponents() const { return m_Components; }
    // The colour as red, green, blue and alpha, each clamped to 0…1 (grey gives r = g = b).
    void GetRGBA(double rgba[4]) const;

protected:
    ~CQuartzColor() override;

private:
    CQuartzColorSpace* m_Space;
    double m_Components[4];
};

typedef void (*DataProviderReleaseDataCallback)(void* info, const void* data, size_t size);

class CQuartzDataProvider : public CObject
{
public:
    CQuartzDataProvider(void* info, const void* data, size_t size,
                        DataProviderReleaseDataCallback release);

    const void* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }

protected:
    void OnLastRelease() override;

private:
    void* m_Info;
    const void* m_Data;
    size_t m_Size;
    DataProviderReleaseDataCallback m_ReleaseCallback;
};

class CQuartzImage : public CObject
{
public:
    CQuartzImage(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                 size_t bytesPerRow, CQuartzColorSpace* space, uint32_t bitmapInfo,
                 PixelLayout layout, CQuartzDataProvider* provider, size_t offset,
                 bool shouldInterpolate);

    size_t GetWidth() const { return m_Width; }
    size_t GetHeight() const { return m_Height; }
    size_t GetBitsPerComponent() const { return m_BitsPerComponent; }
    size_t GetBitsPerPixel() const { return m_BitsPerPixel; }
    size_t GetBytesPerRow() const { return m_BytesPerRow; }
    uint32_t GetBitmapInfo() const { return m_BitmapInfo; }
    PixelLayout GetLayout() const { return m_Layout; }
    CQuartzColorSpace* GetColorSpace() const { return m_Space; }
    CQuartzDataProvider* GetDataProvider() const { return m_Provider; }
    bool GetShouldInterpolate() const { return m_ShouldInterpolate; }
    // The first byte of the top row.
    const unsigned char* GetPixels() const;
    size_t GetOffset() const { return m_Offset; }

protected:
    ~CQuartzImage() override;

private:
    size_t m_Width;
    size_t m_Height;
    size_t m_BitsPerComponent;
    size_t m_BitsPerPixel;
    size_t m_BytesPerRow;
    CQuartzColorSpace* m_Space;
    uint32_t m_BitmapInfo;
    PixelLayout m_Layout;
    CQuartzDataProvider* m_Provider;
    size_t m_Offset;
    bool m_ShouldInterpolate;
};

typedef CQuartzColorSpace* ColorSpaceRef;
typedef CQuartzColor* ColorRef;
typedef CQuartzDataProvider* DataProviderRef;
typedef CQuartzImage* ImageRef;

// The layout of a description, or PixelLayout::None when the layer does not know it.
// forContext: only the layouts a bitmap context can draw into or keep (ARGB32, Grey8, X1R5G5B5).
PixelLayout GetPixelLayout(size_t bitsPerComponent, size_t bitsPerPixel, ColorSpaceRef space,
                           uint32_t bitmapInfo, bool forContext);
// The bytes one row of the layout needs at that width (0 for PixelLayout::None).
size_t GetMinimumBytesPerRow(PixelLayout layout, size_t width);

TypeID ColorSpaceGetTypeID();
ColorSpaceRef ColorSpaceCreateDeviceRGB();
ColorSpaceRef ColorSpaceCreateDeviceGray();
ColorSpaceModel ColorSpaceGetModel(ColorSpaceRef space);
size_t ColorSpaceGetNumberOfComponents(ColorSpaceRef space);

TypeID ColorGetTypeID();
// components: as many as the space has, then alpha. Null space or components give null.
ColorRef ColorCreate(ColorSpaceRef space, const double* components);
size_t ColorGetNumberOfComponents(ColorRef color);
const double* ColorGetComponents(ColorRef color);
double ColorGetAlpha(ColorRef color);

TypeID DataProviderGetTypeID();
DataProviderRef DataProviderCreateWithData(void* info, const void* data, size_t size,
                                           DataProviderReleaseDataCallback release);

TypeID ImageGetTypeID();
ImageRef ImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                     size_t bytesPerRow, ColorSpaceRef space, uint32_t bitmapInfo,
                     DataProviderRef provider, const double* decode, bool shouldInterpolate,
                     ColorRenderingIntent intent);
ImageRef ImageCreateWithImageInRect(ImageRef image, Rect rect);
// The whole pixels of the image that ImageCreateWithImageInRect would take for the rectangle
// (x, y, width, height from the image's top-left corner); false, and part untouched, when it
// would give null.
bool ImageGetPartInRect(ImageRef image, Rect rect, Rect* part);
size_t ImageGetWidth(ImageRef image);
size_t ImageGetHeight(ImageRef image);
size_t ImageGetBitsPerPixel(ImageRef image);
size_t ImageGetBitsPerComponent(ImageRef image);
size_t ImageGetBytesPerRow(ImageRef image);
uint32_t ImageGetBitmapInfo(ImageRef image);
DataProviderRef ImageGetDataProvider(ImageRef image);

} // namespace Quartz
} // namespace Platform
