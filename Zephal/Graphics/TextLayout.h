#pragma once
// CTextLayout: the text side of a draw surface. It holds the surface's font (a clone of the
// last one given) with a few spare fonts for reuse, lays lines of text out with it, keeps the
// last few lines it laid out, and breaks multi-line text into lines.
//
// - SetFont keeps a clone of the font, made before the font held so far is dropped (a caller
//   may give the layout its own font back). A font equal to the one held (same class, the nine
//   description values, for shared fonts the same manager) keeps the held one; an equal spare
//   is taken back instead of cloning. ForgetFont: no font, the dropped one kept as a spare.
// - CreateLine: a line of the text with the font (and, for drawing, the colour and underline).
//   A line asked for again with text, font, colour and underline unchanged is the kept one. A
//   new text in a style of which four lines are kept (or all eight places are taken) is laid
//   out again in the storage of that style's line used least recently; any other line is made
//   anew, in a free place or in place of the kept line used least recently.
// - BreakLines: a line ends at every "\n" (a "\r" before it is dropped, a final newline opens
//   no line); with the word-break bit and a width above 0 a line also ends after the last word
//   that keeps it within the width (the spaces ending a wrapped line are dropped), and a word
//   wider than the width keeps a line of its own. Every line is ceil(ascent + descent) high.
//
// Threads: the UI thread, as the surface that owns it.

#include "Platform/Quartz/QuartzLine.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/TextFormat.h"

#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Graphics
{

class IFont;

class CTextLayout
{
public:
    CTextLayout() = default;
    CTextLayout(const CTextLayout&) = delete;
    CTextLayout& operator=(const CTextLayout&) = delete;
    ~CTextLayout();

    void SetFont(const IFont& font);
    // Drops the font (no line is laid out until the next SetFont); it is kept as a spare.
    void ForgetFont();
    const IFont* GetFont() const { return m_Font.get(); }

    // A line of the text with the font (for drawing also in color, underlined as the font
    // says); the caller owns one reference. Null for invalid text or without a font.
    Platform::Quartz::LineRef CreateLine(const char* text, bool forDrawing,
                                         const CColor& color) const;
    // The typographic width of one line of text; 0 for an empty or unusable one.
    double MeasureLineWidth(const std::string& line) const;
    // The lines of a multi-line text laid out within width (0 or less: no limit) and their
    // height; false (and no lines) for a null text, invalid UTF-8 or without a font.
    bool BreakLines(const char* text, const CTextFormat& format, int width,
                    std::vector<std::string>& lines, int& lineHeight) const;

private:
    // Keeps font as a spare, in a free place or in place of the oldest spare.
    void KeepSpareFont(std::unique_ptr<IFont> font);

    // A line laid out earlier, kept with what it was made of (the line holds its font and
    // colour, so their handles stay unique while it is kept).
    struct SKeptLine
    {
        Platform::Quartz::LineRef m_Line = nullptr;
        std::string m_Text;
        CColor m_Color;
        bool m_ForDrawing = false;
        unsigned long m_LastUse = 0;
    };
    static const int kKeptLines = 8;
    static const int kLinesPerStyle = 4;
    static const size_t kKeptTextRoom = 48;
    static const int kSpareFonts = 4;

    std::unique_ptr<IFont> m_Font;                    // clone of the last font given
    std::unique_ptr<IFont> m_SpareFonts[kSpareFonts]; // fonts held before, for reuse
    int m_NextSpareFont = 0;
    mutable SKeptLine m_KeptLines[kKeptLines];
    mutable unsigned long m_LineUses = 0;
};

} // namespace Graphics
} // namespace Zephal
