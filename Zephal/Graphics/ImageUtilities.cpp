/*
 * Moves picture data between drawable images and raw bitmap memory, so that alpha can be read out
 * of a picture or put into one. CreateMaskedImage renders picture and mask into two 32-bit bitmaps
 * through DrawImageToBitmap, lets CombineWithMask merge them word by word and makes an image of
 * the result. CreateAlphaBitmap works the other way and keeps only the alpha bytes of what it
 * renders. The functions share no state, and smart pointers free the intermediate objects on every
 * early return.
 */
#include "Zephal/Graphics/ImageUtilities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Zephal
{
namespace Graphics
{

CColor GetBitmapPixel(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    Core::C2DSize size = bitmap.GetSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return CColor();
    // A new access object is made and freed for each call, which suits single pixels rather than
    // loops over a picture.
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    if (!access)
        return CColor();
    return access->GetPixel(point);
}

void DrawImageToBitmap(IImage& image, IBitmap& bitmap, const Core::C2DPoint& destination)
{
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    if (!surface)
        return;
    surface->DrawImage(image, Core::C2DPoint(0, 0), destination, image.GetSize());
}

IBitmap* CombineWithMask(const IBitmap& image, const IBitmap& mask)
{
    Core::C2DSize size = image.GetSize();
    const uint8_t* a = static_cast<const uint8_t*>(image.GetPixels());
    if (image.GetBitsPerPixel() != 32 || a == nullptr)
        return nullptr;
    std::unique_ptr<CDIBBitmap> combined(new CDIBBitmap(size, 32));
    uint8_t* c = static_cast<uint8_t*>(combined->GetPixels());
    if (c == nullptr)
        return nullptr;
    Core::C2DSize maskSize = mask.GetSize();
    // A mask of another depth or without pixels leaves m null; the result is then a fully
    // transparent bitmap, not null.
    const uint8_t* m =
        mask.GetBitsPerPixel() == 32 ? static_cast<const uint8_t*>(mask.GetPixels()) : nullptr;
    for (int y = 0; y < size.height; ++y)
    {
        for (int x = 0; x < size.width; ++x)
        {
            size_t at = (static_cast<size_t>(y) * size.width + x) * 4;
            uint32_t out = 0; // outside the mask: alpha 0
            if (m != nullptr && x < maskSize.width && y < maskSize.height)
            {
                uint32_t mw, aw;
                // The mask row is found with the mask's own width, as the two bitmaps may differ
                // in size.
                std::memcpy(&mw, m + (static_cast<size_t>(y) * maskSize.width + x) * 4, 4);
                std::memcpy(&aw, a + at, 4);
                // Green counts double: white gives (255 + 510 + 255) / 4 = 255, pure green 510 / 4
                // = 127. A channel of 200 under 127 becomes 200 * 127 / 255 = 99, so colours are
                // stored already multiplied by alpha. The image's own alpha byte is not used.
                uint32_t l = (((mw >> 16) & 0xFF) + 2 * ((mw >> 8) & 0xFF) + (mw & 0xFF)) / 4;
                uint32_t r = ((aw >> 16) & 0xFF) * l / 255;
                uint32_t g = ((aw >> 8) & 0xFF) * l / 255;
                uint32_t b = (aw & 0xFF) * l / 255;
                out = (l << 24) | (r << 16) | (g << 8) | b;
            }
            std::memcpy(c + at, &out, 4);
        }
    }
    return combined.release();
}

IBitmap* CreateAlphaBitmap(IImage& image)
{
    const Core::C2DSize size = image.GetSize();
    std::unique_ptr<CDIBBitmap> result(new CDIBBitmap(size, 1));
    uint8_t* out = static_cast<uint8_t*>(result->GetPixels());
    // The loops below write one byte per pixel, so any storage other than 8-bit is refused.
    if (out == nullptr || result->GetBitsPerPixel() != 8)
        return nullptr;
    // The picture is drawn a band of rows at a time into a small 32-bit bitmap whose alpha bytes
    // are copied out: besides the result, no full-size copy of a picture is ever made.
    constexpr int kBandPixels = 1 << 18;
    // A width of 1000 gives bands of 262 rows, or fewer for a lower picture; a width above 262144
    // divides to 0 and is raised to one row.
    const int band = std::max(1, std::min(size.height, kBandPixels / size.width));
    CDIBBitmap strip(Core::C2DSize(size.width, band), 32);
    const uint8_t* t = static_cast<const uint8_t*>(strip.GetPixels());
    if (t == nullptr)
        return nullptr;
    std::unique_ptr<IDrawSurface> surface(strip.CreateDrawSurface());
    if (!surface)
        return nullptr;
    // Rows of the 8-bit result are padded to four bytes (width 5 takes 8), while the 32-bit strip
    // needs no padding.
    const size_t stride = (static_cast<size_t>(size.width) + 3) & ~static_cast<size_t>(3);
    for (int y = 0; y < size.height; y += band)
    {
        const int rows = std::min(band, size.height - y);
        // The strip is reused, so without clearing, the previous band would show through wherever
        // the picture is not opaque.
        strip.Clear();
        surface->DrawImage(image, Core::C2DPoint(0, y), Core::C2DPoint(0, 0),
                           Core::C2DSize(size.width, rows), 255);
        for (int r = 0; r < rows; ++r)
        {
            const uint8_t* in = t + static_cast<size_t>(r) * size.width * 4;
            uint8_t* row = out + static_cast<size_t>(y + r) * stride;
            for (int x = 0; x < size.width; ++x)
                row[x] = in[static_cast<size_t>(x) * 4 + 3]; // bytes B, G, R, A
        }
    }
    surface.reset();
    return result.release();
}

IImage* CreateMaskedImage(IImage& image, IImage& mask)
{
    Core::C2DSize size = image.GetSize();
    // Both bitmaps take the picture's size: a larger mask is cut off at the right and bottom, not
    // scaled.
    CDIBBitmap a(size, 32);
    CDIBBitmap m(size, 32);
    if (a.GetPixels() == nullptr || m.GetPixels() == nullptr)
        return nullptr;
    DrawImageToBitmap(image, a, Core::C2DPoint(0, 0));
    DrawImageToBitmap(mask, m, Core::C2DPoint(0, 0));
    std::unique_ptr<IBitmap> combined(CombineWithMask(a, m));
    if (!combined)
        return nullptr;
    return combined->CreateImage();
}

} // namespace Graphics
} // namespace Zephal
