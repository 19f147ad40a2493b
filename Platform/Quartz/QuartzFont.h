#pragma once
// Fonts of the drawing layer: a face found by family name, weight and slant, at a size in
// points (one point is one unit of user space).
//
// Contract:
// - FontCreateWithName always gives a font: a family that is not installed gives the closest
//   installed face (the system's own substitution). Size 0 (and a negative or non-finite size)
//   means 12 pt; a size above 16,384 pt is cut to 16,384. The matrix must be null (no other
//   value is used by the system); a non-null matrix is ignored.
// - FontCreateCopyWithSymbolicTraits: the same family at the size given (0: the font's size)
//   with the traits (old traits & ~mask) | (value & mask). A bold or italic that the installed
//   faces lack is synthesised (emboldened outlines, slanted outlines), so the copy reports the
//   trait asked for; null only for a null font.
// - FontCreateUIFontForLanguage: type kUIFontSystem gives "sans-serif" at 13 pt (size 0) or the
//   size given; the language is not used; other types give null.
// - FontGetSymbolicTraits reports the face as it is drawn, synthesis included: kFontBoldTrait for
//   a weight of bold or more, kFontItalicTrait for a slant other than upright.
// - Metrics are unhinted, in points: ascent and descent of the face (positive), leading (the
//   line gap), the underline position (centre of the stroke, negative below the baseline) and
//   thickness.
// - A font may be handed wherever the Kit expects its font object (FontGetTypeID).
//
// Tests: SetFontFilesForTesting makes the layer see only the font files given (count 0: the
// system's fonts again); fonts already made keep their faces.
//
// Threads: fonts are immutable; they may be measured and drawn with from several threads.
// Creating fonts is safe from any thread.

#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzGeometry.h"
#include "Platform/Quartz/QuartzString.h"

#include <cstddef>
#include <cstdint>

namespace Platform
{
namespace Quartz
{

enum FontSymbolicTraits : uint32_t
{
    kFontItalicTrait = 1u << 0,
    kFontBoldTrait = 1u << 1,
};

enum UIFontType : int
{
    kUIFontSystem = 2,
};

class CQuartzFont : public CObject
{
public:
    // The face, its drawing options and metrics; defined where it is used.
    struct CFace;

    CQuartzFont(CFace* face, double size);

    CFace* GetFace() const { return m_Face; }
    double GetSize() const { return m_Size; }

protected:
    ~CQuartzFont() override;

private:
    CFace* m_Face;
    double m_Size;
};

typedef CQuartzFont* FontRef;

TypeID FontGetTypeID();
FontRef FontCreateWithName(StringRef name, double size, const AffineTransform* matrix);
FontRef FontCreateCopyWithSymbolicTraits(FontRef font, double size, const AffineTransform* matrix,
                                         uint32_t traitValue, uint32_t traitMask);
FontRef FontCreateUIFontForLanguage(int type, double size, StringRef language);
// A new string (the caller releases it), or null.
StringRef FontCopyFamilyName(FontRef font);
double FontGetSize(FontRef font);
uint32_t FontGetSymbolicTraits(FontRef font);
double FontGetAscent(FontRef font);
double FontGetDescent(FontRef font);
double FontGetLeading(FontRef font);
double FontGetUnderlinePosition(FontRef font);
double FontGetUnderlineThickness(FontRef font);

bool SetFontFilesForTesting(const char* const* files, size_t count);

} // namespace Quartz
} // namespace Platform
