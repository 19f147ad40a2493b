#pragma once
// The plain look of the Kit's controls, menus and dialogs: a few drawing helpers over the
// Quartz port of the focused view. Not for callers of the Kit.
//
// Contract:
// - SystemFont is the system UI font at 13 pt, made once and kept for the process.
// - Text is drawn on one line with one font and colour, from a point on its baseline; in a
//   flipped view (flipped = true) the text matrix turns the glyphs upright again. Invalid UTF-8
//   draws and measures nothing.
// - TextWidth measures with the font's unhinted advances; CaretIndexAt answers the index of the
//   character boundary (in bytes of the UTF-8 text) nearest to an x offset from the text start.
// - GetTextLayoutCount answers how many texts have been laid out so far (every measure and
//   every draw lays its text out once), over every thread: for tests that bound the work of the
//   controls and menus.
//
// Threads: the UI thread's (drawing follows the port's rule; measuring is safe anywhere).
#include "Platform/Kit/Geometry.h"
#include "Platform/Quartz/QuartzContext.h"
#include "Platform/Quartz/QuartzFont.h"

#include <string>

namespace Platform
{
namespace Kit
{
namespace Drawing
{

struct SColor
{
    double Red, Green, Blue, Alpha;
};

constexpr SColor kTextBlack = {0, 0, 0, 1};
constexpr SColor kDisabledText = {0.55, 0.55, 0.55, 1};
constexpr SColor kFrameGrey = {0.45, 0.45, 0.45, 1};
constexpr SColor kFaceLight = {0.98, 0.98, 0.98, 1};
constexpr SColor kFacePressed = {0.75, 0.8, 0.9, 1};
constexpr SColor kFaceOn = {0.85, 0.88, 0.95, 1};
constexpr SColor kSelection = {0.7, 0.8, 1.0, 1};
constexpr SColor kHighlight = {0.22, 0.45, 0.85, 1};
constexpr SColor kWhite = {1, 1, 1, 1};

Platform::Quartz::FontRef SystemFont();
unsigned long GetTextLayoutCount();
double TextWidth(const std::string& text, Platform::Quartz::FontRef font);
double FontAscent(Platform::Quartz::FontRef font);
double FontDescent(Platform::Quartz::FontRef font);
size_t CaretIndexAt(const std::string& text, Platform::Quartz::FontRef font, double x);
void DrawText(Platform::Quartz::ContextRef port, const std::string& text,
              Platform::Quartz::FontRef font, SColor color, double x, double baseline,
              bool flipped);
// The baseline that centres the font's line vertically in a rectangle (view coordinates).
double CenteredBaseline(NSRect rect, Platform::Quartz::FontRef font, bool flipped);
void FillRect(Platform::Quartz::ContextRef port, NSRect rect, SColor color);
// A one-pixel frame just inside the rectangle.
void FrameRect(Platform::Quartz::ContextRef port, NSRect rect, SColor color);
// A one-pixel line (give pixel centres for crisp lines).
void StrokeLine(Platform::Quartz::ContextRef port, double x0, double y0, double x1, double y1,
                SColor color);

} // namespace Drawing
} // namespace Kit
} // namespace Platform
