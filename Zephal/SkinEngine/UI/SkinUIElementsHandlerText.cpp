// Text style inheritance, font and text layout attributes, "cursor" and LOAD_FONT.
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include "Zephal/Core/IntConversion.h"

#include "Zephal/GUI/Cursor.h"
#include "Zephal/Graphics/ColorAttribute.h"
#include "Zephal/Graphics/FontManager.h"
#include "Zephal/Graphics/TextDrawer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Zephal
{
namespace SkinEngine
{
using Containers::IConstNamedAttributes;

namespace
{
// The leading decimal integer of the text (optional sign, then digits); false when the text
// does not start with one. Integer reading does not depend on the locale.
bool ReadLeadingInt(const char* text, int64_t& value)
{
    // An absent attribute arrives here as null and reads as "no number", so callers can pass a
    // GetValue result straight in and leave the font as it was.
    if (text == nullptr)
    {
        return false;
    }
    const char* digits = text;
    if (*digits == '+' || *digits == '-')
    {
        ++digits;
    }
    // strtoll alone would skip leading blanks and return 0 for text without digits. This test
    // rejects " 12", "abc" and a lone "-", so a malformed size is ignored instead of becoming 0.
    if (*digits < '0' || *digits > '9')
    {
        return false;
    }
    // A number beyond the int range reads as the nearest int; what the callers compute from
    // it then stays inside 64 bits.
    value = Core::ClampToInt(std::strtoll(text, nullptr, 10));
    return true;
}

// n as a percentage of current (integer division truncating toward zero).
int64_t Percent(int current, int64_t n)
{
    // Widened before multiplying: both factors fit in an int, so the product fits in 64 bits. 50
    // percent of -15 is -750 / 100 = -7.
    return static_cast<int64_t>(current) * n / 100;
}

struct CSystemCursorName
{
    const char* name;
    int id;
};

// Names are compared with strcmp, so case matters: "Ibeam" matches, "ibeam" does not.
const CSystemCursorName kSystemCursors[] = {
    {"normal", GUI::SystemCursor::kNormal},
    {"hand", GUI::SystemCursor::kHand},
    {"cross", GUI::SystemCursor::kCross},
    {"wait", GUI::SystemCursor::kWait},
    {"up", GUI::SystemCursor::kUp},
    {"size", GUI::SystemCursor::kSize},
    {"size_h", GUI::SystemCursor::kSizeH},
    {"size_v", GUI::SystemCursor::kSizeV},
    {"size_up_left", GUI::SystemCursor::kSizeUpLeft},
    {"size_up_right", GUI::SystemCursor::kSizeUpRight},
    {"no", GUI::SystemCursor::kNo},
    {"working", GUI::SystemCursor::kWorking},
    {"Ibeam", GUI::SystemCursor::kIBeam},
    {"open_hand", GUI::SystemCursor::kOpenHand},
};
} // namespace

// Works on a copy of the current font, so whatever the element does not set is inherited. One font
// and one colour are pushed per call, which keeps the two stacks the same depth. The text builders
// call this before ApplyTextLayout or ApplyEditBoxOptions, because those read the current font and
// colour.
void CSkinUIElementsHandler::PushTextStyle(const IConstNamedAttributes& attributes)
{
    std::unique_ptr<Graphics::CSharedFont> font(new Graphics::CSharedFont(GetCurrentFont()));
    ApplyFontAttributes(*font, attributes);
    m_Fonts.push_back(std::move(font));
    Graphics::CColor color =
        Containers::GetColorAttribute(attributes, "text_color", UnpackColor(GetCurrentTextColor()));
    m_Colors.push_back(PackColor(color));
}

// Changes the given font in place; an attribute that is absent or has an unrecognised value leaves
// its property alone. The order matters: font_size runs first, then font_height and font_width
// refine its result, relative values included.
void CSkinUIElementsHandler::ApplyFontAttributes(Graphics::IFontDescription& font,
                                                 const IConstNamedAttributes& attributes)
{
    const char* face = attributes.GetValue("font_face");
    if (face != nullptr)
    {
        font.SetFaceName(face);
    }

    int64_t n = 0;
    const char* size = attributes.GetValue("font_size");
    if (ReadLeadingInt(size, n))
    {
        int64_t height = n;
        // Unless the size is a percentage the width goes back to 0, so an inherited width does not
        // survive a new font_size. With "150%", a font of height 20 and width 8 becomes 30 by 12.
        int64_t width = 0;
        if (std::strchr(size, '%') != nullptr)
        {
            width = Percent(font.GetWidth(), n);
            height = Percent(font.GetHeight(), n);
        }
        // A sign makes the number a change, not a size: on a height of 20, "+4" gives 24 and "-4"
        // gives 16. A reduction larger than the height stops at 0.
        if (std::strchr(size, '+') != nullptr || std::strchr(size, '-') != nullptr)
        {
            height = static_cast<int64_t>(font.GetHeight()) + n;
            if (height <= 0)
            {
                height = 0;
            }
            width = 0;
        }
        font.SetHeight(Core::ClampToInt(height));
        font.SetWidth(Core::ClampToInt(width));
    }

    const char* height = attributes.GetValue("font_height");
    // Measured against the height font_size has just left: font_size "20" with font_height "50%"
    // gives 10. The width is not touched.
    if (ReadLeadingInt(height, n))
    {
        if (std::strchr(height, '%') != nullptr)
        {
            n = Percent(font.GetHeight(), n);
        }
        // Runs after the percent step, so the two combine: "+10%" on a height of 20 first turns n
        // into 2, then gives 22.
        if (std::strchr(height, '+') != nullptr || std::strchr(height, '-') != nullptr)
        {
            n = static_cast<int64_t>(font.GetHeight()) + n;
        }
        font.SetHeight(Core::ClampToInt(n));
    }

    const char* width = attributes.GetValue("font_width");
    // A percentage of a width of 0 stays 0, which is the case right after a plain or signed
    // font_size; only an absolute or signed value gives a width then.
    if (ReadLeadingInt(width, n))
    {
        if (std::strchr(width, '%') != nullptr)
        {
            n = Percent(font.GetWidth(), n);
        }
        if (std::strchr(width, '+') != nullptr || std::strchr(width, '-') != nullptr)
        {
            n = static_cast<int64_t>(font.GetWidth()) + n;
        }
        font.SetWidth(Core::ClampToInt(n));
    }

    // "normal" is needed beside "bold" because the font starts as a copy of the inherited one:
    // omitting the attribute keeps an inherited bold, while "normal" undoes it. Decoration and
    // style below work the same way.
    if (Containers::IsAttributeEqual(attributes, "font_weight", "bold"))
    {
        font.SetWeight(700);
    }
    else if (Containers::IsAttributeEqual(attributes, "font_weight", "normal"))
    {
        font.SetWeight(400);
    }

    if (Containers::IsAttributeEqual(attributes, "text_decoration", "underline"))
    {
        font.SetUnderline(true);
    }
    else if (Containers::IsAttributeEqual(attributes, "text_decoration", "none"))
    {
        font.SetUnderline(false);
    }

    if (Containers::IsAttributeEqual(attributes, "font_style", "italic"))
    {
        font.SetItalic(true);
    }
    else if (Containers::IsAttributeEqual(attributes, "font_style", "normal"))
    {
        font.SetItalic(false);
    }

    if (Containers::IsAttributeEqual(attributes, "font_quality", "cleartype"))
    {
        font.SetQuality(2);
    }
    else if (Containers::IsAttributeEqual(attributes, "font_quality", "anti_alias"))
    {
        font.SetQuality(1);
    }
    else if (Containers::IsAttributeEqual(attributes, "font_quality", "no_anti_alias"))
    {
        font.SetQuality(3);
    }
    else if (Containers::IsAttributeEqual(attributes, "font_quality", "default"))
    {
        font.SetQuality(0);
    }

    // Presence is checked first because the reader's 0.0f default would otherwise wipe an
    // inherited escapement.
    if (attributes.GetValue("font_escapement") != nullptr)
    {
        font.SetEscapement(Containers::GetFloatAttribute(attributes, "font_escapement", 0.0f));
    }
}

// Replaces the drawer's whole text format, so it has to run before SizeText, which clears the word
// break flag when no width is given; the other way round the flag would come back.
bool CSkinUIElementsHandler::ApplyTextLayout(Graphics::CTextDrawer& drawer,
                                             const IConstNamedAttributes& attributes)
{
    drawer.SetFont(GetCurrentFont());
    drawer.SetTextColor(UnpackColor(GetCurrentTextColor()));
    drawer.SetTransparent(true);
    uint32_t flags = 0;
    if (!Containers::IsAttributeEqual(attributes, "multiline", "true"))
    {
        flags |= Graphics::CTextFormat::kSingleLine;
    }
    if (Containers::IsAttributeEqual(attributes, "word_break", "true"))
    {
        flags |= Graphics::CTextFormat::kWordBreak;
    }
    // Centred is the default on both axes and also the result of an unrecognised value.
    int horizontal = Graphics::CTextFormat::kAlignCenter;
    if (Containers::IsAttributeEqual(attributes, "text_h_align", "left"))
    {
        horizontal = Graphics::CTextFormat::kAlignLeft;
    }
    else if (Containers::IsAttributeEqual(attributes, "text_h_align", "right"))
    {
        horizontal = Graphics::CTextFormat::kAlignRight;
    }
    int vertical = Graphics::CTextFormat::kAlignCenter;
    if (Containers::IsAttributeEqual(attributes, "text_v_align", "top"))
    {
        vertical = Graphics::CTextFormat::kAlignTop;
    }
    else if (Containers::IsAttributeEqual(attributes, "text_v_align", "bottom"))
    {
        vertical = Graphics::CTextFormat::kAlignBottom;
    }
    drawer.SetTextFormat(Graphics::CTextFormat(flags, vertical, horizontal));
    return true;
}

// The caller owns the returned cursor. Null means no parser, no attribute or a failed lookup; the
// widget's cursor is then not set and the build goes on.
GUI::ICursor* CSkinUIElementsHandler::ReadCursor(const IConstNamedAttributes& attributes)
{
    if (m_Parser == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<char[]> path(
        m_Parser->GetFileAttribute(attributes, "cursor", nullptr, nullptr));
    if (!path)
    {
        return nullptr;
    }
    static const char kSystem[] = "system::";
    // The marker is found anywhere in the path, not just at its start, and everything after it is
    // the name.
    const char* system = std::strstr(path.get(), kSystem);
    if (system != nullptr)
    {
        // sizeof counts the terminating zero, hence the - 1: 9 - 1 skips the 8 characters of
        // "system::".
        const char* name = system + sizeof(kSystem) - 1;
        for (const CSystemCursorName& entry : kSystemCursors)
        {
            if (std::strcmp(entry.name, name) == 0)
            {
                return GUI::CCursor::CreateSystemCursor(entry.id);
            }
        }
        Core::CCharString message("'");
        message.Append(name);
        message.Append("': unknown system cursor. Using default cursor instead.");
        AddMessage(Core::IMessageLog::kWarning, message.GetString());
        return nullptr;
    }
    GUI::ICursor* cursor = GUI::CCursor::CreateFromName(path.get());
    if (cursor == nullptr)
    {
        Core::CCharString message("'");
        message.Append(path.get());
        message.Append("': could not load cursor. Using default cursor instead.");
        AddMessage(Core::IMessageLog::kWarning, message.GetString());
    }
    return cursor;
}

// Creates no widget and pushes no text style. A missing path or a failed load is logged as an
// error and returned as false, unlike a bad cursor, which only warns.
bool CSkinUIElementsHandler::BuildLoadFont(const IConstNamedAttributes& attributes)
{
    std::unique_ptr<char[]> path(
        m_Parser != nullptr ? m_Parser->GetFileAttribute(attributes, "file", nullptr, nullptr)
                            : nullptr);
    if (!path)
    {
        AddMessage(Core::IMessageLog::kError, "Cannot load font. \"file\" attribute missing.");
        return false;
    }
    Graphics::UnloadFontFile(path.get());
    bool loaded = Graphics::LoadFontFile(path.get());
    // Recorded whether or not the load succeeded; the result is examined only afterwards.
    m_SkinData->AddFontFile(path.get());
    if (!loaded)
    {
        Core::CCharString message("Could not load font ");
        message.Append(path.get());
        AddMessage(Core::IMessageLog::kError, message.GetString());
    }
    return loaded;
}

} // namespace SkinEngine
} // namespace Zephal
