/*
 * Checks two UTF-8 helpers on short byte strings: one decodes the character at a text's start and
 * answers its length in bytes, the other moves a cut back to where a character starts.
 */
#include "Platform/System/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Platform
{
namespace System
{
namespace
{

TEST(Utf8, DecodesWellFormedCharactersAndRefusesTheRest)
{
    struct Case
    {
        const char* what;
        const char* text;
        int length;
        std::uint32_t code; // checked when length > 0
    };
    // Length 0 means refused, so the NUL counts as a character of length 1. C0 AF would give 2F, a
    // slash, which has a one-byte form.
    const Case cases[] = {
        {"ASCII", "A", 1, 0x41},
        {"the terminating NUL", "", 1, 0},
        {"two bytes", "\xC3\xA9", 2, 0xE9},
        {"three bytes", "\xE2\x82\xAC", 3, 0x20AC},
        {"four bytes", "\xF0\x9F\x8E\xB5", 4, 0x1F3B5},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"a function key's private-use character", "\xEF\x9C\x80", 3, 0xF700},
        {"a stray continuation byte", "\x80", 0, 0},
        {"an overlong two-byte form", "\xC0\xAF", 0, 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0, 0},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"a lead byte no character starts with", "\xF8\x88\x80\x80\x80", 0, 0},
        {"cut short by the NUL", "\xE2\x82", 0, 0},
        {"cut short by ASCII", "\xE2\x41", 0, 0},
    };
    for (const Case& c : cases)
    {
        // No row expects this value, so a success that leaves code unset fails, even where 0 is
        // expected.
        std::uint32_t code = 0xFFFFFFFF;
        EXPECT_EQ(c.length, DecodeUtf8Character(c.text, code)) << c.what;
        if (c.length > 0)
        {
            EXPECT_EQ(c.code, code) << c.what;
        }
    }
}

TEST(Utf8, CutsNeverSplitACharacter)
{
    // "a" then a euro sign (3 bytes) then "b".
    const char text[] = "a\xE2\x82\xAC\x62";
    // Indexed by the cut asked for: 2 and 3 fall inside the euro sign (bytes 1 to 3) and go back
    // to 1. The b above is \x62 because a plain b would extend the escape before it.
    const std::size_t expected[] = {0, 1, 1, 1, 4, 5};
    for (std::size_t at = 0; at < sizeof(expected) / sizeof(expected[0]); ++at)
        EXPECT_EQ(expected[at], Utf8CutBefore(text, at)) << "at " << at;
    // Nothing before the first byte: a text of continuation bytes is cut to nothing.
    EXPECT_EQ(0u, Utf8CutBefore("\x80\x80\x80", 2));
}

} // namespace
} // namespace System
} // namespace Platform
