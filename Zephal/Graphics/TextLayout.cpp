#include "Zephal/Graphics/TextLayout.h"

#include "Zephal/Graphics/BitmapContext.h"
#include "Zephal/Graphics/DrawSurface.h"
#include "Zephal/Graphics/Font.h"
#include "Zephal/Graphics/SharedFont.h"

#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzFont.h"
#include "Platform/Quartz/QuartzString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>

namespace Zephal
{
namespace Graphics
{

namespace Quartz = Platform::Quartz;

namespace
{

bool SameText(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// True when a clone of b would be a font equal to a: the same class, description and (for
// shared fonts) manager.
bool IsSameFont(const IFont& a, const IFont& b)
{
    if (&a == &b)
        return true;
    if (typeid(a) != typeid(b))
        return false;
    if (!SameText(a.GetFaceName(), b.GetFaceName()) || a.GetWidth() != b.GetWidth() ||
        a.GetHeight() != b.GetHeight() || a.GetQuality() != b.GetQuality() ||
        a.GetWeight() != b.GetWeight() || a.IsItalic() != b.IsItalic() ||
        a.IsUnderline() != b.IsUnderline() || a.GetReservedFlag() != b.GetReservedFlag() ||
        !(a.GetEscapement() == b.GetEscapement()))
        return false;
    // Of one class: both shared fonts or neither (the plain shared font found without a cast).
    const bool plainShared = typeid(a) == typeid(CSharedFont);
    const CSharedFont* sharedA =
        plainShared ? static_cast<const CSharedFont*>(&a) : dynamic_cast<const CSharedFont*>(&a);
    if (!sharedA)
        return true;
    const CSharedFont* sharedB =
        plainShared ? static_cast<const CSharedFont*>(&b) : dynamic_cast<const CSharedFont*>(&b);
    return !sharedB || &sharedA->GetManager() == &sharedB->GetManager();
}

} // namespace

CTextLayout::~CTextLayout()
{
    for (SKeptLine& kept : m_KeptLines)
        SafeRelease(kept.m_Line);
}

Quartz::LineRef CTextLayout::CreateLine(const char* text, bool forDrawing,
                                        const CColor& color) const
{
    if (!text || !m_Font)
        return nullptr;
    Quartz::FontRef font = m_Font->GetNativeFont();
    if (!font)
        return nullptr;
    const bool underline = forDrawing && m_Font->IsUnderline();
    // A kept line of this style: the one of this text, else the one used least recently.
    SKeptLine* same = nullptr;
    SKeptLine* style = nullptr;
    int styleCount = 0;
    SKeptLine* oldest = &m_KeptLines[0];
    for (SKeptLine& kept : m_KeptLines)
    {
        if (!kept.m_Line)
        {
            if (oldest->m_Line)
                oldest = &kept;
            continue;
        }
        if (oldest->m_Line && kept.m_LastUse < oldest->m_LastUse)
            oldest = &kept;
        if (kept.m_ForDrawing != forDrawing || kept.m_Line->GetFont() != font ||
            kept.m_Line->IsUnderlined() != underline || (forDrawing && !(kept.m_Color == color)))
            continue;
        if (kept.m_Text == text)
        {
            same = &kept;
            break;
        }
        ++styleCount;
        if (!style || kept.m_LastUse < style->m_LastUse)
            style = &kept;
    }
    // A style gets a few lines of its own (texts that alternate keep theirs), then its texts
    // take turns in them.
    if (!same && style && (styleCount >= kLinesPerStyle || oldest->m_Line) &&
        Quartz::LineReplaceText(style->m_Line, text))
    {
        same = style;
        same->m_Text.assign(text);
    }
    if (same)
    {
        same->m_LastUse = ++m_LineUses;
        Quartz::Retain(same->m_Line);
        return same->m_Line;
    }

    Quartz::StringRef string = Quartz::StringCreateWithCString(text, Quartz::kStringEncodingUTF8);
    if (!string)
        return nullptr;
    Quartz::ColorRef nativeColor = nullptr;
    Quartz::NumberRef underlineStyle = nullptr;
    const Quartz::CObject* keys[3] = {Quartz::kFontAttributeName};
    const Quartz::CObject* values[3] = {font};
    long count = 1;
    if (forDrawing)
    {
        Quartz::ColorSpaceRef space = Quartz::ColorSpaceCreateDeviceRGB();
        const double components[] = {color.R / 255.0, color.G / 255.0, color.B / 255.0, 1.0};
        nativeColor = Quartz::ColorCreate(space, components);
        SafeRelease(space);
        int32_t styleValue =
            underline ? Quartz::kUnderlineStyleSingle : Quartz::kUnderlineStyleNone;
        underlineStyle = Quartz::NumberCreate(Quartz::kNumberSInt32Type, &styleValue);
        keys[count] = Quartz::kForegroundColorAttributeName;
        values[count++] = nativeColor;
        keys[count] = Quartz::kUnderlineStyleAttributeName;
        values[count++] = underlineStyle;
    }
    Quartz::DictionaryRef attributes = Quartz::DictionaryCreate(keys, values, count, true);
    Quartz::AttributedStringRef attributed = Quartz::AttributedStringCreate(string, attributes);
    Quartz::LineRef line = Quartz::LineCreateWithAttributedString(attributed);
    SafeRelease(attributed);
    SafeRelease(attributes);
    SafeRelease(underlineStyle);
    SafeRelease(nativeColor);
    SafeRelease(string);
    if (line)
    {
        // In place of the line used least recently (or in a free place).
        SafeRelease(oldest->m_Line);
        oldest->m_Line = line;
        // Room for the readouts that take turns in this line, whatever their length.
        oldest->m_Text.reserve(kKeptTextRoom);
        oldest->m_Text.assign(text);
        oldest->m_Color = color;
        oldest->m_ForDrawing = forDrawing;
        oldest->m_LastUse = ++m_LineUses;
        Quartz::Retain(line);
    }
    return line;
}

double CTextLayout::MeasureLineWidth(const std::string& line) const
{
    if (line.empty())
        return 0;
    Quartz::LineRef native = CreateLine(line.c_str(), false, CColor());
    if (!native)
        return 0;
    double width = Quartz::LineGetTypographicBounds(native, nullptr, nullptr, nullptr);
    Quartz::Release(native);
    return width;
}

bool CTextLayout::BreakLines(const char* text, const CTextFormat& format, int width,
                             std::vector<std::string>& lines, int& lineHeight) const
{
    lines.clear();
    lineHeight = 0;
    if (!text || !m_Font)
        return false;
    Quartz::FontRef font = m_Font->GetNativeFont();
    if (!font)
        return false;
    // The whole text must be valid: a line cut at an ASCII newline or space is then valid too.
    Quartz::StringRef valid = Quartz::StringCreateWithCString(text, Quartz::kStringEncodingUTF8);
    if (!valid)
        return false;
    Quartz::Release(valid);
    lineHeight =
        TruncateToInt(std::ceil(Quartz::FontGetAscent(font) + Quartz::FontGetDescent(font)));

    const bool wrap = (format.m_Flags & CTextFormat::kWordBreak) != 0 && width > 0;
    const std::string all(text);
    auto trimmed = [&all](size_t begin, size_t end)
    {
        while (end > begin && all[end - 1] == ' ')
            --end;
        return all.substr(begin, end - begin);
    };
    size_t paragraph = 0;
    while (paragraph < all.size())
    {
        size_t end = all.find('\n', paragraph);
        const size_t next = end == std::string::npos ? all.size() : end + 1;
        if (end == std::string::npos)
            end = all.size();
        size_t stop = end;
        if (stop > paragraph && all[stop - 1] == '\r')
            --stop;
        if (!wrap || stop == paragraph)
        {
            lines.push_back(all.substr(paragraph, stop - paragraph));
            paragraph = next;
            continue;
        }
        // Where a line may end: after every word (at the space that follows it) and at the
        // paragraph's end. A prefix only grows wider with more words, so the longest one that
        // fits is found by doubling, then halving, the number of words tried: a long paragraph
        // costs O(n log n) measuring, not a measure of every prefix.
        std::vector<size_t> ends;
        for (size_t k = paragraph + 1; k < stop; ++k)
            if (all[k] == ' ' && all[k - 1] != ' ')
                ends.push_back(k);
        ends.push_back(stop);
        size_t start = paragraph;
        size_t first = 0;
        while (start < stop)
        {
            while (first < ends.size() && ends[first] <= start)
                ++first;
            if (first == ends.size())
                break;
            auto fits = [&](size_t i)
            { return MeasureLineWidth(trimmed(start, ends[i])) <= width; };
            size_t chosen = first; // a word wider than the width keeps a line of its own
            if (fits(first))
            {
                size_t low = first, high = first + 1, step = 1;
                while (high < ends.size() && fits(high))
                {
                    low = high;
                    step *= 2;
                    high = low + step;
                }
                high = std::min(high, ends.size());
                while (high - low > 1)
                {
                    const size_t middle = low + (high - low) / 2;
                    if (fits(middle))
                        low = middle;
                    else
                        high = middle;
                }
                chosen = low;
            }
            lines.push_back(trimmed(start, ends[chosen]));
            start = ends[chosen];
            while (start < stop && all[start] == ' ')
                ++start;
        }
        paragraph = next;
    }
    return true;
}

void CTextLayout::SetFont(const IFont& font)
{
    font.GetNativeFont();
    if (m_Font && IsSameFont(*m_Font, font))
        return;
    for (std::unique_ptr<IFont>& spare : m_SpareFonts)
    {
        if (spare && IsSameFont(*spare, font))
        {
            spare.swap(m_Font); // the font held so far becomes the spare
            return;
        }
    }
    // The clone first: the font given may be the one this surface holds.
    std::unique_ptr<IFont> clone(font.Clone());
    std::unique_ptr<IFont> previous = std::move(m_Font);
    m_Font = std::move(clone);
    KeepSpareFont(std::move(previous));
}

void CTextLayout::ForgetFont()
{
    KeepSpareFont(std::move(m_Font));
}

void CTextLayout::KeepSpareFont(std::unique_ptr<IFont> font)
{
    if (!font)
        return;
    for (std::unique_ptr<IFont>& spare : m_SpareFonts)
    {
        if (!spare)
        {
            spare = std::move(font);
            return;
        }
    }
    m_SpareFonts[m_NextSpareFont] = std::move(font);
    m_NextSpareFont = (m_NextSpareFont + 1) % kSpareFonts;
}

} // namespace Graphics
} // namespace Zephal
