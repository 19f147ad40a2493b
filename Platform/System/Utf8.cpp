/*
 * Decodes one UTF-8 character from its lead byte, and moves a cut position back to a character's
 * start, without shared state.
 */
#include "Platform/System/Utf8.h"

namespace Platform
{
namespace System
{

int DecodeUtf8Character(const char* text, std::uint32_t& code)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = p[0];
    int length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms of codes below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, minimum = 0x800, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000, code = lead & 0x07;
    else
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80) // also stops at the terminating NUL
            return 0;
        // E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (p[i] & 0x3F);
    }
    // The lead ranges still admit E0 80 80 (overlong), ED A0 80 (0xD800) and F4 90 80 80
    // (0x110000).
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::size_t Utf8CutBefore(const char* text, std::size_t at)
{
    // Tests the first byte after the cut: in C3 A9, at 1 moves to 0.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace System
} // namespace Platform
