#pragma once
// Conversions between font descriptions (pixels, weights, flags) and native fonts (points,
// traits) at 96 pixels per 72 points.
//
// Contract:
// - CreateNativeFont(d): a new native font (the caller releases it) of d's face at
//   height · 0.75 points; null when the face name is not valid text. A height of 0 or less gets
//   the drawing layer's default size; a height above kMaxFontHeight is held there. Italic and
//   weight 700 (exactly; 600 and 800 are regular) become the italic and bold traits; an italic,
//   bold or underlined description asks for a copy with exactly those traits (kept only when
//   one comes out). Width, quality, escapement and underline are applied when text is drawn.
// - ReadFontDescription(f, d): d gets, in order, underline false, reserved flag false, quality
//   2, escapement 0, width 0, an empty face; then f's family name when it is plain ASCII; the
//   height truncate(points · 1.3333334f) (held at kMaxFontHeight); italic from the italic
//   trait; weight 700 with the bold trait, else 400. Setters notify only on changes.
//
// Threads: no state; the UI thread.

#include "Platform/Quartz/QuartzFont.h"
#include "Zephal/Graphics/FontDescription.h"

namespace Zephal
{
namespace Graphics
{

constexpr int kMaxFontHeight = 16384;

Platform::Quartz::FontRef CreateNativeFont(const IFontDescription& description);
void ReadFontDescription(Platform::Quartz::FontRef font, IFontDescription& description);

} // namespace Graphics
} // namespace Zephal
