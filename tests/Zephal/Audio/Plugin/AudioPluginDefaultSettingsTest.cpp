/*
 * Tests how the default settings are filled, saved, read back and protected against files that
 * cannot be used. The fixture points a settings object at a global.pref in a temp folder; tests
 * change it through the setters or by writing the file, call Load or Save, and then check the
 * getters, the files on disk and the notices. A notice is handed out by its Take method and is
 * gone afterwards, so the order of the calls matters. The lists are sized by the caller before a
 * Copy method fills them.
 */
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/System/PreferencesFolder.h"
#include "PluginCoreTestSupport.h"
#include "Support/FifoUnblocker.h"
#include "Support/FileSystemUser.h"
#include "Support/FunctionCommand.h"
#include "Zephal/Audio/Plugin/AudioPluginConfig.h"
#include "Zephal/Serialization/MemDataObject.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::Testing::ElementsAtDepth;
using Zephal::Testing::Repeated;

namespace
{

typedef CAudioPluginDefaultSettings::CParamInfos CInfos;

// count real parameters; parameter i ranges over -i .. i + 1.
void FillInfos(CInfos& infos, int count)
{
    infos.GetItems().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        // Each parameter gets a range of its own, 3 for example -3 to 4, so a mapping that took
        // its range from the wrong parameter shows up.
        infos.GetItems()[i].SetMin(-1.0f * i);
        infos.GetItems()[i].SetMax(i + 1.0f);
    }
}

// Paths with a settings file and a skin of our own.
class CTestPaths : public CAudioPluginFilePathsBase
{
public:
    CTestPaths(const std::string& settingsFile, const std::string& skinFile)
    {
        m_GlobalSettingsFile = settingsFile.c_str();
        m_DefaultSkinFile = skinFile.c_str();
    }
};

// Gives each test an own temp folder and settings with 21 inputs and 9 outputs. TearDown drops the
// settings before the paths and the folder they were built from go away.
class AudioPluginDefaultSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty path the files below would land in the root of the file system, so the
        // set-up stops here.
        ASSERT_FALSE(m_Temp.GetPath().empty());
        m_Folder = m_Temp.GetPath();
        m_DataFolder = m_Folder + "/Analyzer data";
        m_Paths.reset(
            new CTestPaths(m_Folder + "/global.pref", m_DataFolder + "/Skins/default.xml"));
        m_Settings.reset(new CAudioPluginDefaultSettings(*m_Paths, m_DataFolder.c_str()));
        FillInfos(m_Inputs, 21);
        FillInfos(m_Outputs, 9);
        m_Settings->SetParamInfos(m_Inputs, m_Outputs);
    }
    void TearDown() override { m_Settings.reset(); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // Load that follows. Writing a std::string keeps zero bytes inside it.
    void WriteFile(const std::string& text) { std::ofstream(m_Folder + "/global.pref") << text; }

    Testing::CTempFolder m_Temp;
    std::string m_Folder;
    std::string m_DataFolder;
    std::unique_ptr<CTestPaths> m_Paths;
    std::unique_ptr<CAudioPluginDefaultSettings> m_Settings;
    CInfos m_Inputs;
    CInfos m_Outputs;
};

} // namespace

TEST_F(AudioPluginDefaultSettingsTest, DefaultMappings)
{
    CMIDICCSettings inputs;
    inputs.GetItems().SetSize(21, true);
    m_Settings->CopyInputCCSettingsTo(inputs);
    for (int i = 0; i < 21; ++i)
    {
        // With 21 inputs the channel stays 0; the test with 130 inputs expects the first one on
        // channel 1.
        EXPECT_EQ(0, inputs.Get(i)->GetChannel());
        EXPECT_EQ(i, inputs.Get(i)->GetNumber());
        EXPECT_FALSE(inputs.Get(i)->IsEnabled());
        EXPECT_EQ(-1.0f * i, inputs.Get(i)->GetMin());
        EXPECT_EQ(i + 1.0f, inputs.Get(i)->GetMax());
    }
    CMIDICCSettings outputs;
    outputs.GetItems().SetSize(9, true);
    m_Settings->CopyOutputCCSettingsTo(outputs);
    for (int i = 0; i < 9; ++i)
    {
        // Outputs are numbered from 1, one ahead of the inputs: output 0 gets number 1 and output
        // 8 gets number 9.
        EXPECT_EQ(1, outputs.Get(i)->GetChannel());
        EXPECT_EQ(i + 1, outputs.Get(i)->GetNumber());
        EXPECT_FALSE(outputs.Get(i)->IsEnabled());
    }
    CAutomationSettings automation;
    automation.GetItems().SetSize(9, true);
    m_Settings->CopyAutomationSettingsTo(automation);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(automation.Get(i)->IsEnabled());
    EXPECT_STREQ("{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}", m_Settings->GetClassId());
}

