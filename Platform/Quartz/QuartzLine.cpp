#include "Platform/Quartz/QuartzLine.h"

#include "Platform/Quartz/QuartzCairo.h"
#include "Platform/Quartz/QuartzDictionary.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace Quartz
{

namespace
{
// Attribute names live for the whole process, as the booleans do.
class CConstantString : public CQuartzString
{
public:
    explicit CConstantString(const char* text)
        : CQuartzString(text, std::char_traits<char>::length(text))
    {
    }

protected:
    void OnLastRelease() override {}
};
} // namespace

StringRef const kFontAttributeName = new CConstantString("Font");
StringRef const kForegroundColorAttributeName = new CConstantString("ForegroundColor");
StringRef const kUnderlineStyleAttributeName = new CConstantString("UnderlineStyle");

CQuartzLine::CQuartzLine(FontRef font, ColorRef color, bool underline, std::vector<CGlyph> glyphs,
                         double width, Rect ink)
    : CObject(LineGetTypeID()), m_Font(font), m_Color(color), m_Underline(underline),
      m_Glyphs(std::move(glyphs)), m_Width(width), m_Ink(ink)
{
    Platform::Quartz::Retain(m_Font);
    Platform::Quartz::Retain(m_Color);
}

CQuartzLine::~CQuartzLine()
{
    Platform::Quartz::Release(m_Color);
    Platform::Quartz::Release(m_Font);
}

TypeID LineGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Line");
    return type;
}

