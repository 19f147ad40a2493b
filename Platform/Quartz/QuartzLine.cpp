#include "Platform/Quartz/QuartzLine.h"

#include "Platform/Quartz/QuartzCairo.h"
#include "Platform/Quartz/QuartzDictionary.h"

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
                         double width)
    : CObject(LineGetTypeID()), m_Font(font), m_Color(color), m_Underline(underline),
      m_Glyphs(std::move(glyphs)), m_Width(width)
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

// The glyphs and width of the text with the font, into the caller's list (its storage kept).
void LayOut(FontRef font, const char* text, size_t length, std::vector<CQuartzLine::CGlyph>& glyphs,
            double& width)
{
    glyphs.clear();
    width = 0;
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
    const std::string& text = string->GetString()->GetUTF8();
    LayOut(font, text.data(), text.size(), glyphs, width);
    LineRef line = new CQuartzLine(font, color, underline, std::move(glyphs), width);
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
    LayOut(line->m_Font, text, length, line->m_Glyphs, line->m_Width);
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
// The line's glyphs in the rasteriser's form, in a list each thread keeps (its storage reused
// from one call to the next; neither caller calls back into the other while it holds it).
std::vector<cairo_glyph_t>& ToCairoGlyphs(LineRef line)
{
    thread_local std::vector<cairo_glyph_t> glyphs;
    glyphs.clear();
    glyphs.reserve(line->GetGlyphs().size());
    for (const CQuartzLine::CGlyph& g : line->GetGlyphs())
        glyphs.push_back(cairo_glyph_t{g.index, g.x, 0});
    return glyphs;
}
} // namespace

Rect LineGetImageBounds(LineRef line, ContextRef)
{
    if (!line || line->GetGlyphs().empty())
        return kRectZero;
    const std::vector<cairo_glyph_t>& glyphs = ToCairoGlyphs(line);
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(line->GetFont()->GetFace()->metrics, glyphs.data(),
                                    int(glyphs.size()), &e);
    if (e.width <= 0 || e.height <= 0)
        return kRectZero;
    // The scaled font measures y downwards; text space has y up.
    return RectMake(e.x_bearing, -(e.y_bearing + e.height), e.width, e.height);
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
    cairo_font_options_t* options = CreateFontOptions(state->current.antialias);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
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
