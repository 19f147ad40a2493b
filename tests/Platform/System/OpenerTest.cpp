#include "Platform/System/Opener.h"

#include <gtest/gtest.h>

using namespace Platform::System;

TEST(Opener, InjectedOpenerRecordsTheTextAsGiven)
{
    CRecordingOpener recorder;
    CScopedOpener scope(recorder);
    EXPECT_TRUE(OpenWithDefaultApplication("https://example.invalid/a b?c=1&d=$(x)"));
    EXPECT_TRUE(OpenWithDefaultApplication("/tmp/a file; rm -rf x"));
    recorder.SetAnswer(false);
    EXPECT_FALSE(OpenWithDefaultApplication("/tmp/failing"));
    ASSERT_EQ(3u, recorder.GetRequests().size());
    EXPECT_EQ("https://example.invalid/a b?c=1&d=$(x)", recorder.GetRequests()[0]);
    EXPECT_EQ("/tmp/a file; rm -rf x", recorder.GetRequests()[1]);
}

TEST(Opener, TextsThatCouldBeTakenForOptionsOrAreEmptyAreRefused)
{
    CRecordingOpener recorder;
    CScopedOpener scope(recorder);
    EXPECT_FALSE(OpenWithDefaultApplication(nullptr));
    EXPECT_FALSE(OpenWithDefaultApplication(""));
    EXPECT_FALSE(OpenWithDefaultApplication("-"));
    EXPECT_FALSE(OpenWithDefaultApplication("--help"));
    EXPECT_TRUE(recorder.GetRequests().empty());
    EXPECT_TRUE(IsOpenableText("a-b"));
}

TEST(Opener, DefaultOpenerPassesTheTextAsOneArgument)
{
    const std::vector<std::string> arguments = GetOpenerArguments("/a b/c d.txt");
    ASSERT_EQ(2u, arguments.size());
    EXPECT_EQ("xdg-open", arguments[0]);
    EXPECT_EQ("/a b/c d.txt", arguments[1]);
}

TEST(Opener, ScopedOpenerPutsThePreviousOneBack)
{
    CRecordingOpener outer, inner;
    CScopedOpener outerScope(outer);
    {
        CScopedOpener innerScope(inner);
        OpenWithDefaultApplication("x");
    }
    OpenWithDefaultApplication("y");
    ASSERT_EQ(1u, inner.GetRequests().size());
    ASSERT_EQ(1u, outer.GetRequests().size());
    EXPECT_EQ("y", outer.GetRequests()[0]);
}
