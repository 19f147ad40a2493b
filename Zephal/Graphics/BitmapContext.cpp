/*
 * Makes native bitmap contexts over program-allocated memory, and images that read that same
 * memory. One layout table serves both: it gives the row size and pixel format when a context is
 * made, and is consulted again with the context's depth when an image is made, so a changed entry
 * affects both sides. The takeOver flag decides whether context and pixels stay with the caller or
 * are given up to the image.
 */
#include "Zephal/Graphics/BitmapContext.h"

#include "Zephal/Core/Limits.h"

#include <cstring>
#include <new>

namespace Zephal
{
namespace Graphics
{

namespace Quartz = Platform::Quartz;

CBitmapLayout GetBitmapLayout(int depth, int width)
{
    CBitmapLayout layout;
    size_t w = width > 0 ? size_t(width) : 0;
    switch (depth)
    {
    case 1:
    case 8:
        layout.m_ColorSpace = Quartz::ColorSpaceCreateDeviceGray();
        layout.m_BitmapInfo = Quartz::kImageAlphaNone;
        layout.m_BitsPerComponent = 8;
        // Width 5 gives 8 & ~3 = 8 bytes; width 4 gives 7 & ~3 = 4.
        layout.m_BytesPerRow = (w + 3) & ~size_t(3);
        break;
    case 16:
        layout.m_ColorSpace = Quartz::ColorSpaceCreateDeviceRGB();
        layout.m_BitmapInfo = Quartz::kImageAlphaNoneSkipFirst | Quartz::kBitmapByteOrder16Little;
        layout.m_BitsPerComponent = 5;
        // An odd width gains one padding pixel, which keeps rows a multiple of 4 bytes: width 5
        // gives 2 · 6 = 12.
        layout.m_BytesPerRow = 2 * (w + (w & 1));
        break;
    case 24:
    case 32:
        layout.m_ColorSpace = Quartz::ColorSpaceCreateDeviceRGB();
        layout.m_BitmapInfo = Quartz::kImageAlphaPremultipliedFirst | Quartz::kBitmapByteOrder32Little;
        layout.m_BitsPerComponent = 8;
        layout.m_BytesPerRow = 4 * w;
        break;
    default:
        // A colour space is created here too, so callers release it the same way whether or not
        // there is a layout.
        layout.m_ColorSpace = Quartz::ColorSpaceCreateDeviceRGB();
        break;
    }
    return layout;
}

Quartz::ContextRef CreateBitmapContext(const Core::C2DSize& size, int depth)
{
    if (size.width <= 0 || size.height <= 0 || size.width > Core::Limits::kMaxImageEdge ||
        size.height > Core::Limits::kMaxImageEdge)
        return nullptr;
    CBitmapLayout layout = GetBitmapLayout(depth, size.width);
    Quartz::ContextRef context = nullptr;
    if (layout.m_BytesPerRow != 0)
    {
        size_t bytes = size_t(size.height) * layout.m_BytesPerRow;
        unsigned char* memory = new (std::nothrow) unsigned char[bytes];
        if (memory)
        {
            std::memset(memory, 0, bytes);
            context = Quartz::BitmapContextCreate(memory, size_t(size.width), size_t(size.height),
                                                  layout.m_BitsPerComponent, layout.m_BytesPerRow,
                                                  layout.m_ColorSpace, layout.m_BitmapInfo);
            // Without a context nothing else holds the memory, so it is freed here; otherwise the
            // caller must free it besides releasing the context.
            if (!context)
                delete[] memory;
        }
    }
    SafeRelease(layout.m_ColorSpace);
    return context;
}

Quartz::ContextRef CreateTopDownBitmapContext(const Core::C2DSize& size, int depth)
{
    Quartz::ContextRef context = CreateBitmapContext(size, depth);
    if (context)
    {
        // Turns glyphs over once more, so that text is not upside down under the flipped axes set
        // next.
        Quartz::ContextSetTextMatrix(context, Quartz::AffineTransformMake(1, 0, 0, -1, 0, 0));
        // Quartz starts with the origin at the bottom left. Translating first and then scaling
        // maps y to height − y: at height 10, y = 0 lands on 10, the top edge, and y = 10 on 0. In
        // the opposite order y would map to −y − height, outside the bitmap.
        Quartz::ContextTranslateCTM(context, 0, double(size.height));
        Quartz::ContextScaleCTM(context, 1, -1);
    }
    return context;
}

Quartz::ImageRef CreateImageFromContext(Quartz::ContextRef context, bool takeOver,
                                        Quartz::DataProviderReleaseDataCallback callback, void* info)
{
    bool taken = false;
    return CreateImageFromContext(context, takeOver, callback, info, &taken);
}

Quartz::ImageRef CreateImageFromContext(Quartz::ContextRef context, bool takeOver,
                                        Quartz::DataProviderReleaseDataCallback callback, void* info,
                                        bool* callbackTaken)
{
    *callbackTaken = false;
    if (!context)
        return nullptr;
    void* data = Quartz::BitmapContextGetData(context);
    size_t width = Quartz::BitmapContextGetWidth(context);
    size_t height = Quartz::BitmapContextGetHeight(context);
    size_t bitsPerPixel = Quartz::BitmapContextGetBitsPerPixel(context);
    size_t bytesPerRow = Quartz::BitmapContextGetBytesPerRow(context);
    // Looked up by the depth the context answers, not the one once requested: a context asked for
    // with 24 answers 32. The row size used below is the context's own.
    CBitmapLayout layout = GetBitmapLayout(int(bitsPerPixel), int(width));
    Quartz::ImageRef image = nullptr;
    if (layout.m_BitsPerComponent != 0)
    {
        if (takeOver && !callback)
            callback = DeletePixelMemory;
        Quartz::DataProviderRef provider =
            Quartz::DataProviderCreateWithData(info, data, height * bytesPerRow, callback);
        *callbackTaken = provider != nullptr && callback != nullptr;
        image = Quartz::ImageCreate(width, height, layout.m_BitsPerComponent, bitsPerPixel, bytesPerRow,
                                    layout.m_ColorSpace, layout.m_BitmapInfo, provider, nullptr, true,
                                    Quartz::kRenderingIntentDefault);
        // The image holds its own reference to the provider; if no image was made, this release
        // ends the provider and the callback runs.
        SafeRelease(provider);
    }
    else
    {
        // No provider is involved on this path, so pixels taken over are deleted directly and the
        // callback is not called.
        image = Quartz::BitmapContextCreateImage(context);
        if (takeOver)
            delete[] static_cast<unsigned char*>(data);
    }
    SafeRelease(layout.m_ColorSpace);
    if (takeOver)
        SafeRelease(context);
    return image;
}

Quartz::ImageRef CreateImageAdoptingContext(Quartz::ContextRef context)
{
    return CreateImageFromContext(context, true, nullptr, nullptr);
}

Quartz::ContextRef AsBitmapContext(Quartz::ContextRef context)
{
    return context && Quartz::BitmapContextGetData(context) ? context : nullptr;
}

void* GetBitmapData(Quartz::ContextRef context)
{
    return context ? Quartz::BitmapContextGetData(context) : nullptr;
}

int GetBitmapBitsPerPixel(Quartz::ContextRef context)
{
    return context ? int(Quartz::BitmapContextGetBitsPerPixel(context)) : 0;
}

Core::C2DSize GetBitmapSize(Quartz::ContextRef context)
{
    if (!context)
        return Core::C2DSize();
    return Core::C2DSize(int(Quartz::BitmapContextGetWidth(context)), int(Quartz::BitmapContextGetHeight(context)));
}

Core::C2DSize GetImageSize(Quartz::ImageRef image)
{
    if (!image)
        return Core::C2DSize();
    float width = float(Quartz::ImageGetWidth(image));
    float height = float(Quartz::ImageGetHeight(image));
    return Core::C2DSize(int(width + 0.5f), int(height + 0.5f));
}

int GetImageBitsPerPixel(Quartz::ImageRef image)
{
    return image ? int(Quartz::ImageGetBitsPerPixel(image)) : 0;
}

void SafeRelease(Quartz::CObject* object)
{
    if (object)
        Quartz::Release(object);
}

// Fits only memory made with new unsigned char[], as in CreateBitmapContext; info and size go
// unused, since delete[] needs just the pointer.
void DeletePixelMemory(void*, const void* memory, size_t)
{
    delete[] static_cast<unsigned char*>(const_cast<void*>(memory));
}

} // namespace Graphics
} // namespace Zephal
