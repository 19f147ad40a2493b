#pragma once
// Image files to native images: PNG files through our own libpng reader, every other file
// through the drawing layer's image sources (the system's readers).
//
// Contract:
// - LoadImageFile(path, transparent): null for a null or empty path, and then *transparent is
//   not written. The extension is the text from the last "." on, lower-cased: ".png" goes to
//   LoadPngImage (its context adopted by an image), anything else and a path without "." to
//   LoadImageWithSystem. The caller owns the image (and through it the pixels).
// - LoadPngImage(path, transparent): a top-down 32-bit bitmap context (premultiplied ARGB
//   words, bytes B, G, R, A) holding the picture, or null. Every colour type comes out as
//   8-bit A, R, G, B: palettes expanded, a transparency chunk made alpha, 16-bit samples cut to
//   their high byte, grey spread to 8 bits and to RGB, a missing alpha filled with 255;
//   interlaced files read as plain ones. Each channel is premultiplied as C · A / 255 rounded
//   down; *transparent is true when any pixel has A ≠ 255. Bad input — a missing, empty,
//   truncated or corrupt file, an edge of 0 or above Core::Limits::kMaxImageEdge, more pixels
//   than Core::Limits::kMaxImagePixels (seen in the header, before any pixel memory) — gives null
//   and *transparent false, with libpng's own message on stderr; nothing leaks, the file is
//   always closed.
// - LoadImageWithSystem(path, transparent): *transparent = false first; null for a null or
//   empty path, when no reader decodes the file or when the picture has more pixels than
//   Core::Limits::kMaxImagePixels. A 24-bit result is redrawn into a 32-bit
//   context (opaque, transparent false); a 32-bit one is returned as it is with transparent
//   true; other depths as they are.
//
// Threads: no shared state; each call opens, reads and closes its file.

#include "Platform/Quartz/QuartzContext.h"
#include "Platform/Quartz/QuartzImage.h"

namespace Zephal
{
namespace Graphics
{

Platform::Quartz::ImageRef LoadImageFile(const char* path, bool* transparent);
Platform::Quartz::ContextRef LoadPngImage(const char* path, bool* transparent);
Platform::Quartz::ImageRef LoadImageWithSystem(const char* path, bool* transparent);

} // namespace Graphics
} // namespace Zephal
