/*
 * Turns a family name, a size and bold or italic wishes into a font object with ready-made
 * metrics. The creating functions settle the size and traits and go through NewFont to MakeFace,
 * where fontconfig chooses a font file, cairo-ft makes a face from it and a scaled font at the
 * wanted size is measured. The results are stored in the CFace that the font owns, so the getters
 * just read stored values. One lock covers matching, making and destroying faces, and also guards
 * the replaceable font configuration.
 */
#include "Platform/Quartz/QuartzFont.h"

#include "Platform/Quartz/QuartzCairo.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace Platform
{
namespace Quartz
{

namespace
{
constexpr double kDefaultSize = 12.0;
constexpr double kUIFontSize = 13.0;
constexpr double kMaxSize = 16384.0;

// Font matching and the making and unmaking of faces run under one lock: fontconfig's and
// cairo-ft's shared tables are then used by one thread at a time, whatever their own locking.
std::recursive_mutex
    g_FontLock; // recursive: a face given up while being made unmakes itself under it
FcConfig* g_TestConfig = nullptr; // owned; null: the system configuration

// NaN, infinities, zero and negative sizes become 12, and 20000 becomes 16384. Callers that give
// size 0 a meaning of its own must test for it before calling this.
double SanitizeSize(double size)
{
    if (!std::isfinite(size) || size <= 0)
        return kDefaultSize;
    return size > kMaxSize ? kMaxSize : size;
}

// Returns a face the caller owns, or null. The size must already be sanitised, since it goes into
// the font matrix and the metrics as it is.
CQuartzFont::CFace* MakeFace(const char* family, bool wantBold, bool wantItalic, double size)
{
    std::lock_guard<std::recursive_mutex> guard(g_FontLock);
    FcPattern* request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddDouble(request, FC_SIZE, size);
    FcPatternAddInteger(request, FC_WEIGHT, wantBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request, FC_SLANT, wantItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfig* config = g_TestConfig; // null: the current (system) configuration
    // Both substitutions must run before the match: the first applies the configuration's rules,
    // the second fills in the properties still missing from the request.
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    // This picks the nearest font available, so an unknown family normally gives a substitute and
    // not null.
    FcPattern* match = FcFontMatch(config, request, &result);
    FcPatternDestroy(request);
    if (!match)
        return nullptr;

    // These defaults stand for properties the match does not have. The file, family and matrix
    // pointers lead into the match itself, so it may be destroyed only after they have been used
    // or copied.
    FcChar8* file = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcChar8* matchedFamily = nullptr;
    FcMatrix* matrix = nullptr;
    FcBool embolden = FcFalse;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
    FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    if (!file)
    {
        FcPatternDestroy(match);
        return nullptr;
    }

    // Synthesis: the configuration may already have asked for it (emboldening, a slanting
    // matrix); either way the face is drawn emboldened or slanted and reports the trait.
    bool synthBold = wantBold && (weight < FC_WEIGHT_DEMIBOLD || embolden);
    // The matrix is not carried over into the face pattern below, so a slant the configuration
    // wanted to make with it has to come from the oblique synthesis.
    bool synthItalic = wantItalic && (slant == FC_SLANT_ROMAN || (matrix && matrix->xy != 0));

    // The face is made from the file alone, so that the system's hinting and subpixel settings
    // do not change what the layer draws or measures.
    FcPattern* facePattern = FcPatternCreate();
    // The index selects the face within a file that holds several.
    FcPatternAddString(facePattern, FC_FILE, file);
    FcPatternAddInteger(facePattern, FC_INDEX, index);
    FcPatternAddBool(facePattern, FC_HINTING, FcFalse);
    FcPatternAddBool(facePattern, FC_ANTIALIAS, FcTrue);
    FcPatternAddInteger(facePattern, FC_RGBA, FC_RGBA_NONE);
    if (synthBold)
        FcPatternAddBool(facePattern, FC_EMBOLDEN, FcTrue);

    // From here on, a return of null also destroys the partly made face. That happens while the
    // lock is still held, because the guard was declared earlier.
    std::unique_ptr<CQuartzFont::CFace> face(new CQuartzFont::CFace);
    // The name stored is that of the font found, which can differ from the one requested. Later
    // copies with other traits start from this name.
    face->family = matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : family;
    face->bold = weight >= FC_WEIGHT_BOLD || synthBold;
    face->italic = slant != FC_SLANT_ROMAN || synthItalic;
    face->face = cairo_ft_font_face_create_for_pattern(facePattern);
    FcPatternDestroy(facePattern);
    FcPatternDestroy(match);
    // Cairo reports a failure through the status of the object it returns, so a pointer that is
    // not null is not enough.
    if (!face->face || cairo_font_face_status(face->face) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    unsigned int synth = (synthBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) |
                         (synthItalic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
    // Set before the scaled font is created, so that the metrics are measured with the synthesis
    // in place.
    if (synth)
        cairo_ft_font_face_set_synthesize(face->face, synth);

    // A uniform scale by size with an identity transformation gives metrics in the same units as
    // the size.
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = CreateFontOptions(true);
    face->metrics = cairo_scaled_font_create(face->face, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    if (!face->metrics || cairo_scaled_font_status(face->metrics) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(face->metrics, &extents);
    face->ascent = extents.ascent;
    face->descent = extents.descent;
    // The height is the distance between baselines. With ascent 11, descent 3 and height 15 the
    // leading is 1; a height of 13 would give −1 and is raised to 0.
    face->leading = std::max(0.0, extents.height - extents.ascent - extents.descent);
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(face->metrics))
    {
        if (ft->units_per_EM > 0)
        {
            // FreeType gives these in font units, with negative positions below the baseline: −200
            // at 2048 units per em and size 12 becomes about −1.17. Faces without scalable
            // outlines can have 0 units per em, hence the test before dividing.
            face->underlinePosition = double(ft->underline_position) * size / ft->units_per_EM;
            face->underlineThickness = double(ft->underline_thickness) * size / ft->units_per_EM;
        }
        cairo_ft_scaled_font_unlock_face(face->metrics);
    }
    // Without a usable thickness both values are replaced, so that they belong together: size 12
    // gives position −1.2 and thickness 0.6.
    if (face->underlineThickness <= 0)
    {
        face->underlinePosition = -size / 10;
        face->underlineThickness = size / 20;
    }
    return face.release();
}

// The font takes over the face and deletes it in its destructor. The size it stores is the one the
// face was measured at, so the two agree.
FontRef NewFont(const char* family, bool bold, bool italic, double size)
{
    CQuartzFont::CFace* face = MakeFace(family, bold, italic, size);
    return face ? new CQuartzFont(face, size) : nullptr;
}
} // namespace

// The caller destroys the options. With metric hinting off, extents and advances keep their
// fractions and are not rounded to whole pixels.
cairo_font_options_t* CreateFontOptions(bool antialias)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options,
                                     antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    return options;
}

// Takes the lock because a font's last release can come while another thread is making a face. The
// tests cover a face that MakeFace gave up before both parts existed.
CQuartzFont::CFace::~CFace()
{
    std::lock_guard<std::recursive_mutex> guard(g_FontLock);
    if (metrics)
        cairo_scaled_font_destroy(metrics);
    if (face)
        cairo_font_face_destroy(face);
}

CQuartzFont::CQuartzFont(CFace* face, double size)
    : CObject(FontGetTypeID()), m_Face(face), m_Size(size)
{
}

CQuartzFont::~CQuartzFont()
{
    delete m_Face;
}

TypeID FontGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.Font");
    return type;
}

// Asks for the regular upright form; bold and italic are reached through
// FontCreateCopyWithSymbolicTraits. The transformation plays no part in the result.
FontRef FontCreateWithName(StringRef name, double size, const AffineTransform*)
{
    const char* family = name ? name->GetUTF8().c_str() : "";
    return NewFont(family, false, false, SanitizeSize(size));
}

FontRef FontCreateCopyWithSymbolicTraits(FontRef font, double size, const AffineTransform*,
                                         uint32_t traitValue, uint32_t traitMask)
{
    if (!font)
        return nullptr;
    // Bits outside the mask come from the font and bits inside it from the value: a bold font with
    // only the italic bit in both mask and value asks for bold italic, and a mask of 0 keeps the
    // traits.
    uint32_t traits = (FontGetSymbolicTraits(font) & ~traitMask) | (traitValue & traitMask);
    double newSize = size == 0 ? font->GetSize() : SanitizeSize(size);
    FontRef copy = NewFont(font->GetFace()->family.c_str(), (traits & kFontBoldTrait) != 0,
                           (traits & kFontItalicTrait) != 0, newSize);
    // Synthesis can add a trait but not remove one, so a family with bold faces alone cannot give
    // a regular copy. Only the bold and italic bits named in the mask are compared; a mismatch
    // gives null and not a font with the wrong look.
    if (copy && (FontGetSymbolicTraits(copy) & traitMask & (kFontBoldTrait | kFontItalicTrait)) !=
                    (traitValue & traitMask & (kFontBoldTrait | kFontItalicTrait)))
    {
        Platform::Quartz::Release(copy);
        return nullptr;
    }
    return copy;
}

FontRef FontCreateUIFontForLanguage(int type, double size, StringRef)
{
    if (type != kUIFontSystem)
        return nullptr;
    // Size 0 is tested first because SanitizeSize would turn it into 12 and not the interface size
    // of 13.
    return NewFont("sans-serif", false, false, size == 0 ? kUIFontSize : SanitizeSize(size));
}

StringRef FontCopyFamilyName(FontRef font)
{
    return font ? StringCreateWithCString(font->GetFace()->family.c_str(), kStringEncodingUTF8)
                : nullptr;
}

double FontGetSize(FontRef font)
{
    return font ? font->GetSize() : 0;
}

// Traits made by synthesis count the same as those of the font file.
uint32_t FontGetSymbolicTraits(FontRef font)
{
    if (!font)
        return 0;
    return (font->GetFace()->bold ? uint32_t(kFontBoldTrait) : 0u) |
           (font->GetFace()->italic ? uint32_t(kFontItalicTrait) : 0u);
}

// This and the getters below return values worked out when the face was made, so they need no
// lock.
double FontGetAscent(FontRef font)
{
    return font ? font->GetFace()->ascent : 0;
}
double FontGetDescent(FontRef font)
{
    return font ? font->GetFace()->descent : 0;
}
double FontGetLeading(FontRef font)
{
    return font ? font->GetFace()->leading : 0;
}
double FontGetUnderlinePosition(FontRef font)
{
    return font ? font->GetFace()->underlinePosition : 0;
}
double FontGetUnderlineThickness(FontRef font)
{
    return font ? font->GetFace()->underlineThickness : 0;
}

// Replaces the configuration used for matching; a count of 0 goes back to the system's. The new
// one is built completely before the lock is taken, so a null or unreadable file leaves the
// current one in use. Fonts already made keep their faces.
bool SetFontFilesForTesting(const char* const* files, size_t count)
{
    FcConfig* config = nullptr;
    if (count > 0)
    {
        // A newly created configuration has no fonts, so matching sees only the files added here.
        config = FcConfigCreate();
        for (size_t i = 0; i < count; ++i)
        {
            if (!files[i] ||
                !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(files[i])))
            {
                FcConfigDestroy(config);
                return false;
            }
        }
    }
    std::lock_guard<std::recursive_mutex> guard(g_FontLock);
    // The old configuration is destroyed under the lock because MakeFace uses it for the whole
    // match while holding that lock.
    if (g_TestConfig)
        FcConfigDestroy(g_TestConfig);
    g_TestConfig = config;
    return true;
}

} // namespace Quartz
} // namespace Platform