TEST_F(AudioPluginDefaultSettingsTest, ManyParametersSpreadOverChannels)
{
    CInfos inputs;
    FillInfos(inputs, 130);
    CInfos outputs;
    FillInfos(outputs, 300);
    m_Settings->SetParamInfos(inputs, outputs);

    CMIDICCSettings in;
    in.GetItems().SetSize(130, true);
    m_Settings->CopyInputCCSettingsTo(in);
    // Once the inputs no longer fit into 128 numbers, channel is i / 128 + 1 and number is i %
    // 128: input 127 is channel 1, number 127, input 128 is channel 2, number 0, and input 129 is
    // channel 2, number 1.
    EXPECT_EQ(1, in.Get(0)->GetChannel());
    EXPECT_EQ(0, in.Get(0)->GetNumber());
    EXPECT_EQ(1, in.Get(127)->GetChannel());
    EXPECT_EQ(127, in.Get(127)->GetNumber());
    EXPECT_EQ(2, in.Get(128)->GetChannel());
    EXPECT_EQ(0, in.Get(128)->GetNumber());
    EXPECT_EQ(2, in.Get(129)->GetChannel());
    EXPECT_EQ(1, in.Get(129)->GetNumber());

    CMIDICCSettings out;
    out.GetItems().SetSize(300, true);
    m_Settings->CopyOutputCCSettingsTo(out);
    // The outputs' start at number 1 moves the change of channel one item earlier: output 126 has
    // number 127, and output 127 counts as 128, which gives channel 2, number 0.
    EXPECT_EQ(1, out.Get(126)->GetChannel());
    EXPECT_EQ(127, out.Get(126)->GetNumber());
    EXPECT_EQ(2, out.Get(127)->GetChannel());
    EXPECT_EQ(0, out.Get(127)->GetNumber());
}

TEST_F(AudioPluginDefaultSettingsTest, RoundTripGivesTheSameSettings)
{
    CMIDICCSettings inputs;
    inputs.GetItems().SetSize(21, true);
    m_Settings->CopyInputCCSettingsTo(inputs);
    // The changed values differ from the defaults (item 3 would have channel 0, item 20 number
    // 20), so a reread that fell back to the defaults would fail. Changing the last items of both
    // lists also catches a list that is cut short.
    inputs.Get(3)->Enable(true);
    inputs.Get(3)->SetChannel(5);
    inputs.Get(3)->SetCurve(12);
    inputs.Get(20)->SetNumber(99);
    m_Settings->SetInputCCSettings(inputs);
    CMIDICCSettings outputs;
    outputs.GetItems().SetSize(9, true);
    m_Settings->CopyOutputCCSettingsTo(outputs);
    outputs.Get(8)->SetMax(42.5f);
    m_Settings->SetOutputCCSettings(outputs);
    CAutomationSettings automation;
    automation.GetItems().SetSize(9, true);
    for (int i = 0; i < 9; ++i)
        automation.Get(i)->Enable(i == 2);
    m_Settings->SetAutomationSettings(automation);
    // Differs from the default of 50, for the same reason.
    m_Settings->SetOutputRefreshRate(25.0);
    const std::string skin = m_DataFolder + "/Skins/dark.xml";
    m_Settings->SetSkinFile(skin.c_str());
    ASSERT_TRUE(m_Settings->Save());

    // A skin inside the data folder is stored relative to it.
    Serialization::CMemDataObject written;
    // Serializing to memory shows the stored form of the path, which GetSkinFile would hide by
    // making it absolute again.
    ASSERT_TRUE(m_Settings->Serialize(written));
    char* stored = nullptr;
    ASSERT_TRUE(written.ReadString("skinFile", stored));
    EXPECT_STREQ("Skins/dark.xml", stored);
    // ReadString allocates the text, and the caller frees it with delete[]; GetSkinFile and
    // GetFactorySkinFile are used the same way.
    delete[] stored;

    // A second object shares nothing with the first but the paths, so the changed values can come
    // only from the file. It is given the same parameter infos before it loads.
    CAudioPluginDefaultSettings reread(*m_Paths, m_DataFolder.c_str());
    reread.SetParamInfos(m_Inputs, m_Outputs);
    ASSERT_TRUE(reread.Load());
    CMIDICCSettings in2;
    in2.GetItems().SetSize(21, true);
    reread.CopyInputCCSettingsTo(in2);
    for (int i = 0; i < 21; ++i)
    {
        EXPECT_EQ(inputs.Get(i)->GetChannel(), in2.Get(i)->GetChannel()) << i;
        EXPECT_EQ(inputs.Get(i)->GetNumber(), in2.Get(i)->GetNumber()) << i;
        EXPECT_EQ(inputs.Get(i)->IsEnabled(), in2.Get(i)->IsEnabled()) << i;
        EXPECT_EQ(inputs.Get(i)->GetCurve(), in2.Get(i)->GetCurve()) << i;
        EXPECT_EQ(inputs.Get(i)->GetMin(), in2.Get(i)->GetMin()) << i;
        EXPECT_EQ(inputs.Get(i)->GetMax(), in2.Get(i)->GetMax()) << i;
    }
    CMIDICCSettings out2;
    out2.GetItems().SetSize(9, true);
    reread.CopyOutputCCSettingsTo(out2);
    EXPECT_EQ(42.5f, out2.Get(8)->GetMax());
    CAutomationSettings automation2;
    automation2.GetItems().SetSize(9, true);
    reread.CopyAutomationSettingsTo(automation2);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i == 2, automation2.Get(i)->IsEnabled()) << i;
    EXPECT_EQ(25.0, reread.GetOutputRefreshRate());
    char* skinFile = nullptr;
    reread.GetSkinFile(skinFile);
    // The relative path in the file is joined to the data folder again on reading.
    EXPECT_EQ(skin, std::string(skinFile));
    delete[] skinFile;
}

