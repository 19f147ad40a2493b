/*
 * Checks a tokenizer that walks the separated parts of a string in either direction. Two helpers
 * gather a complete walk into a vector, one from First through Next, the other from Last through
 * Previous, and a table compares both with the same expected list. The other tests step a
 * tokenizer by hand to fix where IsEnd turns true and what a change of direction yields. First or
 * Last has to come before IsEnd is asked, since a fresh tokenizer answers false even on an empty
 * source.
 */
#include "Zephal/Core/CharStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zephal::Core::CCharString;
using Zephal::Core::CCharStringTokenizer;

namespace
{
std::vector<std::string> Forwards(const char* text, char separator)
{
    // The source is a named local declared before the tokenizer, so it outlives it.
    CCharString source(text);
    CCharStringTokenizer tokenizer(source, separator);
    std::vector<std::string> tokens;
    for (tokenizer.First(); !tokenizer.IsEnd(); tokenizer.Next())
        tokens.push_back(tokenizer.GetToken().GetString());
    return tokens;
}

std::vector<std::string> Backwards(const char* text, char separator)
{
    CCharString source(text);
    CCharStringTokenizer tokenizer(source, separator);
    std::vector<std::string> tokens;
    for (tokenizer.Last(); !tokenizer.IsEnd(); tokenizer.Previous())
        tokens.push_back(tokenizer.GetToken().GetString());
    return tokens;
}

typedef std::vector<std::string> Tokens;
} // namespace

TEST(CharStringTokenizer, WalksBothWays)
{
    struct Case
    {
        const char* text;
        Tokens forwards;
    };
    // N separators give N + 1 tokens, empty ones included: ",," has two and gives three empty
    // tokens. The empty text is the exception, with no token instead of one empty token.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"", {}},
        {"a,b", {"a", "b"}},
        {"single", {"single"}},
        {",", {"", ""}},
        {",,", {"", "", ""}},
        {"key=1,other=two", {"key=1", "other=two"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.forwards, Forwards(c.text, ',')) << "'" << c.text << "'";
        Tokens reversed(c.forwards.rbegin(), c.forwards.rend());
        EXPECT_EQ(reversed, Backwards(c.text, ',')) << "'" << c.text << "' backwards";
    }
}

TEST(CharStringTokenizer, EmptySourceEndsAtOnce)
{
    CCharString source;
    CCharStringTokenizer tokenizer(source, ',');
    EXPECT_FALSE(tokenizer.IsEnd());
    tokenizer.First();
    EXPECT_TRUE(tokenizer.IsEnd());
    tokenizer.Last();
    EXPECT_TRUE(tokenizer.IsEnd());
    // Reading at the end yields an empty string.
    EXPECT_STREQ("", tokenizer.GetToken().GetString());
}

TEST(CharStringTokenizer, LastThenPrevious)
{
    CCharString source("a,b");
    CCharStringTokenizer tokenizer(source, ',');
    tokenizer.Last();
    EXPECT_STREQ("b", tokenizer.GetToken().GetString());
    tokenizer.Previous();
    EXPECT_STREQ("a", tokenizer.GetToken().GetString());
    EXPECT_FALSE(tokenizer.IsEnd());
    // Stepping back from the first token runs off the front, which IsEnd reports just like running
    // off the back.
    tokenizer.Previous();
    EXPECT_TRUE(tokenizer.IsEnd());
}

TEST(CharStringTokenizer, ChangesDirectionAtAnyToken)
{
    CCharString source("a,b,c");
    CCharStringTokenizer tokenizer(source, ',');
    tokenizer.First();
    tokenizer.Next();
    EXPECT_STREQ("b", tokenizer.GetToken().GetString());
    // Turning round neither repeats nor skips a token: Previous from "b" gives "a", and Next then
    // gives "b" again.
    tokenizer.Previous();
    EXPECT_STREQ("a", tokenizer.GetToken().GetString());
    tokenizer.Next();
    EXPECT_STREQ("b", tokenizer.GetToken().GetString());
    tokenizer.Next();
    EXPECT_STREQ("c", tokenizer.GetToken().GetString());
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.IsEnd());

    tokenizer.Last();
    EXPECT_STREQ("c", tokenizer.GetToken().GetString());
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.IsEnd());

    tokenizer.First();
    EXPECT_STREQ("a", tokenizer.GetToken().GetString());
    tokenizer.Previous();
    EXPECT_TRUE(tokenizer.IsEnd());
}

TEST(CharStringTokenizer, PreviousAfterTheEndStaysInsideTheText)
{
    CCharString source("ab,cd");
    CCharStringTokenizer tokenizer(source, ',');
    tokenizer.First();
    tokenizer.Next();
    tokenizer.Next();
    ASSERT_TRUE(tokenizer.IsEnd());
    // From behind the last token, one step back lands on it again, with its length of 2 intact.
    tokenizer.Previous();
    EXPECT_STREQ("cd", tokenizer.GetToken().GetString());
    EXPECT_EQ(2, tokenizer.GetToken().GetLength());
}
