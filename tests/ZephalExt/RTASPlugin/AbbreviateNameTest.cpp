/*
 * Checks the shortening of names against tables of expected strings, first through AbbreviateName
 * as a whole, then through SplitWords, DropSpacesFromRight and the single passes. The Drop passes
 * taken by the last test share one contract: they edit the word in place, are told how many
 * characters are in excess, and return how many still are. An exact expected string pins down
 * which characters go first, not merely the final length.
 */
#include "ZephalExt/RTASPlugin/AbbreviateName.h"

#include <gtest/gtest.h>

using Zephal::Core::CCharString;
using namespace ZephalExt::RTASPlugin;

namespace
{

struct SAbbreviation
{
    const char* input;
    // Longest result allowed, in characters; zero and negative values both expect an empty string.
    int32_t maximum;
    const char* expected;
};

// The same input recurs at several limits to show how the cuts deepen: four words of 22 characters
// at a limit of 20 lose just their two rightmost spaces.
const SAbbreviation kAbbreviations[] = {
    {"Velmora's Quorvane Pro S", 31, "Velmora's Quorvane Pro S"},
    {"VQ Quorvane Pro (Stereo)", 16, "VQQuorvanPr(Str)"},
    {"VQ Quorvane Pro (Stereo)", 8, "VQQnP(S)"},
    {"VQ Quorvane Pro (Mono)", 16, "VQQuorvanePr(Mn)"},
    {"VQ Quorvane Pro (Mono)", 8, "VQQnP(M)"},
    {"Alpha Beta Gamma Delta", 20, "Alpha BetaGammaDelta"},
    {"Alpha Beta Gamma Delta", 22, "Alpha Beta Gamma Delta"}, // exactly as long as allowed
    {"Alpha Beta Gamma Delta", 40, "Alpha Beta Gamma Delta"},
    {"KLMN PQRS", 6, "KLMNPQ"}, // upper case goes only by the final cut
    {"a  b", 3, "a b"},         // the empty token between two spaces keeps one space
    {"Hello, World!", 10, "HelloWorld"},
    {"(ab)", 2, "()"}, // parentheses survive the punctuation and lower-case passes
    {"", 0, ""},
    {"Name", 0, ""},
    {"Name", -3, ""},
};

} // namespace

TEST(AbbreviateNameTest, TableOfNames)
{
    for (const SAbbreviation& row : kAbbreviations)
    {
        CCharString input(row.input);
        CCharString result = AbbreviateName(input, row.maximum);
        EXPECT_STREQ(row.expected, result.GetString()) << row.input << " at " << row.maximum;
        EXPECT_STREQ(row.input, input.GetString()); // the input is never changed
        // A negative limit expects length 0, which is still greater than the limit, so the bound
        // is checked from zero up.
        if (row.maximum >= 0)
        {
            EXPECT_LE(result.GetLength(), row.maximum);
        }
    }
}

TEST(AbbreviateNameTest, SplitWordsSkipsEmptyTokens)
{
    std::vector<CCharString> words = SplitWords(CCharString("  one two   three "));
    ASSERT_EQ(3u, words.size());
    EXPECT_STREQ("one", words[0].GetString());
    EXPECT_STREQ("two", words[1].GetString());
    EXPECT_STREQ("three", words[2].GetString());
    EXPECT_TRUE(SplitWords(CCharString("   ")).empty());
}

TEST(AbbreviateNameTest, DropSpacesFromRightKeepsEarlierSpaces)
{
    // Seven characters against a limit of 5 means two spaces must go, taken from the right.
    EXPECT_STREQ("a bcd", DropSpacesFromRight(CCharString("a b c d"), 5).GetString());
    EXPECT_STREQ("a b c d", DropSpacesFromRight(CCharString("a b c d"), 7).GetString());
    EXPECT_STREQ("abcd", DropSpacesFromRight(CCharString("a b c d"), 4).GetString());
}

TEST(AbbreviateNameTest, PassesStopAtZeroExcessAndKeepTheFirstCharacter)
{
    struct SPassCase
    {
        int32_t (*pass)(CCharString&, int32_t);
        const char* word;
        int32_t excess;
        const char* expected;
        // Excess less the characters removed: "aeiouy" with 10 loses five and leaves 5.
        int32_t remaining;
    };
    const SPassCase cases[] = {
        {DropPunctuation, "'a.b(c)'", 2, "'ab(c)", 0},
        {DropPunctuation, ".x", 5, "x", 4}, // the first character may go
        {DropVowels, "aeiouy", 10, "a", 5},
        {DropVowels, "Audio", 1, "Audi", 0},
        {DropVowels, "AEIOU", 3, "AEIOU", 3}, // upper-case vowels are not vowels here
        {DropRepeats, "aaab", 5, "ab", 3},
        {DropRepeats, "Mississippi", 1, "Mississipi", 0},
        {DropLowerCase, "Abcd", 1, "Abd", 0}, // inner characters first
        {DropLowerCase, "Abcd", 3, "A", 0},   // the last one last
        {DropLowerCase, "ab", 2, "a", 1},
        {DropLowerCase, "a", 1, "a", 1},
        {DropLowerCase, "P(r)", 4, "P()", 3},
    };
    for (const SPassCase& c : cases)
    {
        CCharString word(c.word);
        EXPECT_EQ(c.remaining, c.pass(word, c.excess)) << c.word;
        EXPECT_STREQ(c.expected, word.GetString()) << c.word;
    }
    CCharString untouched("abc");
    EXPECT_EQ(0, DropLowerCase(untouched, 0));
    EXPECT_STREQ("abc", untouched.GetString());
}