TEST_F(AudioPluginDefaultSettingsTest, SkinOutsideTheDataFolderStaysAbsolute)
{
    m_Settings->SetSkinFile("/elsewhere/skin.xml");
    Serialization::CMemDataObject written;
    ASSERT_TRUE(m_Settings->Serialize(written));
    char* stored = nullptr;
    ASSERT_TRUE(written.ReadString("skinFile", stored));
    EXPECT_STREQ("/elsewhere/skin.xml", stored);
    delete[] stored;
    // The stored form is read back into the same object, and a path with no part in common with
    // the data folder must come through unchanged.
    ASSERT_TRUE(m_Settings->DeSerialize(written));
    char* skin = nullptr;
    m_Settings->GetSkinFile(skin);
    EXPECT_STREQ("/elsewhere/skin.xml", skin);
    delete[] skin;
}

TEST_F(AudioPluginDefaultSettingsTest, VersionOneFileUsesDefaultsForNewerKeys)
{
    m_Settings->SetDefaultOutputRefreshRate(50.0);
    // The root element's name does not matter for loading. The file carries an enabled automation
    // item and a rate of 10, but its version is 1, so both keys are passed over.
    WriteFile("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Whatever><version>1</version><skinFile>Skins/old.xml</skinFile>"
              "<outputAutomationSettings><item0><version>1</version><enabled>true</enabled>"
              "</item0></outputAutomationSettings>"
              "<outputRefreshRate>10</outputRefreshRate></Whatever>\n");
    ASSERT_TRUE(m_Settings->Load());
    // The default of 50 wins over the 10 in the file.
    EXPECT_EQ(50.0, m_Settings->GetOutputRefreshRate());
    CAutomationSettings automation;
    automation.GetItems().SetSize(9, true);
    m_Settings->CopyAutomationSettingsTo(automation);
    EXPECT_FALSE(automation.Get(0)->IsEnabled());
    char* skin = nullptr;
    m_Settings->GetSkinFile(skin);
    // The skin path is taken from a version 1 file too, and a relative one is resolved against the
    // data folder.
    EXPECT_EQ(m_DataFolder + "/Skins/old.xml", std::string(skin));
    delete[] skin;
}

TEST_F(AudioPluginDefaultSettingsTest, BadRefreshRateKeepsTheDefault)
{
    // One bad value does not make the file unreadable: the load succeeds and just the rate falls
    // back to its default.
    WriteFile("<GlobalSettings><version>3</version><outputRefreshRate>-5</outputRefreshRate>"
              "</GlobalSettings>");
    ASSERT_TRUE(m_Settings->Load());
    EXPECT_EQ(50.0, m_Settings->GetOutputRefreshRate());
    // A file that does not parse leaves every default.
    m_Settings->SetOutputRefreshRate(30.0);
    // The rate was set to 30 just before, so finding 50 afterwards shows that a failed load resets
    // the settings instead of leaving them as they were.
    WriteFile("<GlobalSettings><version>");
    EXPECT_FALSE(m_Settings->Load());
    EXPECT_EQ(50.0, m_Settings->GetOutputRefreshRate());
}

