#pragma once
// Shortening of a plug-in name for the narrow places where a host shows it. Characters are
// removed in a fixed order of preference (spaces, punctuation, vowels, doubled letters,
// lower-case letters) so that the result stays recognisable; the text is cut only as a last
// resort. Lengths are in bytes, without the terminating NUL.
//
// Threads: a pure function; any thread.

#include "Zephal/Core/CharString.h"

#include <cstdint>
#include <vector>

namespace ZephalExt
{
namespace RTASPlugin
{

// The text shortened to at most maximum characters (when maximum is not negative); a text
// that already fits comes back unchanged. The input is not changed.
Zephal::Core::CCharString AbbreviateName(const Zephal::Core::CCharString& text, int32_t maximum);

// The maximal runs of non-space characters of the text, in order.
std::vector<Zephal::Core::CCharString> SplitWords(const Zephal::Core::CCharString& text);

// The text without its last length - maximum spaces (counted from its end); every other
// character and every earlier space stays.
Zephal::Core::CCharString DropSpacesFromRight(const Zephal::Core::CCharString& text,
                                              int32_t maximum);

// The reduction passes. Each rewrites the word in place, removing characters only while the
// excess (the number of characters still to remove) is at least 1, and answers the new excess.
int32_t DropPunctuation(Zephal::Core::CCharString& word, int32_t excess);
int32_t DropVowels(Zephal::Core::CCharString& word, int32_t excess);
int32_t DropRepeats(Zephal::Core::CCharString& word, int32_t excess);
int32_t DropLowerCase(Zephal::Core::CCharString& word, int32_t excess);

} // namespace RTASPlugin
} // namespace ZephalExt
