/*
 * Shortens a name to a maximum length, giving up what a reader misses least first. If leaving out
 * spaces is enough, the words stay whole; otherwise all spaces go, and passes over the words drop
 * punctuation, vowels, repeated characters and lower-case letters in that order. The excess links
 * the passes: each takes the number of characters still to remove and answers what is left of it,
 * and work stops at zero. What no pass can remove is cut from the end.
 */
#include "ZephalExt/RTASPlugin/AbbreviateName.h"

#include "Zephal/Core/CharStringTokenizer.h"

#include <string>

namespace ZephalExt
{
namespace RTASPlugin
{

using Zephal::Core::CCharString;
using Zephal::Core::CCharStringTokenizer;

namespace
{

// The classes of the C locale, byte by byte, whatever locale the process runs in.
bool IsPunctuation(unsigned char c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
}

bool IsLowerLetter(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsVowel(unsigned char c)
{
    // Lower case only, so capital vowels survive the vowel pass; y counts as a vowel.
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

// Parentheses carry the "(Stereo)" style suffixes, so they survive the punctuation passes.
bool IsDroppablePunctuation(unsigned char c)
{
    return IsPunctuation(c) && c != '(' && c != ')';
}

// Rebuilds the word from the characters whose keep flag is set.
void KeepMarked(CCharString& word, const std::string& keep)
{
    // The flags are the bytes 0 and 1, not digits, one for each character of the word. The result
    // is built apart because text points into the word that SetText replaces.
    std::string result;
    const char* text = word.GetString();
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i])
            result.push_back(text[i]);
    word.SetText(result.c_str());
}

} // namespace

// Blanks in a row give empty tokens, which are skipped, so no word in the result is empty.
std::vector<CCharString> SplitWords(const CCharString& text)
{
    std::vector<CCharString> words;
    CCharStringTokenizer tokens(text, ' ');
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
        if (tokens.GetToken().GetLength() > 0)
            words.push_back(CCharString(tokens.GetToken()));
    return words;
}

// Rebuilds the text from its last word to its first and leaves out the rightmost spaces until
// enough are gone: "A B C D" with a maximum of 5 drops two and gives "A BCD". Words are never
// shortened, so the result fits only if the text has enough spaces, which AbbreviateName checks
// first.
CCharString DropSpacesFromRight(const CCharString& text, int32_t maximum)
{
    int32_t toDrop = text.GetLength() - maximum;
    CCharStringTokenizer tokens(text, ' ');
    tokens.Last();
    if (tokens.IsEnd())
        return CCharString(text);
    CCharString result(tokens.GetToken());
    for (tokens.Previous(); !tokens.IsEnd(); tokens.Previous())
    {
        if (toDrop > 0)
            --toDrop;
        else
            result.Insert(" ", 0);
        result.Insert(tokens.GetToken().GetString(), 0);
    }
    return result;
}

// Unlike the later passes this one may drop the first character too, so a word made only of
// punctuation can end up empty.
int32_t DropPunctuation(CCharString& word, int32_t excess)
{
    const int n = word.GetLength();
    std::string keep(static_cast<size_t>(n), 1);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(word.GetString());
    for (int i = n - 1; i >= 0 && excess >= 1; --i)
        if (IsDroppablePunctuation(text[i]))
        {
            keep[static_cast<size_t>(i)] = 0;
            --excess;
        }
    KeepMarked(word, keep);
    return excess;
}

// The loop ends before index 0, so a leading vowel stays: "output" with an excess of 2 becomes
// "otpt".
int32_t DropVowels(CCharString& word, int32_t excess)
{
    const int n = word.GetLength();
    std::string keep(static_cast<size_t>(n), 1);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(word.GetString());
    for (int i = n - 1; i >= 1 && excess >= 1; --i)
        if (IsVowel(text[i]))
        {
            keep[static_cast<size_t>(i)] = 0;
            --excess;
        }
    KeepMarked(word, keep);
    return excess;
}

// With an excess of 5, "baaa" becomes "ba" and 3 is answered.
int32_t DropRepeats(CCharString& word, int32_t excess)
{
    // Compared with the word as it was when the pass began, so a run shrinks from its end to
    // its first character.
    const int n = word.GetLength();
    std::string keep(static_cast<size_t>(n), 1);
    const char* text = word.GetString();
    for (int i = n - 1; i >= 1 && excess >= 1; --i)
        if (text[i] == text[i - 1])
        {
            keep[static_cast<size_t>(i)] = 0;
            --excess;
        }
    KeepMarked(word, keep);
    return excess;
}

// Capitals, digits and parentheses stay. "Filter" with an excess of 4 becomes "Fr", and only an
// excess of 5 takes the last letter as well and leaves "F".
int32_t DropLowerCase(CCharString& word, int32_t excess)
{
    const int n = word.GetLength();
    std::string keep(static_cast<size_t>(n), 1);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(word.GetString());
    auto droppable = [](unsigned char c) { return IsLowerLetter(c) || IsDroppablePunctuation(c); };
    // Inner characters from right to left; the first always stays; the last comes last.
    for (int i = n - 2; i >= 1 && excess >= 1; --i)
        if (droppable(text[i]))
        {
            keep[static_cast<size_t>(i)] = 0;
            --excess;
        }
    if (n >= 2 && excess >= 1 && droppable(text[n - 1]))
    {
        keep[static_cast<size_t>(n - 1)] = 0;
        --excess;
    }
    KeepMarked(word, keep);
    return excess;
}

CCharString AbbreviateName(const CCharString& text, int32_t maximum)
{
    const int32_t length = text.GetLength();
    // Computed in 64 bits: a very negative maximum must not overflow.
    const int64_t excess64 = static_cast<int64_t>(length) - maximum;
    if (excess64 <= 0)
        return CCharString(text);
    if (maximum < 0)
        return CCharString(); // nothing can be kept
    int32_t excess = static_cast<int32_t>(excess64);

    int32_t spaces = 0;
    for (const char* p = text.GetString(); *p; ++p)
        if (*p == ' ')
            ++spaces;
    // Spaces alone cover the excess, so no letter has to go.
    if (excess - spaces <= 0)
        return DropSpacesFromRight(text, maximum);

    std::vector<CCharString> words = SplitWords(text);
    // Splitting has already removed all the spaces, so they come off the excess at once; it is
    // still above zero here.
    excess -= spaces;

    using TPass = int32_t (*)(CCharString&, int32_t);
    const TPass passes[] = {DropPunctuation, DropVowels, DropRepeats, DropLowerCase};
    for (TPass pass : passes)
    {
        // Later words give way first. "Filter Cutoff" with a maximum of 8 has 4 to lose after its
        // space: the vowel pass makes "Ctff", then "Fltr", and the result is "FltrCtff".
        for (size_t w = words.size(); w > 0 && excess > 0; --w)
            excess = pass(words[w - 1], excess);
        if (excess <= 0)
            break;
    }

    CCharString result;
    for (const CCharString& word : words)
        result.AppendString(word);
    // Reached when the passes find too little to drop: "ABC DEF" with a maximum of 4 is joined to
    // "ABCDEF" and cut to "ABCD".
    if (excess > 0)
        result.Truncate(result.GetLength() - excess);
    return result;
}

} // namespace RTASPlugin
} // namespace ZephalExt