// Settings files that crashed, hung or overflowed the XML reader: refused, every default kept.
TEST_F(AudioPluginDefaultSettingsTest, HostileFilesKeepEveryDefault)
{
    // The explicit length of 4 keeps the zero byte in the second text, which would otherwise end
    // before it. The last text has valid settings followed by a second root element: its rate of
    // 10 must not be taken over from a file that is refused.
    const std::string files[] = {
        "<a></<![CDATA[",
        std::string("<a>\0", 4),
        "<Preset>" + Repeated("<\x7f>", 100000),
        "<a q=\"" + Repeated("<a>", 100000),
        Repeated("<a><?xml version=\"></a>\"?>", 100000),
        "<GlobalSettings><version>3</version><outputRefreshRate>10</outputRefreshRate>"
        "</GlobalSettings><x/>",
    };
    for (const std::string& file : files)
    {
        // Set again for each file, so that the 50 below comes from this load and not from the one
        // before.
        m_Settings->SetOutputRefreshRate(30.0);
        WriteFile(file);
        // Some of these texts are hundreds of thousands of characters long, so the message shows
        // just the start.
        EXPECT_FALSE(m_Settings->Load()) << file.substr(0, 40);
        EXPECT_EQ(50.0, m_Settings->GetOutputRefreshRate()) << file.substr(0, 40);
    }
}