namespace
{
// The glyphs a new line has room for before its list grows.
constexpr size_t kGlyphRoom = 32;

// The glyphs, width and ink box of the text with the font, into the caller's list (its storage
// kept).
void LayOut(FontRef font, const char* text, size_t length, std::vector<CQuartzLine::CGlyph>& glyphs,
            double& width, Rect& ink)
{
    glyphs.clear();
    width = 0;
    ink = kRectZero;
    if (length == 0)
        return;
    cairo_glyph_t* found = nullptr;
    int count = 0;
    cairo_scaled_font_t* metrics = font->GetFace()->metrics;
    if (cairo_scaled_font_text_to_glyphs(metrics, 0, 0, text, int(length), &found, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0)
    {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(metrics, found, count, &extents);
        width = extents.x_advance;
        // The scaled font measures y downwards; text space has y up.
        if (extents.width > 0 && extents.height > 0)
            ink = RectMake(extents.x_bearing, -(extents.y_bearing + extents.height), extents.width,
                           extents.height);
        glyphs.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            glyphs.push_back(CQuartzLine::CGlyph{found[i].index, found[i].x});
    }
    cairo_glyph_free(found);
}
} // namespace

LineRef LineCreateWithAttributedString(AttributedStringRef string)
{
    if (!string)
        return nullptr;
    DictionaryRef attributes = string->GetAttributes();
    CObject* fontValue = DictionaryGetValue(attributes, kFontAttributeName);
    CObject* colorValue = DictionaryGetValue(attributes, kForegroundColorAttributeName);
    CObject* underlineValue = DictionaryGetValue(attributes, kUnderlineStyleAttributeName);

    FontRef font = nullptr;
    if (fontValue && fontValue->GetTypeID() == FontGetTypeID())
    {
        font = static_cast<FontRef>(fontValue);
        Platform::Quartz::Retain(font);
    }
    else
    {
        StringRef name = StringCreateWithCString("sans-serif", kStringEncodingUTF8);
        font = FontCreateWithName(name, 12, nullptr);
        Platform::Quartz::Release(name);
        if (!font)
            return nullptr;
    }
    ColorRef color = colorValue && colorValue->GetTypeID() == ColorGetTypeID()
                         ? static_cast<ColorRef>(colorValue)
                         : nullptr;
    bool underline = false;
    if (underlineValue && underlineValue->GetTypeID() == NumberGetTypeID())
    {
        int32_t style = 0;
        NumberGetValue(static_cast<NumberRef>(underlineValue), kNumberSInt32Type, &style);
        underline = style != 0;
    }

    std::vector<CQuartzLine::CGlyph> glyphs;
    // Room for a short text to be laid out again longer (LineReplaceText) without growing.
    glyphs.reserve(kGlyphRoom);
    double width = 0;
    Rect ink = kRectZero;
    const std::string& text = string->GetString()->GetUTF8();
    LayOut(font, text.data(), text.size(), glyphs, width, ink);
    LineRef line = new CQuartzLine(font, color, underline, std::move(glyphs), width, ink);
    Platform::Quartz::Release(font);
    return line;
}

bool LineReplaceText(LineRef line, const char* text)
{
    if (!line || !text || line->GetRetainCount() != 1)
        return false;
    const size_t length = std::char_traits<char>::length(text);
    if (!IsValidUTF8(text, length))
        return false;
    LayOut(line->m_Font, text, length, line->m_Glyphs, line->m_Width, line->m_Ink);
    return true;
}

double LineGetTypographicBounds(LineRef line, double* ascent, double* descent, double* leading)
{
    bool empty = !line || line->GetGlyphs().empty();
    FontRef font = empty ? nullptr : line->GetFont();
    if (ascent)
        *ascent = FontGetAscent(font);
    if (descent)
        *descent = FontGetDescent(font);
    if (leading)
        *leading = FontGetLeading(font);
    return empty ? 0 : line->GetWidth();
}

namespace
{
// The options text is drawn with, made once for each antialiasing (cairo only reads them).
const cairo_font_options_t* DrawingFontOptions(bool antialias)
{
    static const cairo_font_options_t* const options[2] = {CreateFontOptions(false),
                                                           CreateFontOptions(true)};
    return options[antialias ? 1 : 0];
}

// The line's glyphs in the rasteriser's form, in a list each thread keeps (its storage reused
// from one call to the next).
std::vector<cairo_glyph_t>& ToCairoGlyphs(LineRef line)
{
    thread_local std::vector<cairo_glyph_t> glyphs;
    glyphs.clear();
    glyphs.reserve(line->GetGlyphs().size());
    for (const CQuartzLine::CGlyph& g : line->GetGlyphs())
        glyphs.push_back(cairo_glyph_t{g.index, g.x, 0});
    return glyphs;
}

// True when nothing the line would draw through the text matrix can reach the clip. The box in
// text space holds the ink as the face measures it, the typographic box and the underline,
// grown by what those metrics leave out: a synthesized slant shears the outlines only (by about
// a fifth of the height), emboldening widens them by a fraction of the size. In device space it
// grows by two pixels more: antialiasing, glyph positions rounded to the pixel and a clip
// rasterised without antialiasing each reach at most a pixel beyond the exact outlines.
bool MissesClip(LineRef line, const CQuartzContext::CState& state, const AffineTransform& tm)
{
    const CQuartzFont::CFace* face = line->GetFont()->GetFace();
    const double width = line->GetWidth();
    double x0 = std::min(0.0, width), x1 = std::max(0.0, width);
    double y0 = -face->descent, y1 = face->ascent;
    const Rect& ink = line->GetInk();
    if (!RectIsEmpty(ink))
    {
        x0 = std::min(x0, RectGetMinX(ink));
        x1 = std::max(x1, RectGetMaxX(ink));
        y0 = std::min(y0, RectGetMinY(ink));
        y1 = std::max(y1, RectGetMaxY(ink));
    }
    if (line->IsUnderlined())
    {
        const double half = std::fabs(face->underlineThickness) / 2;
        y0 = std::min(y0, face->underlinePosition - half);
        y1 = std::max(y1, face->underlinePosition + half);
    }
    const double weight = 0.1 * line->GetFont()->GetSize();
    const double slant = face->italic ? 0.25 * std::max(std::fabs(y0), std::fabs(y1)) : 0;
    const Rect box = RectMake(x0 - weight - slant, y0 - weight, x1 - x0 + 2 * (weight + slant),
                              y1 - y0 + 2 * weight);
    const Rect device = RectApplyAffineTransform(box, AffineTransformConcat(tm, state.current.ctm));
    if (!RectIsFinite(device))
        return false; // let the checks that follow decide
    constexpr double kMargin = 2;
    const Rect reach = RectMake(device.origin.x - kMargin, device.origin.y - kMargin,
                                device.size.width + 2 * kMargin, device.size.height + 2 * kMargin);
    return RectIsEmpty(RectIntersection(reach, state.current.deviceClip));
}
} // namespace

Rect LineGetImageBounds(LineRef line, ContextRef)
{
    return line ? line->GetInk() : kRectZero;
}

long LineGetGlyphCount(LineRef line)
{
    return line ? long(line->GetGlyphs().size()) : 0;
}

void LineDraw(LineRef line, ContextRef context)
{
    CQuartzContext::CState* state = context ? context->GetState() : nullptr;
    if (!line || !state)
        return;
    const AffineTransform tm = state->textMatrix;
    const Point origin = PointMake(tm.tx, tm.ty);
    const AffineTransform linear = {tm.a, tm.b, tm.c, tm.d, 0, 0};
    const double size = line->GetFont()->GetSize();
    // Advance the pen whatever is drawn, as the text position moves with every line drawn.
    Point advance = PointApplyAffineTransform(PointMake(line->GetWidth(), 0), linear);
    auto moveOn = [&]()
    {
        if (std::isfinite(origin.x + advance.x) && std::isfinite(origin.y + advance.y))
        {
            state->textMatrix.tx = origin.x + advance.x;
            state->textMatrix.ty = origin.y + advance.y;
        }
    };
    if (line->GetGlyphs().empty())
        return;
    // Glyph outlines are y-down in cairo's font space; text space is y-up.
    AffineTransform fontToUser =
        AffineTransformConcat(AffineTransform{size, 0, 0, -size, 0, 0}, linear);
    cairo_matrix_t toPixels;
    if (!AffineTransformIsInvertible(fontToUser) || !AffineTransformIsInvertible(linear) ||
        !ToCairo(*state, state->current.ctm, &toPixels))
    {
        moveOn();
        return;
    }
    if (MissesClip(line, *state, tm))
    {
        moveOn();
        return;
    }
    // Every glyph origin and the far end of the line must stay in the rasteriser's range.
    std::vector<cairo_glyph_t>& glyphs = ToCairoGlyphs(line);
    for (cairo_glyph_t& g : glyphs)
    {
        Point user = PointApplyAffineTransform(PointMake(g.x, 0), linear);
        g.x = user.x + origin.x;
        g.y = user.y + origin.y;
        double px = g.x, py = g.y;
        cairo_matrix_transform_point(&toPixels, &px, &py);
        if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > kMaxCairoCoordinate ||
            std::fabs(py) > kMaxCairoCoordinate)
        {
            moveOn();
            return;
        }
    }
    double rgba[4] = {0, 0, 0, 1};
    if (line->GetColor())
        line->GetColor()->GetRGBA(rgba);
    cairo_t* cr = BeginDrawing(context);
    if (!cr)
    {
        moveOn();
        return;
    }
    cairo_set_matrix(cr, &toPixels);
    cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], rgba[3] * state->current.alpha);
    cairo_set_font_face(cr, line->GetFont()->GetFace()->face);
    cairo_matrix_t fontMatrix = MakeCairoMatrix(fontToUser);
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_set_font_options(cr, DrawingFontOptions(state->current.antialias));
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS)
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    if (line->IsUnderlined())
    {
        FontRef font = line->GetFont();
        double centre = FontGetUnderlinePosition(font);
        double half = FontGetUnderlineThickness(font) / 2;
        Point corners[4] = {PointMake(0, centre - half), PointMake(line->GetWidth(), centre - half),
                            PointMake(line->GetWidth(), centre + half),
                            PointMake(0, centre + half)};
        for (int i = 0; i < 4; ++i)
        {
            Point p = PointApplyAffineTransform(corners[i], tm);
            if (i == 0)
                cairo_move_to(cr, p.x, p.y);
            else
                cairo_line_to(cr, p.x, p.y);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    EndDrawing(context);
    moveOn();
}

} // namespace Quartz
} // namespace Platform
