/*
 * Stores the font properties and tells listeners when they change. Setters and CopyFrom share one
 * pattern: compare, return if nothing differs, store, then notify, so a listener that reads the
 * description back sees the new state. Copying from another description rests on IsEqual, which
 * looks at five of the nine properties, while the copy constructor takes all of them without
 * comparing.
 */
#include "Zephal/Graphics/FontDescription.h"

namespace Zephal
{
namespace Graphics
{

CFontDescription::CFontDescription()
    : m_Width(0), m_Height(0), m_Quality(1), m_Weight(400), m_Italic(false), m_Underline(false),
      m_ReservedFlag(false), m_Escapement(0.0f)
{
}

CFontDescription::CFontDescription(const CFontDescription& other)
    : IFontDescription(), m_FaceName(other.m_FaceName), m_Width(other.m_Width),
      m_Height(other.m_Height), m_Quality(other.m_Quality), m_Weight(other.m_Weight),
      m_Italic(other.m_Italic), m_Underline(other.m_Underline),
      m_ReservedFlag(other.m_ReservedFlag), m_Escapement(other.m_Escapement)
{
}

CFontDescription::CFontDescription(const IFontDescription& other) : CFontDescription()
{
    CopyFrom(other);
}

CFontDescription::~CFontDescription() {}

bool CFontDescription::IsEqual(const IFontDescription& other) const
{
    const char* face = other.GetFaceName();
    // Two descriptions that differ only in width, quality, underline or the reserved flag count as
    // equal here, and the font manager's table uses this same test for its keys.
    return m_FaceName == (face != nullptr ? face : "") && m_Height == other.GetHeight() &&
           m_Weight == other.GetWeight() && m_Italic == other.IsItalic() &&
           m_Escapement == other.GetEscapement();
}

void CFontDescription::CopyFrom(const IFontDescription& s)
{
    if (IsEqual(s))
        return;
    // The fields are written directly, not through the setters, which would notify once for each
    // changed property and show listeners a half-copied description.
    m_Escapement = s.GetEscapement();
    const char* face = s.GetFaceName();
    m_FaceName = face != nullptr ? face : "";
    m_Height = s.GetHeight();
    m_Italic = s.IsItalic();
    m_Quality = s.GetQuality();
    m_ReservedFlag = s.GetReservedFlag();
    m_Underline = s.IsUnderline();
    m_Weight = s.GetWeight();
    m_Width = s.GetWidth();
    m_ChangedEvent.Notify();
}

void CFontDescription::CopyFrom(const CFontDescription& s)
{
    // The cast picks the interface overload; without it this method would call itself without end.
    CopyFrom(static_cast<const IFontDescription&>(s));
}

void CFontDescription::ResetToDefaults()
{
    CopyFrom(CFontDescription());
}

void CFontDescription::SetFaceName(const char* name)
{
    // Must come before the comparison, since a std::string may not be compared with a null
    // pointer.
    if (name == nullptr)
        name = "";
    if (m_FaceName == name)
        return;
    m_FaceName = name;
    m_ChangedEvent.Notify();
}

// The value is stored before Notify. From the default height 0, SetHeight(16) called twice
// notifies once, as the second call finds 16 already stored. Values are not range-checked.
#define ZEPHAL_FONT_SETTER(Name, Type, Field)                                                      \
    void CFontDescription::Name(Type value)                                                        \
    {                                                                                              \
        if (Field == value)                                                                        \
            return;                                                                                \
        Field = value;                                                                             \
        m_ChangedEvent.Notify();                                                                   \
    }

ZEPHAL_FONT_SETTER(SetWidth, int, m_Width)
ZEPHAL_FONT_SETTER(SetHeight, int, m_Height)
ZEPHAL_FONT_SETTER(SetQuality, int, m_Quality)
ZEPHAL_FONT_SETTER(SetWeight, int, m_Weight)
ZEPHAL_FONT_SETTER(SetItalic, bool, m_Italic)
ZEPHAL_FONT_SETTER(SetUnderline, bool, m_Underline)
ZEPHAL_FONT_SETTER(SetReservedFlag, bool, m_ReservedFlag)
#undef ZEPHAL_FONT_SETTER

void CFontDescription::SetEscapement(float degrees)
{
    // Neither smaller nor greater (equal, or a NaN on either side): no change.
    if (!(degrees < m_Escapement || degrees > m_Escapement))
        return;
    // With 0 stored, 90 is greater and gets here; a NaN fails both comparisons and leaves the 0.
    m_Escapement = degrees;
    m_ChangedEvent.Notify();
}

} // namespace Graphics
} // namespace Zephal