// One byte that is no UTF-8 makes the whole file unreadable: the settings reset, but the file
// is kept beside itself (a later unreadable file never overwrites an earlier one) and the
// notice is handed out once.
TEST_F(AudioPluginDefaultSettingsTest, AnUnreadableFileIsKeptAsideAndReportedOnce)
{
    // The byte e9 opens a longer UTF-8 sequence, but a space follows it. It stands in an XML
    // comment, so the encoding counts even where no setting is read.
    const std::string first = "<GlobalSettings><!-- caf\xe9 --><version>3</version>"
                              "<outputRefreshRate>10</outputRefreshRate></GlobalSettings>";
    // The byte ff cannot occur in UTF-8 at all.
    const std::string second = "<GlobalSettings>\xff</GlobalSettings>";
    auto read = [](const std::string& path)
    {
        // Read in binary so that the kept copy is compared byte for byte.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string pref = m_Folder + "/global.pref";
    Core::CCharString keptAs;
    // Before any load there is nothing to report.
    EXPECT_FALSE(m_Settings->TakeUnreadableFileNotice(keptAs));

    WriteFile(first);
    EXPECT_FALSE(m_Settings->Load());
    EXPECT_EQ(50.0, m_Settings->GetOutputRefreshRate());
    // The file was moved, not copied, which leaves the name free for the save below.
    EXPECT_FALSE(std::filesystem::exists(pref));
    EXPECT_EQ(first, read(pref + ".unreadable"));
    ASSERT_TRUE(m_Settings->TakeUnreadableFileNotice(keptAs));
    EXPECT_EQ(pref + ".unreadable", std::string(keptAs.GetString()));
    EXPECT_FALSE(m_Settings->TakeUnreadableFileNotice(keptAs));

    // Saving the defaults afterwards leaves the kept file alone.
    ASSERT_TRUE(m_Settings->Save());
    EXPECT_EQ(first, read(pref + ".unreadable"));
    ASSERT_TRUE(m_Settings->Load());
    // The saved defaults are a readable file, so loading them raises no new notice.
    EXPECT_FALSE(m_Settings->TakeUnreadableFileNotice(keptAs));

    WriteFile(second);
    EXPECT_FALSE(m_Settings->Load());
    EXPECT_EQ(first, read(pref + ".unreadable"));
    // The plain name is taken by other content, so the second file gets a number.
    EXPECT_EQ(second, read(pref + ".unreadable-2"));
    ASSERT_TRUE(m_Settings->TakeUnreadableFileNotice(keptAs));
    EXPECT_EQ(pref + ".unreadable-2", std::string(keptAs.GetString()));

    // A FIFO in its place is no settings file: refused at once, left where it is.
    ASSERT_EQ(0, ::mkfifo(pref.c_str(), 0600));
    // Opening a FIFO for reading waits for a writer, so a load that did so would hang the test.
    // The unblocker ends such a wait, and Stop then answers true. The FIFO could be made because
    // the load before had moved the second file away.
    Testing::CFifoUnblocker unblocker(pref);
    EXPECT_FALSE(m_Settings->Load());
    EXPECT_FALSE(unblocker.Stop()) << "the load blocked on the FIFO";
    EXPECT_FALSE(m_Settings->TakeUnreadableFileNotice(keptAs));
    EXPECT_TRUE(std::filesystem::exists(pref));
    EXPECT_FALSE(std::filesystem::exists(pref + ".unreadable-3"));
}

// "global.pref" as a dot-file manager makes it: a link into a folder of its own. The unreadable
// content is kept beside the file the link points to, the link stays a link, and the defaults
// saved afterwards go through it (also when it points nowhere yet).
TEST_F(AudioPluginDefaultSettingsTest, AnUnreadableFileBehindALinkIsKeptBesideItsTarget)
{
    const std::string content = "<GlobalSettings><!-- caf\xe9 --><version>3</version>"
                                "<outputRefreshRate>10</outputRefreshRate></GlobalSettings>";
    auto read = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string pref = m_Folder + "/global.pref";
    const std::string dots = m_Folder + "/dots";
    std::filesystem::create_directories(dots);
    std::ofstream(dots + "/global.pref", std::ios::binary) << content;
    // A relative link target is resolved from the folder the link lies in, so this leads to the
    // file in dots.
    std::filesystem::create_symlink("dots/global.pref", pref);

    EXPECT_FALSE(m_Settings->Load());
    Core::CCharString keptAs;
    bool keptAside = false;
    ASSERT_TRUE(m_Settings->TakeUnreadableFileNotice(keptAs, &keptAside));
    EXPECT_TRUE(keptAside);
    // The notice names the copy by its place in dots, not by the link's path.
    EXPECT_EQ(dots + "/global.pref.unreadable", std::string(keptAs.GetString()));
    EXPECT_EQ(content, read(dots + "/global.pref.unreadable"));
    EXPECT_TRUE(std::filesystem::is_symlink(pref));

    ASSERT_TRUE(m_Settings->Save());
    // Putting a new file in place of the link would cut the settings off from the folder they are
    // managed in.
    EXPECT_TRUE(std::filesystem::is_symlink(pref)) << "the save wrote through the link";
    EXPECT_EQ(content, read(dots + "/global.pref.unreadable"));
    EXPECT_TRUE(m_Settings->Load());
    EXPECT_EQ(50.0, m_Settings->GetOutputRefreshRate());
    // Nothing may be left beside the link itself, even after the save and the second load.
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/global.pref.unreadable"));

    // A link whose target is gone: the settings are saved where it points.
    std::filesystem::remove(dots + "/global.pref");
    ASSERT_TRUE(m_Settings->Save());
    EXPECT_TRUE(std::filesystem::is_symlink(pref));
    EXPECT_TRUE(std::filesystem::is_regular_file(dots + "/global.pref"));
}

// Content an earlier start kept aside is not kept again: behind a link the unreadable file
// stays until a save replaces it, so a start without a save (a host that never opens the
// editor) finds it again; and a user may put the kept copy back. Either way the notice names
// the copy already there, and no second one is made.
TEST_F(AudioPluginDefaultSettingsTest, TheSameUnreadableContentIsKeptAsideOnce)
{
    const std::string content = "<GlobalSettings><!-- caf\xe9 --></GlobalSettings>";
    const std::string pref = m_Folder + "/global.pref";
    const std::string dots = m_Folder + "/dots";
    std::filesystem::create_directories(dots);
    // Counts the names that begin with "global.pref.unreadable", numbered ones included; rfind
    // from position 0 can match at the very start only.
    auto kept = [](const std::string& folder)
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            count += entry.path().filename().string().rfind("global.pref.unreadable", 0) == 0;
        return count;
    };
    Core::CCharString keptAs;
    bool keptAside = false;

    // Behind a link, started twice without a save.
    std::ofstream(dots + "/global.pref", std::ios::binary) << content;
    std::filesystem::create_symlink("dots/global.pref", pref);
    for (int start = 0; start < 2; ++start)
    {
        // A fresh object for each pass plays the part of a new start: it knows nothing of the copy
        // made earlier and has to find it on disk.
        CAudioPluginDefaultSettings settings(*m_Paths, m_DataFolder.c_str());
        EXPECT_FALSE(settings.Load()) << start;
        ASSERT_TRUE(settings.TakeUnreadableFileNotice(keptAs, &keptAside)) << start;
        EXPECT_TRUE(keptAside) << start;
        EXPECT_EQ(dots + "/global.pref.unreadable", std::string(keptAs.GetString())) << start;
        // The second start must find the same bytes already kept and add no "-2".
        EXPECT_EQ(1, kept(dots)) << start;
    }

    // The kept copy put back in the file's place (no link): the same bytes are named again,
    // and the name is free for the defaults.
    std::filesystem::remove(pref);
    std::filesystem::copy_file(dots + "/global.pref.unreadable", m_Folder + "/g.unreadable");
    std::filesystem::rename(m_Folder + "/g.unreadable", m_Folder + "/global.pref.unreadable");
    // The remove above took away the link and not its target, so this writes a plain file with the
    // same bytes as the copy now lying beside it.
    std::ofstream(pref, std::ios::binary) << content;
    EXPECT_FALSE(m_Settings->Load());
    ASSERT_TRUE(m_Settings->TakeUnreadableFileNotice(keptAs, &keptAside));
    EXPECT_EQ(pref + ".unreadable", std::string(keptAs.GetString()));
    EXPECT_EQ(1, kept(m_Folder));
    // Its content is already kept, so the file goes away without a second copy being made.
    EXPECT_FALSE(std::filesystem::exists(pref));

    // Other content is still kept beside the first.
    std::ofstream(pref, std::ios::binary) << "<GlobalSettings>\xff</GlobalSettings>";
    EXPECT_FALSE(m_Settings->Load());
    ASSERT_TRUE(m_Settings->TakeUnreadableFileNotice(keptAs, &keptAside));
    EXPECT_EQ(pref + ".unreadable-2", std::string(keptAs.GetString()));
    // The same bytes are named again, but different ones get a copy of their own, so there are two
    // now.
    EXPECT_EQ(2, kept(m_Folder));
}

