#pragma once
// Lines of text: one attributed string laid out as a single line with one font, for measuring
// and drawing.
//
// Contract:
// - The attributes read are kFontAttributeName (a font; without one, "sans-serif" 12 pt),
//   kForegroundColorAttributeName (a colour; black without one) and
//   kUnderlineStyleAttributeName (a number; non-zero draws an underline). They apply to the
//   whole string.
// - Layout: every character gets the face's glyph for it (a missing one gets the face's
//   "missing" glyph: no fallback to other faces) and its unhinted advance; no kerning, no
//   ligatures, no shaping.
// - LineGetTypographicBounds answers the width (sum of advances) and writes the face's ascent
//   and descent (positive) and leading through the pointers given (each may be null). An empty
//   line measures 0 in every respect.
// - LineGetImageBounds: the bounding box of the ink in text space (y up, origin at the line's
//   start on the baseline); (0, 0, 0, 0) for a line without ink. The context is not used.
// - LineDraw draws the glyphs at the context's text position through its text matrix and
//   transformation, in the foreground colour times the context's alpha, grey-antialiased (or
//   aliased when the context's antialiasing is off); the underline is the face's underline
//   stroke from 0 to the line's width. The text position then advances by the width. A text
//   matrix that cannot be inverted, or positions out of range, draw nothing. A line whose
//   device bounds (ink and typographic box, with room for synthesized slant and weight and for
//   antialiasing) miss the clip's bounding box only moves the pen: it never reaches the
//   rasteriser.
// - LineReplaceText lays a line out again for another UTF-8 text with the line's own font,
//   colour and underline, in the line's own storage (nothing new is made when the glyph list
//   has room). Only the sole holder of a line may do so: a line retained elsewhere, a null or
//   invalid text leave it unchanged and answer false.
// - Null arguments give 0, null or nothing.
//
// Threads: a line is immutable once shared; drawing follows the context's rule. LineDraw
// converts the glyphs in a list each thread keeps.

#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzContext.h"
#include "Platform/Quartz/QuartzFont.h"
#include "Platform/Quartz/QuartzString.h"

#include <vector>

namespace Platform
{
namespace Quartz
{

class CQuartzLine : public CObject
{
public:
    struct CGlyph
    {
        unsigned long index;
        double x; // pen position along the baseline, in points
    };

    CQuartzLine(FontRef font, ColorRef color, bool underline, std::vector<CGlyph> glyphs,
                double width, Rect ink);

    FontRef GetFont() const { return m_Font; }
    ColorRef GetColor() const { return m_Color; }
    bool IsUnderlined() const { return m_Underline; }
    const std::vector<CGlyph>& GetGlyphs() const { return m_Glyphs; }
    double GetWidth() const { return m_Width; }
    // The ink's bounding box as the face's metrics give it, in text space (y up, origin at the
    // line's start on the baseline); zero for a line without ink.
    const Rect& GetInk() const { return m_Ink; }

protected:
    ~CQuartzLine() override;

private:
    friend bool LineReplaceText(CQuartzLine* line, const char* text);

    FontRef m_Font;
    ColorRef m_Color;
    bool m_Underline;
    std::vector<CGlyph> m_Glyphs;
    double m_Width;
    Rect m_Ink;
};

typedef CQuartzLine* LineRef;

extern StringRef const kFontAttributeName;
extern StringRef const kForegroundColorAttributeName;
extern StringRef const kUnderlineStyleAttributeName;

enum UnderlineStyle : int
{
    kUnderlineStyleNone = 0,
    kUnderlineStyleSingle = 1,
};

TypeID LineGetTypeID();
LineRef LineCreateWithAttributedString(AttributedStringRef string);
bool LineReplaceText(LineRef line, const char* text);
double LineGetTypographicBounds(LineRef line, double* ascent, double* descent, double* leading);
Rect LineGetImageBounds(LineRef line, ContextRef context);
long LineGetGlyphCount(LineRef line);
void LineDraw(LineRef line, ContextRef context);

} // namespace Quartz
} // namespace Platform
