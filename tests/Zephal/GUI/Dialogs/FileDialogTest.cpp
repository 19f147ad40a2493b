/*
 * Checks what the file dialogs hand to the native panel and what they give back to the caller. No
 * real panel opens: each run queues a scripted answer, shows the dialog, and reads the record the
 * Kit kept of that panel, with its folder, name, types and title. The tests cover the default
 * extension, the splitting of the initial path, the filters, and the choice between initial path,
 * fallback path and the panel's own memory.
 */
#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Zephal/GUI/Dialogs/FileDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal::GUI::Dialogs;

class FileDialogTest : public Kit::Testing::CKitTest
{
protected:
    // Shows the dialog with a scripted answer; the path chosen ("" when none).
    static bool Run(CFileDialog& dialog, bool ok, const std::string& typed, std::string& chosen)
    {
        Kit::SPanelScript script;
        script.OK = ok;
        script.Path = typed;
        // The answer has to be queued before Show, which returns only when the panel has been
        // answered.
        Kit::Scripts::AddPanelScript(script);
        // Starts as a non-null junk value, so that the check below proves Show itself sets the
        // path to null on cancel.
        char* path = reinterpret_cast<char*>(1);
        const bool confirmed = dialog.Show(nullptr, path);
        chosen = path ? path : "";
        if (!confirmed)
        {
            EXPECT_EQ(nullptr, path);
        }
        // The caller owns the path, an array from new[]; after a cancel this deletes null, which
        // does nothing.
        delete[] path;
        return confirmed;
    }

    // Describes the panel shown last, so a dialog must have been run before.
    static const Kit::SPanelRecord& LastRecord() { return Kit::Scripts::GetPanelRecords().back(); }
};

