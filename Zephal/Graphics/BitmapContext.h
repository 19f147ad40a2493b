#pragma once
// Native bitmap contexts over program memory and native images over their pixels: the layouts
// by depth, the makers of contexts and images, and small readers of contexts and images.
//
// Layouts by requested depth (GetBitmapLayout):
// - 1 or 8: device grey, one byte per pixel, rows of the width rounded up to 4 bytes;
// - 16: device RGB, x1r5g5b5 little-endian words, rows of 2 · (width + (width & 1)) bytes;
// - 24 and 32: device RGB, premultiplied ARGB words (bytes B, G, R, A), rows of 4 · width bytes
//   (a 24-bit request gets the 32-bit layout, and the context answers 32);
// - anything else: no layout (0 bits per component, 0 bytes per row).
// The first row of the memory is the top row of the picture.
//
// Contract:
// - CreateBitmapContext(size, depth): null for an edge of 0 or less or above
//   Core::Limits::kMaxImageEdge, for a depth without a layout, or when the memory cannot be
//   allocated (never an abort). Otherwise zeroed memory from the array allocator (new[]) and a
//   context over it; the caller owns both (DeletePixelMemory frees the memory).
// - CreateTopDownBitmapContext: the same, then the text matrix (1, 0, 0, −1, 0, 0) and a flip
//   so that (0, 0) is the top-left pixel and y grows downwards.
// - CreateImageFromContext(c, take, callback, info): an image over the context's pixels
//   without copying them. The callback (or, with take and no callback, DeletePixelMemory) runs
//   when the image's data is no longer needed. With take the function also releases the
//   context. Null for a null context (and then nothing is released or called).
// - Readers answer null, 0 or (0, 0) for null.
//
// Threads: a context and its memory belong to one thread at a time.

#include "Platform/Quartz/QuartzContext.h"
#include "Zephal/Core/2DRectangle.h"

#include <cstddef>
#include <cstdint>

namespace Zephal
{
namespace Graphics
{

class CBitmapLayout
{
public:
    uint32_t m_BitmapInfo = 0;
    Platform::Quartz::ColorSpaceRef m_ColorSpace = nullptr; // created for the caller, who releases it
    size_t m_BytesPerRow = 0;
    size_t m_BitsPerComponent = 0;
};

// The layout of the depth at the width (width ≤ 0 gives 0 bytes per row).
CBitmapLayout GetBitmapLayout(int depth, int width);

Platform::Quartz::ContextRef CreateBitmapContext(const Core::C2DSize& size, int depth);
Platform::Quartz::ContextRef CreateTopDownBitmapContext(const Core::C2DSize& size, int depth);

Platform::Quartz::ImageRef CreateImageFromContext(Platform::Quartz::ContextRef context, bool takeOver,
                                                  Platform::Quartz::DataProviderReleaseDataCallback callback,
                                                  void* info);
// As above; *callbackTaken tells whether the callback has been handed to a data provider (it
// then runs exactly once, also when no image came out).
Platform::Quartz::ImageRef CreateImageFromContext(Platform::Quartz::ContextRef context, bool takeOver,
                                                  Platform::Quartz::DataProviderReleaseDataCallback callback,
                                                  void* info, bool* callbackTaken);
Platform::Quartz::ImageRef CreateImageAdoptingContext(Platform::Quartz::ContextRef context);

// The context when it is non-null and has pixel memory, else null.
Platform::Quartz::ContextRef AsBitmapContext(Platform::Quartz::ContextRef context);
void* GetBitmapData(Platform::Quartz::ContextRef context);
int GetBitmapBitsPerPixel(Platform::Quartz::ContextRef context);
Core::C2DSize GetBitmapSize(Platform::Quartz::ContextRef context);
// (truncate(width + 0.5), truncate(height + 0.5)); (0, 0) for null.
Core::C2DSize GetImageSize(Platform::Quartz::ImageRef image);
int GetImageBitsPerPixel(Platform::Quartz::ImageRef image);
void SafeRelease(Platform::Quartz::CObject* object);
// A release callback that frees the memory with the array deallocator.
void DeletePixelMemory(void* info, const void* memory, size_t size);

} // namespace Graphics
} // namespace Zephal
