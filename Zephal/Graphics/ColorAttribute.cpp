#include "Zephal/Graphics/ColorAttribute.h"

#include "Zephal/Core/CharString.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Zephal
{
namespace Containers
{

namespace
{

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The hexadecimal number at the start of text as a 32-bit unsigned value: white space and the
// sign are taken here (in the C locale's sense), the digits by strtoul, which then sees only
// ASCII digits and so cannot depend on the locale.
uint32_t ReadHex32(const char* text)
{
    while (IsCSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
    {
        negative = *text == '-';
        ++text;
    }
    if (!IsHexDigit(*text))
        return 0;
    errno = 0;
    unsigned long value = std::strtoul(text, nullptr, 16);
    if (errno == ERANGE || value > 0xFFFFFFFFul)
        return 0xFFFFFFFFu; // out of range saturates, whatever the sign
    uint32_t v = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

} // namespace

Graphics::CColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name,
                                   const Graphics::CColor& defaultValue)
{
    const char* text = attributes.GetValue(name);
    if (text == nullptr || std::strchr(text, '#') == nullptr)
        return defaultValue;
    // The text contains "#", so it has at least one character.
    uint32_t value = ReadHex32(text + 1);
    return Graphics::CColor(static_cast<unsigned char>((value >> 16) & 0xFF),
                            static_cast<unsigned char>((value >> 8) & 0xFF),
                            static_cast<unsigned char>(value & 0xFF));
}

bool ReadOpacityAttribute(const IConstNamedAttributes& attributes, const char* name, float& opacity)
{
    const char* text = attributes.GetValue(name);
    if (text == nullptr || text[0] == '\0')
    {
        return false;
    }
    const bool percent = std::strchr(text, '%') != nullptr;
    double value = percent ? 100.0 : 1.0;
    double parsed = 0.0;
    if (Core::CCharString::ParseDouble(text, &parsed) > 0 && !std::isnan(parsed))
    {
        value = parsed;
    }
    if (percent)
    {
        value *= 0.01;
    }
    opacity = value < 0.0 ? 0.0f : (value > 1.0 ? 1.0f : static_cast<float>(value));
    return true;
}

} // namespace Containers
} // namespace Zephal