TEST_F(FileDialogTest, DefaultExtensionIsAddedWhenTheFileNameHasNoDot)
{
    struct SCase
    {
        const char* chosen;
        const char* expected;
    } cases[] = {
        {"/Users/a/Presets/mine", "/Users/a/Presets/mine.preset"},
        {"/Users/a/Presets/mine.xml", "/Users/a/Presets/mine.xml"},
        // A dot in a folder name is no extension of the file.
        {"/Users/a.b/Presets/mine", "/Users/a.b/Presets/mine.preset"},
        {"mine", "mine.preset"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        for (int save = 0; save < 2; ++save)
        {
            // The two dialog classes are different pointer types, so one branch is cast to the
            // common base to give the conditional a single type.
            std::unique_ptr<CFileDialog> dialog(
                save ? static_cast<CFileDialog*>(new CFileSaveDialog) : new CFileOpenDialog);
            dialog->SetDefaultExtension("preset");
            std::string chosen;
            ASSERT_TRUE(Run(*dialog, true, c.chosen, chosen));
            EXPECT_EQ(c.expected, chosen);
            EXPECT_TRUE(LastRecord().TreatsFilePackagesAsDirectories);
            // The record tells a save panel from an open panel, which proves that each pass used
            // the intended kind.
            EXPECT_EQ(save == 1, LastRecord().Save);
        }
    }
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

TEST_F(FileDialogTest, InitialPathIsNormalisedAndSplitIntoFolderAndName)
{
    // In every row the folder keeps its trailing slash, and folder plus name gives the stored
    // path, as in "a/b/" + "c.xml" = "a/b/c.xml". Backslashes turn into slashes and runs of
    // separators shrink to one, so the raw text a\b\\c.xml ends up as a/b/c.xml.
    struct SCase
    {
        const char* initial;
        const char* folder;
        const char* name;
        const char* stored;
    } cases[] = {
        {"/Users/a/Skins/default.xml", "/Users/a/Skins/", "default.xml",
         "/Users/a/Skins/default.xml"},
        {"default.xml", "", "default.xml", "default.xml"},
        {R"(a\b\\c.xml)", "a/b/", "c.xml", "a/b/c.xml"},
        {"//Users//a///x.xml", "/Users/a/", "x.xml", "/Users/a/x.xml"},
        {nullptr, "", "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.initial ? c.initial : "null");
        CFileOpenDialog dialog;
        // Set first so that each case has to replace an earlier path; the null row shows that null
        // clears it.
        dialog.SetInitialPath("/somewhere/else.xml");
        dialog.SetInitialPath(c.initial);
        EXPECT_STREQ(c.stored, dialog.GetInitialPath());
        std::string chosen;
        // The answer does not matter here: a cancelled panel leaves a record too.
        Run(dialog, false, "", chosen);
        EXPECT_EQ(c.folder, LastRecord().Folder);
        EXPECT_EQ(c.name, LastRecord().Name);
    }
}

TEST_F(FileDialogTest, FiltersBecomeTheAllowedTypesAndCancelGivesNoPath)
{
    CFileOpenDialog open;
    open.SetTitle("Choose skin for current preset");
    open.AddFilter("Skin Files (*.xml)", "xml");
    // A filter without an extension adds no type, so three filters give two types below.
    open.AddFilter("nothing", nullptr);
    open.AddFilter("Presets Files (*.preset)", "preset");
    std::string chosen;
    ASSERT_TRUE(Run(open, true, "/Users/a/Presets/p.preset", chosen));
    EXPECT_EQ("/Users/a/Presets/p.preset", chosen);
    EXPECT_EQ((std::vector<std::string>{"xml", "preset"}), LastRecord().Types);
    EXPECT_EQ("Choose skin for current preset", LastRecord().Title);

    // A save dialog with a filter: the panel adds the extension to a typed name.
    CFileSaveDialog save;
    save.SetTitle("Save Preset As");
    save.AddFilter("Presets Files (*.preset)", "preset");
    ASSERT_TRUE(Run(save, true, "mine", chosen));
    // No default extension is set, so the ".preset" added to "mine" comes from the filter alone.
    EXPECT_EQ("mine.preset", chosen);
    EXPECT_EQ((std::vector<std::string>{"preset"}), LastRecord().Types);

    // No filter: any type; a null title clears it.
    CFileSaveDialog any;
    any.SetTitle(nullptr);
    EXPECT_FALSE(Run(any, false, "", chosen));
    EXPECT_TRUE(LastRecord().Types.empty());
    EXPECT_EQ("", LastRecord().Title);
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

} // namespace

namespace
{

// A fallback path is where a panel starts until a file of its types was chosen in a panel;
// then the panel starts where that one lay. An initial path wins over both.
TEST_F(FileDialogTest, AFallbackPathYieldsToTheFolderWhereAFileOfItsKindWasChosen)
{
    // The folder memory goes by file type, so this test uses a type of its own that the tests
    // above do not touch.
    const std::vector<std::string> kind{"fallback-kind"};
    const std::string chosenFolder = ::testing::TempDir();
    // Drops one trailing slash so that adding "/mine.fallback-kind" does not double it: "/tmp/"
    // becomes "/tmp". A lone "/" is kept.
    const std::string folder = chosenFolder.size() > 1 && chosenFolder.back() == '/'
                                   ? chosenFolder.substr(0, chosenFolder.size() - 1)
                                   : chosenFolder;
    // Shows and cancels a dialog, then returns the panel's start as "folder|name".
    auto show = [](const char* initial, const char* fallback)
    {
        CFileOpenDialog dialog;
        dialog.AddFilter("Kind", "fallback-kind");
        dialog.SetInitialPath(initial);
        dialog.SetFallbackPath(fallback);
        std::string chosen;
        Run(dialog, false, "", chosen);
        return LastRecord().Folder + "|" + LastRecord().Name;
    };
    EXPECT_EQ("/Users/a/Skins/|default.xml", show(nullptr, "/Users/a/Skins/default.xml"))
        << "nothing of the kind chosen yet";
    // Stands for a choice made in an earlier panel, without showing one.
    Kit::FilePanel::RememberFolderOf(folder + "/mine.fallback-kind", kind);
    // Both parts are empty: the dialog passes on no start of its own once a folder is remembered
    // for the type.
    EXPECT_EQ("|", show(nullptr, "/Users/a/Skins/default.xml")) << "the panel's own memory";
    EXPECT_EQ("/Users/b/|x.fallback-kind", show("/Users/b/x.fallback-kind", "/Users/a/Skins/d.xml"))
        << "an initial path wins";
    // Another kind keeps its fallback.
    CFileOpenDialog other;
    other.AddFilter("Other", "other-kind");
    other.SetFallbackPath("/Users/a/Other/o.other-kind");
    std::string chosen;
    Run(other, false, "", chosen);
    EXPECT_EQ("/Users/a/Other/", LastRecord().Folder);
}

} // namespace
