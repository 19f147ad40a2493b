/*
 * Checks an in-memory log that appends entries of type, text and level in order and counts or
 * removes them by type, and a function that writes integers as plain decimal text. Entries lie in
 * one contiguous range, read by pointers or a range-for loop.
 */
#include "Zephal/CoreUtilities/MemMessageLog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

using Zephal::Core::CCharString;
using Zephal::Core::IMessageLog;
using Zephal::CoreUtilities::CMemMessageLog;
using Zephal::CoreUtilities::IntToString;

TEST(MemMessageLog, KeepsEveryLevelByDefault)
{
    CMemMessageLog log;
    // The default limit is the largest uint32_t, and a message at exactly that level, 4294967295,
    // is still kept.
    EXPECT_EQ(UINT32_MAX, log.GetLevelLimit());
    log.AddMessage(0, "low", 0);
    log.AddMessage(2, "high", 4294967295u);
    EXPECT_EQ(2, log.GetMessagesCount());
    // The argument is the type, not the level: "high" is the one message of type 2.
    EXPECT_EQ(1, log.GetMessagesCount(2));
}

TEST(MemMessageLog, CountsAndRemovesByType)
{
    CMemMessageLog log;
    IMessageLog& asInterface = log;
    asInterface.AddMessage(0, "a", 0);
    asInterface.AddMessage(1, "b", 0);
    asInterface.AddMessage(0, "c", 0);
    EXPECT_EQ(3, log.GetMessagesCount());
    EXPECT_EQ(2, log.GetMessagesCount(0));
    EXPECT_EQ(1, log.GetMessagesCount(1));

    asInterface.RemoveMessages(0);
    ASSERT_EQ(1, log.GetMessagesCount());
    EXPECT_EQ(1, log.GetFirstEntry()->type);
    EXPECT_STREQ("b", log.GetFirstEntry()->text.GetString());
    // Removing a type that no entry has leaves the log as it was.
    asInterface.RemoveMessages(7);
    EXPECT_EQ(1, log.GetMessagesCount());
}

TEST(MemMessageLog, KeepsOrderAndCopiesTexts)
{
    CMemMessageLog log;
    std::string text = "first";
    log.AddMessage(2, text.c_str(), 3);
    // The log still shows "first" afterwards because it copied the text during the call.
    text = "changed";
    // A null text is stored as an empty one.
    log.AddMessage(1, nullptr, 0);
    log.AddMessage(0, "third", 1);

    const char* expected[] = {"first", "", "third"};
    int i = 0;
    for (const CMemMessageLog::CEntry& entry : log)
        EXPECT_STREQ(expected[i++], entry.text.GetString());
    EXPECT_EQ(3, i);
    EXPECT_EQ(3u, log.GetFirstEntry()->level);
    EXPECT_EQ(3, log.GetEndEntry() - log.GetFirstEntry());
}

TEST(MemMessageLog, Clear)
{
    CMemMessageLog log;
    log.Clear();
    EXPECT_EQ(0, log.GetMessagesCount());
    EXPECT_EQ(0, log.GetMessagesCount(0));
    log.AddMessage(0, "x", 0);
    log.Clear();
    EXPECT_EQ(0, log.GetMessagesCount());
    EXPECT_EQ(log.GetFirstEntry(), log.GetEndEntry());
}

TEST(IntToString, DecimalTextInTheCLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the library returned.
    std::string saved = previous != nullptr ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // thousands grouping, when installed

    struct Case
    {
        int32_t value;
        const char* text;
    };
    // The smallest value is written as a subtraction because the literal 2147483648 does not fit
    // in an int.
    const Case cases[] = {
        {0, "0"},
        {-2147483647 - 1, "-2147483648"},
        {2147483647, "2147483647"},
        {1000000, "1000000"},
        {-7, "-7"},
    };
    // Starts with text in it to show that a call replaces the old content instead of appending.
    CCharString out("previous text");
    for (const Case& c : cases)
    {
        IntToString(c.value, out);
        EXPECT_STREQ(c.text, out.GetString());
    }
    std::setlocale(LC_ALL, saved.c_str());
}
