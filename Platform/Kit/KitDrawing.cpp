/*
 * Turns strings, fonts and colours into single laid-out Quartz lines, and fills or strokes simple
 * shapes on a port. Measuring and drawing text both pass through MakeLine, which also keeps the
 * process-wide layout count. Caret lookup is built on repeated measuring of prefixes. A null font
 * stands for the system font throughout, and the functions that take a port do nothing when it is
 * null.
 */
#include "Platform/Kit/KitDrawing.h"

#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzImage.h"
#include "Platform/Quartz/QuartzLine.h"
#include "Platform/Quartz/QuartzString.h"

#include <atomic>
#include <cmath>

namespace Platform
{
namespace Kit
{
namespace Drawing
{
namespace
{

namespace Q = Platform::Quartz;

// Relaxed order is enough, as the counter only has to add up over threads and orders no other
// data.
std::atomic<unsigned long> g_LinesMade{0};

// A line of the text in the font and colour (null for text that is not UTF-8).
Q::LineRef MakeLine(const std::string& text, Q::FontRef font, const SColor* color)
{
    // Counted before the conversion, so text that turns out not to be UTF-8 counts as a layout
    // too. The caller owns the line returned and must release it.
    g_LinesMade.fetch_add(1, std::memory_order_relaxed);
    Q::StringRef string = Q::StringCreateWithCString(text.c_str(), Q::kStringEncodingUTF8);
    if (!string)
        return nullptr;
    Q::ColorRef colorRef = nullptr;
    if (color)
    {
        Q::ColorSpaceRef space = Q::ColorSpaceCreateDeviceRGB();
        const double components[4] = {color->Red, color->Green, color->Blue, color->Alpha};
        colorRef = Q::ColorCreate(space, components);
        Q::Release(space);
    }
    const Q::CObject* keys[2] = {Q::kFontAttributeName, Q::kForegroundColorAttributeName};
    const Q::CObject* values[2] = {font ? font : SystemFont(), colorRef};
    // The count leaves out the second pair when there is no colour, so the null in values[1] is
    // not part of the dictionary.
    Q::DictionaryRef attributes = Q::DictionaryCreate(keys, values, colorRef ? 2 : 1, true);
    Q::AttributedStringRef attributed = Q::AttributedStringCreate(string, attributes);
    Q::LineRef line = Q::LineCreateWithAttributedString(attributed);
    Q::Release(attributed);
    Q::Release(attributes);
    Q::Release(colorRef);
    Q::Release(string);
    return line;
}

// Byte offsets of the character boundaries of UTF-8 text, 0 and the length included.
std::vector<size_t> Boundaries(const std::string& text)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx, so every other byte starts a character.
        // The bytes 61 C3 A9 62 give 0, 1, 3 and, from the end, 4.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            out.push_back(i);
    }
    out.push_back(text.size());
    return out;
}

} // namespace

Q::FontRef SystemFont()
{
    // Kept for the process: every control without a font of its own draws with it.
    static Q::FontRef s_Font = Q::FontCreateUIFontForLanguage(Q::kUIFontSystem, 13, nullptr);
    return s_Font;
}

unsigned long GetTextLayoutCount()
{
    return g_LinesMade.load(std::memory_order_relaxed);
}

double TextWidth(const std::string& text, Q::FontRef font)
{
    // Empty text returns before MakeLine and so does not add to the layout count.
    if (text.empty())
        return 0;
    Q::LineRef line = MakeLine(text, font, nullptr);
    const double width = line ? Q::LineGetTypographicBounds(line, nullptr, nullptr, nullptr) : 0;
    Q::Release(line);
    return width;
}

double FontAscent(Q::FontRef font)
{
    return Q::FontGetAscent(font ? font : SystemFont());
}

double FontDescent(Q::FontRef font)
{
    return Q::FontGetDescent(font ? font : SystemFont());
}

// Measures each prefix that ends on a boundary, so the cost is one layout per non-empty prefix.
// With prefix widths 0, 10 and 20, x = 14 gives distances 14, 4 and 6 and picks the second
// boundary.
size_t CaretIndexAt(const std::string& text, Q::FontRef font, double x)
{
    const std::vector<size_t> bounds = Boundaries(text);
    size_t best = 0;
    double bestDistance = std::fabs(x);
    for (size_t b : bounds)
    {
        const double distance = std::fabs(TextWidth(text.substr(0, b), font) - x);
        // The strict comparison leaves a tie with the earlier boundary: x = 15 between widths 10
        // and 20 stays at 10.
        if (distance < bestDistance)
        {
            best = b;
            bestDistance = distance;
        }
    }
    return best;
}

void DrawText(Q::ContextRef port, const std::string& text, Q::FontRef font, SColor color, double x,
              double baseline, bool flipped)
{
    if (!port || text.empty())
        return;
    Q::LineRef line = MakeLine(text, font, &color);
    if (!line)
        return;
    const Q::AffineTransform saved = Q::ContextGetTextMatrix(port);
    Q::ContextSetTextMatrix(port, Q::AffineTransformMake(1, 0, 0, flipped ? -1 : 1, 0, 0));
    // Set after the matrix, because in Quartz the text position is held in the text matrix's
    // translation and a later matrix would overwrite it.
    Q::ContextSetTextPosition(port, x, baseline);
    Q::LineDraw(line, port);
    Q::ContextSetTextMatrix(port, saved);
    Q::Release(line);
}

double CenteredBaseline(NSRect rect, Q::FontRef font, bool flipped)
{
    const double ascent = FontAscent(font);
    const double descent = FontDescent(font);
    const double middle = rect.origin.y + rect.size.height / 2;
    // The middle of the ink between ascent and descent sits on the rectangle's middle.
    const double offset = (ascent - descent) / 2;
    // With y = 0, height 20, ascent 12 and descent 3, the middle is 10 and the offset 4.5: 14 when
    // flipped, 5 when not. Adding 0.0 turns a negative zero into plain zero.
    return std::floor(flipped ? middle + offset : middle - offset) + 0.0;
}

void FillRect(Q::ContextRef port, NSRect rect, SColor color)
{
    if (!port)
        return;
    Q::ContextSetRGBFillColor(port, color.Red, color.Green, color.Blue, color.Alpha);
    Q::ContextFillRect(
        port, Q::RectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
}

void FrameRect(Q::ContextRef port, NSRect rect, SColor color)
{
    // Below one unit in either direction the half-unit insets would cross over, so nothing is
    // drawn.
    if (!port || rect.size.width < 1 || rect.size.height < 1)
        return;
    // The path runs through pixel centres, so a stroke one unit wide fills whole pixels: x = 0 and
    // width 10 give 0.5 to 9.5, which covers columns 0 and 9. The width itself is whatever the
    // port has set.
    const double x0 = rect.origin.x + 0.5, y0 = rect.origin.y + 0.5;
    const double x1 = rect.origin.x + rect.size.width - 0.5;
    const double y1 = rect.origin.y + rect.size.height - 0.5;
    Q::ContextSetRGBStrokeColor(port, color.Red, color.Green, color.Blue, color.Alpha);
    Q::ContextBeginPath(port);
    Q::ContextMoveToPoint(port, x0, y0);
    Q::ContextAddLineToPoint(port, x1, y0);
    Q::ContextAddLineToPoint(port, x1, y1);
    Q::ContextAddLineToPoint(port, x0, y1);
    Q::ContextAddLineToPoint(port, x0, y0);
    Q::ContextStrokePath(port);
}

// Takes the end points as they are, without the half-unit inset FrameRect applies, and strokes
// with the port's current line width.
void StrokeLine(Q::ContextRef port, double x0, double y0, double x1, double y1, SColor color)
{
    if (!port)
        return;
    Q::ContextSetRGBStrokeColor(port, color.Red, color.Green, color.Blue, color.Alpha);
    Q::ContextBeginPath(port);
    Q::ContextMoveToPoint(port, x0, y0);
    Q::ContextAddLineToPoint(port, x1, y1);
    Q::ContextStrokePath(port);
}

} // namespace Drawing
} // namespace Kit
} // namespace Platform
