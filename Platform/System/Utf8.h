#pragma once
// The UTF-8 rules every reader of text shares: what a well-formed character is (no overlong
// forms, no surrogates, nothing past U+10FFFF, no NUL inside) and where a text may be cut
// without splitting one.
//
// Threads: any thread; nothing here keeps state between calls except where said above.

#include <cstddef>
#include <cstdint>

namespace Platform
{
namespace System
{

// The length in bytes (1 to 4) of the well-formed character text starts with, its code point in
// code; 0 (code unspecified) when the bytes there form none: a stray continuation byte, a lead
// byte that no character starts with, a sequence cut short (by the terminating NUL too), an
// overlong form, a surrogate or a value past U+10FFFF. A NUL at text answers 1 and code 0.
int DecodeUtf8Character(const char* text, std::uint32_t& code);

// The longest cut of text at or before at bytes that does not split a character: at moved back
// over continuation bytes (0 at the least). text holds at least at + 1 bytes.
std::size_t Utf8CutBefore(const char* text, std::size_t at);

} // namespace System
} // namespace Platform
