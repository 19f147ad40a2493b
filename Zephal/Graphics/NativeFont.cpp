/*
 * Translates between pixel-based font descriptions and native fonts measured in points. The two
 * directions are not exact inverses: a weight of 600 comes back as 400, and underline is reset to
 * false on reading. Each native string or font obtained here is released here, except the font
 * CreateNativeFont returns.
 */
#include "Zephal/Graphics/NativeFont.h"

#include "Platform/Quartz/QuartzString.h"

#include <vector>

namespace Quartz = Platform::Quartz;

namespace Zephal
{
namespace Graphics
{

Quartz::FontRef CreateNativeFont(const IFontDescription& d)
{
    const char* face = d.GetFaceName();
    Quartz::StringRef name =
        Quartz::StringCreateWithCString(face != nullptr ? face : "", Quartz::kStringEncodingUTF8);
    if (name == nullptr)
        return nullptr;
    int height = d.GetHeight();
    if (height > kMaxFontHeight)
        height = kMaxFontHeight;
    // Size 0 is the layer's default size.
    float size = height > 0 ? static_cast<float>(height) * 0.75f : 0.0f;
    Quartz::FontRef font = Quartz::FontCreateWithName(name, size, nullptr);
    bool bold = d.GetWeight() == 700;
    // An underline alone also enters here, with traits 0, as no native trait is set for it.
    if (font != nullptr && (d.IsItalic() || d.IsUnderline() || bold))
    {
        uint32_t traits =
            (bold ? Quartz::kFontBoldTrait : 0u) | (d.IsItalic() ? Quartz::kFontItalicTrait : 0u);
        Quartz::FontRef copy =
            Quartz::FontCreateCopyWithSymbolicTraits(font, size, nullptr, traits, traits);
        // The first font is released only once the copy exists, so a failed copy still returns a
        // usable font.
        if (copy != nullptr)
        {
            Quartz::Release(font);
            font = copy;
        }
    }
    Quartz::Release(name);
    return font;
}

// The defaults come first, so a null font resets those fields but leaves height, italic and weight
// as they were.
void ReadFontDescription(Quartz::FontRef font, IFontDescription& d)
{
    d.SetUnderline(false);
    d.SetReservedFlag(false);
    d.SetQuality(2);
    d.SetEscapement(0);
    d.SetWidth(0);
    d.SetFaceName("");
    if (font == nullptr)
        return;

    if (Quartz::StringRef family = Quartz::FontCopyFamilyName(font))
    {
        // The direct pointer belongs to the family string, so it is used before the release; null
        // leads to the copy below.
        if (const char* direct = Quartz::StringGetCStringPtr(family, Quartz::kStringEncodingASCII))
        {
            d.SetFaceName(direct);
        }
        else
        {
            long length = Quartz::StringGetLength(family);
            // One byte per character plus the terminator is enough for ASCII; if the conversion
            // fails, the face stays empty.
            std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1);
            if (Quartz::StringGetCString(family, buffer.data(), static_cast<long>(buffer.size()),
                                         Quartz::kStringEncodingASCII))
                d.SetFaceName(buffer.data());
        }
        Quartz::Release(family);
    }
    // The factor lies just above 4/3 so that truncation does not lose a pixel: 12 points give 16,
    // not 15.
    float height = static_cast<float>(Quartz::FontGetSize(font)) * 1.3333334f;
    // Compared as float before the cast, since converting a float beyond the int range is
    // undefined.
    d.SetHeight(height >= static_cast<float>(kMaxFontHeight) ? kMaxFontHeight
                                                             : static_cast<int>(height));
    uint32_t traits = Quartz::FontGetSymbolicTraits(font);
    d.SetItalic((traits & Quartz::kFontItalicTrait) != 0);
    d.SetWeight((traits & Quartz::kFontBoldTrait) != 0 ? 700 : 400);
}

} // namespace Graphics
} // namespace Zephal