// Whatever mode the file it replaces had, the file the settings write is readable and
// writable by its user (the other bits stay); a new one takes the process's mode. A mode
// that shut the user out made every start find the file unreadable and keep it aside again.
TEST_F(AudioPluginDefaultSettingsTest, AFileTheSettingsWriteIsReadableAndWritableByItsUser)
{
    const std::string pref = m_Folder + "/global.pref";
    const std::string dots = m_Folder + "/dots";
    std::filesystem::create_directories(dots);
    auto mode = [](const std::string& path)
    {
        // Masking with 07777 drops the file type and leaves the permission bits. A failed stat
        // gives -1, which equals no mode. The call follows links, so the path of a link gives its
        // target's mode.
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
    };
    // A fixed mask makes the result independent of the user's setting: 0666 without 022 is 0644.
    // The old mask is put back at the end.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(m_Settings->Save());
    EXPECT_EQ(0644, mode(pref)) << "a new file";
    // The mode afterwards is the one before with 0600 added: 0200 becomes 0600, 0440 becomes 0640,
    // and 0604 has both bits already and stays.
    const struct
    {
        int before;
        int after;
    } kModes[] = {{0000, 0600}, {0200, 0600}, {0400, 0600}, {0440, 0640}, {0604, 0604}};
    for (const bool behindALink : {false, true})
    {
        const std::string real = behindALink ? dots + "/global.pref" : pref;
        if (behindALink)
        {
            // The first round left a plain file under this name, and a link cannot be made over
            // it.
            std::filesystem::remove(pref);
            std::ofstream(real) << "<GlobalSettings/>";
            std::filesystem::create_symlink("dots/global.pref", pref);
        }
        for (const auto& modes : kModes)
        {
            // The mode is printed in decimal, so 0440 appears as 288.
            SCOPED_TRACE(std::string(behindALink ? "behind a link, " : "") + "mode " +
                         std::to_string(modes.before));
            ASSERT_EQ(0, ::chmod(real.c_str(), static_cast<mode_t>(modes.before)));
            ASSERT_TRUE(m_Settings->Save());
            EXPECT_EQ(modes.after, mode(real));
            // Replacing the file must not change what the name is: a link stays a link, and a
            // plain file stays plain.
            EXPECT_EQ(behindALink, std::filesystem::is_symlink(pref));
        }
    }
    ::umask(mask);
}

