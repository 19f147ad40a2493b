/*
 * Checks the paths a plug-in derives from its own module's path and the settings file it places
 * below the user's preferences folder. The paths object is given module names that need not exist,
 * since the data paths are worked out from the text alone. The settings file depends on a second
 * input, the preferences folder, which a scoped object replaces for the length of a test. Asking
 * for that file also leaves its folders on disk, so those tests work inside a temporary folder.
 */
#include "Zephal/Audio/Plugin/AudioPluginDllFilePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "PluginCoreTestSupport.h"
#include "Platform/System/PreferencesFolder.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

namespace
{
// False for a missing path as well as for a plain file: when stat fails, the && stops before info,
// which is then unset, is read.
bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

TEST(AudioPluginDllFilePathsTest, DataFolderBesideTheModule)
{
    // Declared before the paths object, so the override is in force when that is made and is
    // lifted after it is gone.
    Platform::System::CScopedPreferencesFolder noPreferences(nullptr);
    struct
    {
        const char* module;
        const char* folder;
    } const cases[] = {
        {"/A/B/Analyzer.so", "/A/B/Analyzer data"},
        {"/A/B/Analyzer", "/A/B/Analyzer data"},
        {"/A/B/My.Analyzer.so", "/A/B/My.Analyzer data"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        char* folder = nullptr;
        GetDataFolderPathOf(c.module, folder);
        // An empty module path still gives an allocated empty string, not null. The array belongs
        // to the caller, hence the delete[] below.
        ASSERT_NE(nullptr, folder);
        EXPECT_STREQ(c.folder, folder) << c.module;
        delete[] folder;
    }

    CAudioPluginDllFilePaths paths("/A/B/Analyzer.so");
    EXPECT_STREQ("/A/B/Analyzer data/Model/model.model", paths.GetModelFile());
    EXPECT_STREQ("/A/B/Analyzer data/Model/shared.model", paths.GetSharedModelFile());
    EXPECT_STREQ("/A/B/Analyzer data/manual.pdf", paths.GetManualFile());
    EXPECT_STREQ("/A/B/Analyzer data/Skins/default.xml", paths.GetDefaultSkinFile());
    EXPECT_STREQ("/A/B/Analyzer data/Presets/factory.presets", paths.GetFactoryPresetsFile());
    EXPECT_STREQ("/A/B/Analyzer data/Legal", paths.GetLegalFolder());
    // No preferences folder: no settings file at all, never one relative to the current folder.
    EXPECT_STREQ("", paths.GetGlobalSettingsFile());
}

TEST(AudioPluginDllFilePathsTest, GlobalSettingsUnderTheVendorFolder)
{
    const Testing::CTempFolder temp;
    const std::string& base = temp.GetPath();
    ASSERT_FALSE(base.empty());
    const std::string preferences = base + "/Preferences";
    // The test makes just the temporary base; "Preferences" itself is not there yet.
    Platform::System::CScopedPreferencesFolder scoped(preferences.c_str());

    CAudioPluginDllFilePaths paths("/A/B/Analyzer.so");
    EXPECT_EQ(preferences + "/Velmora Audio/Analyzer/global.pref",
              std::string(paths.GetGlobalSettingsFile()));
    EXPECT_TRUE(IsFolder(preferences + "/Velmora Audio"));
    EXPECT_TRUE(IsFolder(preferences + "/Velmora Audio/Analyzer"));

    // The module holding this code has paths too.
    CAudioPluginDllFilePaths own;
    // Where the test binary lies is not known here, so these check just that the paths are not
    // empty.
    EXPECT_NE('\0', own.GetModelFile()[0]);
    EXPECT_NE('\0', own.GetGlobalSettingsFile()[0]);
}

// A preferences folder several levels deep that is not there yet is made whole, as mkdir -p
// makes it, each level with owner-only access.
TEST(AudioPluginDllFilePathsTest, APreferencesFolderSeveralLevelsDeepIsMade)
{
    const Testing::CTempFolder temp;
    const std::string& base = temp.GetPath();
    ASSERT_FALSE(base.empty());
    const std::string preferences = base + "/x/y/z";
    Platform::System::CScopedPreferencesFolder scoped(preferences.c_str());

    CAudioPluginDllFilePaths paths("/A/B/Analyzer.so");
    EXPECT_EQ(preferences + "/Velmora Audio/Analyzer/global.pref",
              std::string(paths.GetGlobalSettingsFile()));
    // Outermost level first, so a failing ASSERT names the highest folder that is missing.
    for (const std::string& made :
         {base + "/x", base + "/x/y", preferences, preferences + "/Velmora Audio",
          preferences + "/Velmora Audio/Analyzer"})
    {
        struct stat info;
        ASSERT_EQ(0, stat(made.c_str(), &info)) << made;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
        // The mask drops the file type bits that st_mode also carries; 0700 is read, write and
        // search for the owner and nothing for others.
        EXPECT_EQ(0700u, info.st_mode & 0777u) << made;
    }
}

TEST(AudioPluginDllFilePathsTest, BaseGettersAreEmpty)
{
    CAudioPluginFilePathsBase paths;
    const IAudioPluginDataPath& data = paths;
    for (const char* path : {data.GetModelFile(), data.GetSharedModelFile(), data.GetManualFile(),
                             data.GetGlobalSettingsFile(), data.GetDefaultSkinFile(),
                             data.GetFactoryPresetsFile(), data.GetLegalFolder()})
    {
        // Without a path a getter answers an empty string, not null, so callers can use it as a C
        // string unchecked.
        ASSERT_NE(nullptr, path);
        EXPECT_STREQ("", path);
    }
}
