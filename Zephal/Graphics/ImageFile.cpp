/*
 * Loads a picture from a path, choosing the reader by file extension. LoadPngImage opens the file,
 * lets DecodePng fill a bitmap context with premultiplied pixels and hands that context to its
 * caller, while CPngRead frees whatever is left on each way out. Other files go to the system's
 * image source, whose result may be redrawn from 24 bits. Both readers also report whether the
 * picture is to be treated as transparent, but they decide it differently: one looks at the
 * pixels, the other at the bit depth.
 */
#include "Zephal/Graphics/ImageFile.h"

#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzImageSource.h"
#include "Platform/Quartz/QuartzString.h"
#include "Platform/System/RegularFile.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Graphics/BitmapContext.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace Quartz = Platform::Quartz;

namespace Zephal
{
namespace Graphics
{

namespace
{

// Everything a PNG read holds. It lives in the caller's frame, outside the function that sets
// the error jump, so what it holds survives libpng's long jump and is freed on every path.
struct CPngRead
{
    std::FILE* m_File = nullptr;
    png_structp m_Png = nullptr;
    png_infop m_Info = nullptr;
    Quartz::ContextRef m_Context = nullptr;
    png_bytep* m_Rows = nullptr;

    ~CPngRead()
    {
        // The info struct is passed only if it was made, since DecodePng can stop between the two
        // creations.
        if (m_Png != nullptr)
            png_destroy_read_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr, nullptr);
        delete[] m_Rows;
        if (m_Context != nullptr)
        {
            // The pixel address has to be fetched while the context still exists, and the memory
            // may go only once the context that uses it has been released.
            void* pixels = GetBitmapData(m_Context);
            Quartz::Release(m_Context);
            DeletePixelMemory(nullptr, pixels, 0);
        }
        if (m_File != nullptr)
            std::fclose(m_File);
    }
};

// Decodes into read.m_Context. No object with a destructor lives in this frame: libpng's
// errors leave it by a long jump.
bool DecodePng(CPngRead& read, bool& transparent)
{
    read.m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (read.m_Png == nullptr)
        return false;
    read.m_Info = png_create_info_struct(read.m_Png);
    if (read.m_Info == nullptr)
        return false;
    // A libpng error in any later call comes back here with a nonzero value. Local variables
    // changed since then must not be relied on, so this path just returns and leaves the freeing
    // to CPngRead.
    if (setjmp(png_jmpbuf(read.m_Png)))
        return false;

    // Makes libpng itself raise an error on a larger edge while it reads the header.
    png_set_user_limits(read.m_Png, Core::Limits::kMaxImageEdge, Core::Limits::kMaxImageEdge);
    png_init_io(read.m_Png, read.m_File);
    png_read_info(read.m_Png, read.m_Info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(read.m_Png, read.m_Info, &width, &height, &bitDepth, &colorType, &interlace,
                 &compression, &filter);
    if (width == 0 || height == 0 ||
        width > static_cast<png_uint_32>(Core::Limits::kMaxImageEdge) ||
        height > static_cast<png_uint_32>(Core::Limits::kMaxImageEdge))
        return false;
    // Refused from the header, before any pixel memory is taken.
    if (int64_t(width) * int64_t(height) > Core::Limits::kMaxImagePixels)
        return false;

    // 8-bit A, R, G, B rows whatever the colour type.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(read.m_Png);
    // A transparency chunk gives alpha to pictures whose colour type has none, such as palettes,
    // so it counts towards hasAlpha below.
    bool hasTrns = png_get_valid(read.m_Png, read.m_Info, PNG_INFO_tRNS) != 0;
    if (hasTrns)
        png_set_tRNS_to_alpha(read.m_Png);
    if (bitDepth == 16)
        png_set_strip_16(read.m_Png);
    if (bitDepth < 8)
        png_set_packing(read.m_Png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(read.m_Png);
    // Both branches end in four bytes with alpha first: either the file's alpha is moved to the
    // front or a 255 is put there. The premultiplying loop depends on this order.
    bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    if (hasAlpha)
        png_set_swap_alpha(read.m_Png);
    else
        png_set_filler(read.m_Png, 0xFF, PNG_FILLER_BEFORE);
    png_set_interlace_handling(read.m_Png);
    // Must follow all the transformation requests: it applies them to the info struct, so the row
    // size read next is that of the converted rows.
    png_read_update_info(read.m_Png, read.m_Info);
    // The row pointers below are spaced width * 4 bytes apart; a longer converted row would run
    // into the next one.
    if (png_get_rowbytes(read.m_Png, read.m_Info) != static_cast<size_t>(width) * 4)
        return false;

    read.m_Context = CreateTopDownBitmapContext(
        Core::C2DSize(static_cast<int>(width), static_cast<int>(height)), 32);
    if (read.m_Context == nullptr)
        return false;
    unsigned char* pixels = static_cast<unsigned char*>(GetBitmapData(read.m_Context));
    read.m_Rows = new (std::nothrow) png_bytep[height];
    if (read.m_Rows == nullptr)
        return false;
    // Rows are packed without padding, so the context's bytes per row must also be width * 4.
    for (png_uint_32 i = 0; i < height; ++i)
        read.m_Rows[i] = pixels + static_cast<size_t>(i) * width * 4;
    png_read_image(read.m_Png, read.m_Rows);
    // The last libpng call; no long jump can happen after it. With the pointers null, CPngRead
    // does not free the structs again.
    png_destroy_read_struct(&read.m_Png, &read.m_Info, nullptr);
    read.m_Png = nullptr;
    read.m_Info = nullptr;

    // Premultiply in place: bytes A, R, G, B as read become the word A R' G' B'.
    size_t count = static_cast<size_t>(width) * height;
    bool anyAlpha = false;
    for (size_t k = 0; k < count; ++k)
    {
        unsigned char* p = pixels + k * 4;
        // All four bytes are taken out before the word is written over them. For A = 128, a
        // channel of 255 becomes 128 and one of 100 becomes 12800 / 255 = 50.
        uint32_t a = p[0], r = p[1], g = p[2], b = p[3];
        if (a != 255)
            anyAlpha = true;
        uint32_t word = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
        std::memcpy(p, &word, 4); // little-endian: B, G, R, A in memory
    }
    // Found from the pixels, so a file that has an alpha channel but holds 255 throughout is
    // reported as opaque.
    transparent = anyAlpha;
    return true;
}

} // namespace

Quartz::ContextRef LoadPngImage(const char* path, bool* transparent)
{
    if (transparent != nullptr)
        *transparent = false;
    if (path == nullptr || *path == 0)
        return nullptr;
    CPngRead read;
    // Only a regular file, opened without blocking (a FIFO or a device is refused).
    read.m_File = ::Platform::System::OpenRegularFileStream(path);
    if (read.m_File == nullptr)
        return nullptr;
    bool anyAlpha = false;
    if (!DecodePng(read, anyAlpha))
        return nullptr;
    if (transparent != nullptr)
        *transparent = anyAlpha;
    Quartz::ContextRef context = read.m_Context;
    // Ownership passes to the caller; without this the destructor of read would free the context
    // and its pixels on return.
    read.m_Context = nullptr;
    return context;
}

Quartz::ImageRef LoadImageWithSystem(const char* path, bool* transparent)
{
    if (transparent != nullptr)
        *transparent = false;
    if (path == nullptr || *path == 0)
        return nullptr;
    Quartz::ImageRef image = nullptr;
    Quartz::StringRef text = Quartz::StringCreateWithCString(path, Quartz::kStringEncodingUTF8);
    Quartz::URLRef url =
        text ? Quartz::URLCreateWithFileSystemPath(text, Quartz::kURLPOSIXPathStyle, false)
             : nullptr;
    Quartz::ImageSourceRef source = url ? Quartz::ImageSourceCreateWithURL(url, nullptr) : nullptr;
    if (source != nullptr)
    {
        // Keys and values are paired by position, and the count passed below must match both
        // arrays.
        const Quartz::CObject* keys[] = {Quartz::kImageSourceShouldPreferRGB32,
                                         Quartz::kImageSourceShouldCache};
        const Quartz::CObject* values[] = {Quartz::kBooleanTrue, Quartz::kBooleanTrue};
        Quartz::DictionaryRef options = Quartz::DictionaryCreate(keys, values, 2, false);
        image = Quartz::ImageSourceCreateImageAtIndex(source, 0, options);
        Quartz::Release(options);
    }
    Quartz::Release(source);
    Quartz::Release(url);
    Quartz::Release(text);
    if (image == nullptr)
        return nullptr;
    // Here the size is checked on the created image, unlike the PNG path, which checks the header.
    // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32.
    if (int64_t(Quartz::ImageGetWidth(image)) * int64_t(Quartz::ImageGetHeight(image)) >
        Core::Limits::kMaxImagePixels)
    {
        Quartz::Release(image);
        return nullptr;
    }

    size_t bits = Quartz::ImageGetBitsPerPixel(image);
    if (bits == 24)
    {
        Core::C2DSize size = GetImageSize(image);
        Quartz::ContextRef context = CreateBitmapContext(size, 24);
        // Without a context the 24-bit image is still usable and is returned as it is, with
        // transparent left false.
        if (context == nullptr)
            return image;
        Quartz::ContextDrawImage(
            context, Quartz::Rect{{0, 0}, {double(size.width), double(size.height)}}, image);
        Quartz::Release(image);
        return CreateImageFromContext(context, true, nullptr, nullptr);
    }
    // Judged by depth alone: no pixel is looked at, so a fully opaque 32-bit picture is also
    // reported as transparent.
    if (bits == 32 && transparent != nullptr)
        *transparent = true;
    return image;
}

Quartz::ImageRef LoadImageFile(const char* path, bool* transparent)
{
    if (path == nullptr || *path == 0)
        return nullptr;
    // The last dot of the whole path counts, not just that of the file name: "a.b/logo" yields
    // ".b/logo" and goes to the system reader.
    const char* dot = std::strrchr(path, '.');
    if (dot != nullptr)
    {
        std::string extension(dot);
        for (char& c : extension)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // The name alone decides. "Photo.PNG" comes here too, and if the PNG reader fails, the
        // system reader is not tried.
        if (extension == ".png")
        {
            Quartz::ContextRef context = LoadPngImage(path, transparent);
            return context != nullptr ? CreateImageAdoptingContext(context) : nullptr;
        }
    }
    return LoadImageWithSystem(path, transparent);
}

} // namespace Graphics
} // namespace Zephal
