#pragma once
// Image utilities of the picture cache: images drawn into bitmaps, the alpha of an image as a
// grey bitmap, and an image whose alpha comes from a separate mask picture.
//
// Contract:
// - GetBitmapPixel(bitmap, p): the pixel at p through a pixel access; black outside the bitmap
//   or when the bitmap gives no pixel access.
// - DrawImageToBitmap(image, bitmap, d): the whole image drawn at d through a surface on the
//   bitmap (nothing when it gives none).
// - CombineWithMask(A, M): a new 32-bit bitmap of A's size (owned by the caller); each pixel
//   gets alpha l = (R + 2G + B) / 4 of M's pixel and A's colour channels times l / 255 (integer
//   arithmetic). Pixels outside M get alpha 0 and no colour; M is never read outside its own
//   memory. Null when A is not a 32-bit bitmap with pixels.
// - CreateAlphaBitmap(image): a new 8-bit grey bitmap of the image's size whose grey levels are
//   the image's alpha (owned by the caller); null for an image without size.
// - CreateMaskedImage(I, K): a new image (a shared image, owned by the caller) with I's colours
//   and its alpha from K's brightness; where K is smaller than I, alpha 0. Null when I has no
//   size.
//
// Threads: the UI thread.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/Image.h"

namespace Zephal
{
namespace Graphics
{

CColor GetBitmapPixel(const IBitmap& bitmap, const Core::C2DPoint& point);
void DrawImageToBitmap(IImage& image, IBitmap& bitmap, const Core::C2DPoint& destination);
IBitmap* CombineWithMask(const IBitmap& image, const IBitmap& mask);
IBitmap* CreateAlphaBitmap(IImage& image);
IImage* CreateMaskedImage(IImage& image, IImage& mask);

} // namespace Graphics
} // namespace Zephal
