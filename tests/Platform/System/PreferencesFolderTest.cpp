/*
 * Checks how the preferences folder is chosen from two environment values, and how a scoped
 * override takes their place. The rule is tested first with plain arguments, then against the real
 * environment once the overrides are gone.
 */
#include "Platform/System/PreferencesFolder.h"

#include <gtest/gtest.h>

using namespace Platform::System;

TEST(PreferencesFolder, EnvironmentRule)
{
    struct Case
    {
        const char* xdg;
        const char* home;
        bool found;
        const char* folder;
    };
    // An absolute first value wins; an empty or relative one counts as missing, and "/.config" is
    // added to an absolute home. A trailing slash is dropped, so "/" gives "/.config". With
    // neither usable, the output stays as it was.
    const Case cases[] = {
        {"/x/config", "/home/me", true, "/x/config"},
        {"/x/config/", "/home/me", true, "/x/config"},
        {nullptr, "/home/me", true, "/home/me/.config"},
        {"", "/home/me/", true, "/home/me/.config"},
        {"relative/config", "/home/me", true, "/home/me/.config"},
        {nullptr, "/", true, "/.config"},
        {nullptr, nullptr, false, "untouched"},
        {"", "", false, "untouched"},
        {"rel", "also-rel", false, "untouched"},
    };
    for (const Case& c : cases)
    {
        std::string folder = "untouched";
        EXPECT_EQ(c.found, PreferencesFolderFromEnvironment(c.xdg, c.home, folder))
            << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
        EXPECT_EQ(c.folder, folder);
    }
}

TEST(PreferencesFolder, OverrideReplacesTheEnvironmentUntilCleared)
{
    std::string folder;
    {
        CScopedPreferencesFolder scope("/tmp/prefs-test/");
        ASSERT_TRUE(GetPreferencesFolder(folder));
        EXPECT_EQ("/tmp/prefs-test", folder);
    }
    {
        // A null override means that there is no folder, which differs from having no override.
        CScopedPreferencesFolder none(nullptr);
        folder = "untouched";
        EXPECT_FALSE(GetPreferencesFolder(folder));
        EXPECT_EQ("untouched", folder);
    }
    // Cleared: the environment answers again, with the same rule as above.
    std::string expected;
    const bool fromEnvironment =
        PreferencesFolderFromEnvironment(getenv("XDG_CONFIG_HOME"), getenv("HOME"), expected);
    // Emptied so that both strings also match when the environment gives no folder.
    folder.clear();
    EXPECT_EQ(fromEnvironment, GetPreferencesFolder(folder));
    EXPECT_EQ(expected, folder);
}