// A save that cannot write the file (its folder cannot be written, a link loop, a folder in
// its place) answers false and leaves one notice naming the file for the session; later
// failures leave none.
TEST_F(AudioPluginDefaultSettingsTest, AFailedSaveIsNoticedOnceNamingTheFile)
{
    const std::string pref = m_Folder + "/global.pref";
    enum EFault
    {
        kFolderNotWritable,
        kLinkLoop,
        kFolder
    };
    // A process such as root's is not held back by permission bits; for it the folder would stay
    // writable and the save would succeed, so that case is skipped.
    const bool permissionsBind = Testing::CFileSystemUser().Binds();
    for (const EFault fault : {kFolderNotWritable, kLinkLoop, kFolder})
    {
        SCOPED_TRACE(fault == kFolderNotWritable ? "folder not writable"
                     : fault == kLinkLoop        ? "link loop"
                                                 : "a folder in its place");
        if (fault == kFolderNotWritable && !permissionsBind)
        {
            std::printf("[ SKIPPED  ] folder not writable: file permissions cannot bind this "
                        "process\n");
            continue;
        }
        // Clears away what the case before left under the name, be it a link or a folder.
        std::filesystem::remove_all(pref);
        Testing::CFileSystemUser::GiveToNobody(m_Folder);
        if (fault == kLinkLoop)
        {
            // The two links point to each other, global.pref to loop.pref and back, so no file is
            // ever reached.
            std::filesystem::create_symlink("loop.pref", pref);
            std::filesystem::create_symlink("global.pref", m_Folder + "/loop.pref");
        }
        if (fault == kFolder)
            std::filesystem::create_directories(pref);
        // The notice is given once per settings object, so each fault needs a new one.
        CAudioPluginDefaultSettings settings(*m_Paths, m_DataFolder.c_str());
        Core::CCharString file;
        {
            if (fault == kFolderNotWritable)
            {
                // 0555 leaves the folder readable but takes away the right to create files in it.
                // It is set before the user object below is made.
                ASSERT_EQ(0, ::chmod(m_Folder.c_str(), 0555));
            }
            // Lives to the end of the inner block, so the mode is restored and the links are
            // removed after it is gone.
            Testing::CFileSystemUser nobody;
            EXPECT_FALSE(settings.Load());
            EXPECT_FALSE(settings.Save());
            ASSERT_TRUE(settings.TakeSaveFailureNotice(file));
            EXPECT_EQ(pref, std::string(file.GetString()));
            EXPECT_FALSE(settings.TakeSaveFailureNotice(file));
            EXPECT_FALSE(settings.Save());
            EXPECT_FALSE(settings.TakeSaveFailureNotice(file)) << "told once a session";
        }
        ::chmod(m_Folder.c_str(), 0700);
        // The folder's mode was restored first, since removing an entry needs write permission
        // there. In the cases without a loop there is no such file, and remove then just answers
        // false.
        std::filesystem::remove(m_Folder + "/loop.pref");
    }
    // A save that writes leaves none.
    Core::CCharString file;
    std::filesystem::remove_all(pref);
    ASSERT_TRUE(m_Settings->Save());
    EXPECT_FALSE(m_Settings->TakeSaveFailureNotice(file));
}

TEST_F(AudioPluginDefaultSettingsTest, EventsFireOnlyFromTheirSetters)
{
    int rate = 0;
    int input = 0;
    int skin = 0;
    Testing::CFunctionCommand onRate([&rate] { ++rate; });
    Testing::CFunctionCommand onInput([&input] { ++input; });
    Testing::CFunctionCommand onSkin([&skin] { ++skin; });
    m_Settings->GetOutputRefreshRateChangedEvent().AddListener(onRate);
    m_Settings->GetInputCCSettingsChangedEvent().AddListener(onInput);
    m_Settings->GetSkinFileChangedEvent().AddListener(onSkin);

    // Setting the value already held is no change and fires nothing.
    m_Settings->SetOutputRefreshRate(m_Settings->GetOutputRefreshRate());
    EXPECT_EQ(0, rate);
    m_Settings->SetOutputRefreshRate(20.0);
    EXPECT_EQ(1, rate);
    // NaN and zero are refused without an event, and the 20 stays. NaN is unequal to every number,
    // so a test for a changed value would not stop it.
    m_Settings->SetOutputRefreshRate(std::nan(""));
    m_Settings->SetOutputRefreshRate(0.0);
    EXPECT_EQ(1, rate);
    EXPECT_EQ(20.0, m_Settings->GetOutputRefreshRate());
    m_Settings->SetSkinFile("/x.xml");
    // Unlike the rate's setter, setting the skin file is expected to fire no event here.
    EXPECT_EQ(0, skin);

    // A listener that copies the list again takes the same lock on the same thread.
    CMIDICCSettings copy;
    copy.GetItems().SetSize(21, true);
    Testing::CFunctionCommand copier([this, &copy] { m_Settings->CopyInputCCSettingsTo(copy); });
    m_Settings->GetInputCCSettingsChangedEvent().AddListener(copier);
    CMIDICCSettings source;
    source.GetItems().SetSize(1, true);
    source.Get(0)->SetNumber(77);
    m_Settings->SetInputCCSettings(source);
    EXPECT_EQ(1, input);
    // The copier ran during the event, so 77 in its list shows that the new values were stored
    // before the listeners were called.
    EXPECT_EQ(77, copy.Get(0)->GetNumber());
    // Loading fires nothing.
    m_Settings->Load();
    // No global.pref was written in this test, so this covers a load that finds no file.
    EXPECT_EQ(1, input);
    EXPECT_EQ(1, rate);

    // The listeners are locals of this test, while the settings live until TearDown, so they are
    // taken off before they are destroyed.
    m_Settings->GetInputCCSettingsChangedEvent().RemoveListener(&copier);
    m_Settings->GetOutputRefreshRateChangedEvent().RemoveListener(&onRate);
    m_Settings->GetInputCCSettingsChangedEvent().RemoveListener(&onInput);
    m_Settings->GetSkinFileChangedEvent().RemoveListener(&onSkin);
}

