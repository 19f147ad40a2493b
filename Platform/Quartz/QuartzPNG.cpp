/*
 * Converts a bitmap context's rows into a tightly packed buffer that libpng accepts, encodes that
 * buffer in memory and hands the bytes to WriteWholeFile. The pixel layout picks both the PNG
 * format and the number of channels, and any other layout is refused before a buffer is made.
 */
#include "Platform/Quartz/QuartzPNG.h"

#include "Platform/Quartz/QuartzCairo.h"
#include "Platform/System/WholeFile.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace Platform
{
namespace Quartz
{

bool WritePNG(ContextRef context, const char* path)
{
    CQuartzContext::CState* owner = GetPixelOwner(context);
    if (!owner || !path || !*path || !owner->data)
        return false;
    const size_t width = owner->width;
    const size_t height = owner->height;
    png_image image;
    // libpng's simplified API needs the structure zeroed, with the version set, before its first
    // use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    std::vector<unsigned char> pixels;
    size_t channels = 4;
    if (owner->layout == PixelLayout::Grey8)
    {
        image.format = PNG_FORMAT_GRAY;
        channels = 1;
    }
    else if (owner->layout == PixelLayout::X1R5G5B5)
    {
        image.format = PNG_FORMAT_RGB;
        channels = 3;
    }
    else if (owner->layout == PixelLayout::ARGB32)
        image.format = PNG_FORMAT_RGBA;
    else
        return false;
    pixels.resize(width * height * channels);
    for (size_t y = 0; y < height; ++y)
    {
        // Source rows are bytesPerRow apart and may carry padding; output rows are exactly width *
        // channels bytes.
        const unsigned char* row = owner->data + y * owner->bytesPerRow;
        unsigned char* out = pixels.data() + y * width * channels;
        for (size_t x = 0; x < width; ++x)
        {
            if (owner->layout == PixelLayout::Grey8)
                out[x] = row[x];
            else if (owner->layout == PixelLayout::X1R5G5B5)
            {
                // The low byte comes first and bit 15 is ignored. Bytes 0x00, 0x7C give v =
                // 0x7C00, so red is 31 and widens to 248 | 7 = 255, while green and blue stay 0.
                unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
                unsigned fields[3] = {(v >> 10) & 31, (v >> 5) & 31, v & 31};
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] =
                        static_cast<unsigned char>((fields[c] << 3) | (fields[c] >> 2));
            }
            else
            {
                // B, G, R, A premultiplied → R, G, B, A straight.
                unsigned b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2], a = row[4 * x + 3];
                unsigned rgb[3] = {r, g, b};
                for (int c = 0; c < 3; ++c)
                {
                    // Adding a / 2 rounds to nearest: a stored 64 with alpha 128 gives (16320 +
                    // 64) / 128 = 128. Alpha 0 is kept from dividing and gives black. A colour
                    // above its alpha would pass 255 (200 with alpha 100 gives 510), hence the
                    // clamp below.
                    unsigned v = a == 0 ? 0 : (a == 255 ? rgb[c] : (rgb[c] * 255 + a / 2) / a);
                    out[4 * x + c] = static_cast<unsigned char>(v > 255 ? 255 : v);
                }
                out[4 * x + 3] = static_cast<unsigned char>(a);
            }
        }
    }

    // Encoded whole in memory, then written whole: a failed write leaves the old file as it was.
    png_alloc_size_t size = 0;
    // Asks for the size only; the buffer is allocated from it before the real encoding.
    bool ok = png_image_write_get_memory_size(image, size, 0, pixels.data(),
                                              png_int_32(width * channels), nullptr) != 0;
    std::vector<unsigned char> encoded(ok ? size : 0);
    // Sets size to the bytes really written, which is the count passed on to the file.
    ok = ok && png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(),
                                         png_int_32(width * channels), nullptr) != 0;
    png_image_free(&image);
    ok = ok && Platform::System::WriteWholeFile(path, encoded.data(), size);
    return ok;
}

} // namespace Quartz
} // namespace Platform