TEST(AudioPluginDefaultSettingsNoPreferencesTest, NothingIsReadOrWritten)
{
    // While this object lives there is no preferences folder, and the path of the global settings
    // file comes out empty.
    Platform::System::CScopedPreferencesFolder none(nullptr);
    CAudioPluginConfig config(std::string("/A/B/Analyzer.so").c_str(), "/A/B/Analyzer data");
    EXPECT_STREQ("", config.GetFilePaths().GetGlobalSettingsFile());
    CInfos inputs;
    FillInfos(inputs, 3);
    CInfos outputs;
    FillInfos(outputs, 1);
    config.Initialize(inputs, outputs);
    EXPECT_TRUE(config.IsInitialized());
    CAudioPluginDefaultSettings& settings = config.GetDefaultSettings();
    // Without a path both calls answer false, yet the settings stay usable in memory.
    EXPECT_FALSE(settings.Save());
    EXPECT_FALSE(settings.Load());
    char* skin = nullptr;
    settings.GetFactorySkinFile(skin);
    // The factory skin depends on the data folder alone, so it is known without preferences.
    EXPECT_STREQ("/A/B/Analyzer data/Skins/default.xml", skin);
    delete[] skin;
    // An empty folder must not turn into a relative path that puts the file into the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists("global.pref"));
    // A second Initialize changes nothing.
    CInfos more;
    FillInfos(more, 10);
    config.Initialize(more, more);
    CMIDICCSettings in;
    in.GetItems().SetSize(10, true);
    settings.CopyInputCCSettingsTo(in);
    // Had the second call with 10 infos counted, input 5 would have number 5. It keeps 0, while
    // input 2, one of the first three, has its default mapping.
    EXPECT_EQ(0, in.Get(5)->GetNumber());
    EXPECT_EQ(2, in.Get(2)->GetNumber());
}

TEST_F(AudioPluginDefaultSettingsTest, FileLayoutKeysInOrder)
{
    ASSERT_TRUE(m_Settings->Save());
    std::ifstream file(m_Folder + "/global.pref");
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ((std::vector<std::string>{"GlobalSettings"}), ElementsAtDepth(xml, 0));
    // The comparison covers the order as well as the names, so moving or adding a key in the file
    // fails here.
    EXPECT_EQ(
        (std::vector<std::string>{"version", "skinFile", "inputCCSettings", "outputCCSettings",
                                  "outputAutomationSettings", "outputRefreshRate"}),
        ElementsAtDepth(xml, 1));
    EXPECT_NE(std::string::npos, xml.find("<version>3</version>"));
    // The factory skin lies in the data folder: it is stored relative to it.
    EXPECT_NE(std::string::npos, xml.find("<skinFile>Skins/default.xml</skinFile>"));
    // Lists: "itemCount" first, then "item0" ... in order (21 inputs, 9 outputs).
    const std::vector<std::string> level2 = ElementsAtDepth(xml, 2);
    // Three lists with one count each make 1 + 21 + 1 + 9 + 1 + 9 = 42 elements. The second list
    // therefore starts at index 22 and ends at 22 + 1 + 8 = 31, and the third runs from 32 to 41.
    ASSERT_EQ(1u + 21u + 1u + 9u + 1u + 9u, level2.size());
    EXPECT_EQ("itemCount", level2[0]);
    EXPECT_EQ("item0", level2[1]);
    EXPECT_EQ("item20", level2[21]);
    EXPECT_EQ("itemCount", level2[22]);
    EXPECT_EQ("item8", level2[31]);
    EXPECT_EQ("itemCount", level2[32]);
    EXPECT_EQ("item8", level2[41]);
    EXPECT_NE(std::string::npos, xml.find("<itemCount>21</itemCount>"));
}
