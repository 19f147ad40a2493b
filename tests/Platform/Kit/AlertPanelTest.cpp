/*
 * Runs alerts, save panels and open panels against answers queued in the driver, and checks both
 * what the caller gets back and what the driver recorded. A test queues an answer first and then
 * runs the panel, which uses that answer up. With none queued the panel's modal loop lasts until a
 * modal script stops it or the watchdog aborts it. Strings and type lists live in a pool the
 * fixture keeps for the length of a test, while alerts and panels are released by the test itself.
 */
#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/NSString.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;

class AlertPanelTest : public CAppKitTest
{
protected:
    // The string belongs to m_Pool and lasts until TearDown, so callers pass it on without
    // releasing it.
    static CNSString* Text(const char* text)
    {
        CNSString* string = CNSString::NewWithUTF8String(text);
        Autorelease(string);
        return string;
    }
    static CNSArray* Types(std::initializer_list<const char*> types)
    {
        // The mutable class is asked for because the types are added one at a time.
        CNSArray* array = CNSArray::NewWithCapacity(CNSArray::GetNSMutableArrayClass(), 3);
        for (const char* type : types)
            array->AddObject(Text(type));
        Autorelease(array);
        return array;
    }
    void SetUp() override
    {
        CAppKitTest::SetUp();
        m_Pool = CNSAutoreleasePool::New();
    }
    void TearDown() override
    {
        // The pool goes before the base tear-down, the reverse of SetUp, so that its objects are
        // released while the Kit is still up.
        Release(m_Pool);
        CAppKitTest::TearDown();
    }
    CNSAutoreleasePool* m_Pool = nullptr;
};

TEST_F(AlertPanelTest, AScriptedAlertAnswersTheFirstButtonAndIsRecorded)
{
    CNSAlert* alert = CNSAlert::New();
    alert->SetInformativeText(Text("Line 12: unknown element"));
    alert->SetMessageText(Text("Skin Parsing Error"));
    alert->SetAlertStyle(kNSCriticalAlertStyle);
    m_Driver.ScriptAlert();
    EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
    ASSERT_EQ(1u, m_Driver.AlertRecords().size());
    const SAlertRecord& record = m_Driver.AlertRecords()[0];
    EXPECT_EQ(2, record.Style);
    EXPECT_EQ("Skin Parsing Error", record.MessageText);
    EXPECT_EQ("Line 12: unknown element", record.InformativeText);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(alert);
}

TEST_F(AlertPanelTest, AnUnscriptedAlertEndsByTheWatchdogOrAModalStop)
{
    // Nothing is scripted for the first run, so only the watchdog can end it; 0.05 seconds keeps
    // that wait short.
    NSApp()->SetModalWatchdogSeconds(0.05);
    CNSAlert* alert = CNSAlert::New();
    alert->SetMessageText(Text("Preset not found"));
    EXPECT_EQ(kNSRunAbortedResponse, alert->RunModal());
    EXPECT_EQ(1u, CountFaults("Kit: modal loop watchdog expired (runModal \"Preset not found\")"));
    // The script runs inside the alert's own modal loop, and a plain stop there counts as the
    // first button. Both runs are recorded, with or without a scripted answer, hence two records.
    m_Driver.ScriptModal([] { NSApp()->StopModal(); });
    EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
    EXPECT_EQ(2u, m_Driver.AlertRecords().size());
    // A nil message is refused with a fault and the earlier text stays.
    alert->SetMessageText(nullptr);
    EXPECT_EQ("Preset not found", alert->GetMessageText());
    EXPECT_EQ(1u, CountFaults("Kit: setMessageText: nil string"));
    Release(alert);
}

TEST_F(AlertPanelTest, ASavePanelAppendsTheFirstAllowedTypeToANameWithoutOne)
{
    struct SCase
    {
        const char* Chosen;
        const char* Expected;
    };
    // "mine" has no ending and gets ".preset". "mine.xml" keeps its ending although xml is not in
    // the allowed list. The dot in the folder "a.b" does not count as an ending, so that name gets
    // ".preset" too.
    const SCase cases[] = {
        {"/Users/a/Presets/mine", "/Users/a/Presets/mine.preset"},
        {"/Users/a/Presets/mine.xml", "/Users/a/Presets/mine.xml"},
        {"/Users/a.b/Presets/mine", "/Users/a.b/Presets/mine.preset"},
    };
    for (const SCase& c : cases)
    {
        CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
        panel->SetTitle(Text("Save Preset As"));
        panel->SetTreatsFilePackagesAsDirectories(true);
        panel->SetAllowedFileTypes(Types({"preset"}));
        m_Driver.ScriptPanel(true, c.Chosen);
        EXPECT_EQ(
            kNSFileHandlingPanelOKButton,
            panel->RunModalForDirectoryFile(Text("/Users/a/Presets/"), Text("default.preset")));
        ASSERT_NE(nullptr, panel->Filename());
        EXPECT_STREQ(c.Expected, panel->Filename()->GetUTF8String());
        Release(panel);
    }
    // The driver's records pile up over the three panels; the first one stands for the settings,
    // which are the same in each turn.
    ASSERT_EQ(3u, m_Driver.PanelRecords().size());
    const SPanelRecord& record = m_Driver.PanelRecords()[0];
    EXPECT_TRUE(record.Save);
    EXPECT_EQ("Save Preset As", record.Title);
    EXPECT_EQ("/Users/a/Presets/", record.Folder);
    EXPECT_EQ("default.preset", record.Name);
    EXPECT_EQ(std::vector<std::string>{"preset"}, record.Types);
    EXPECT_TRUE(record.TreatsFilePackagesAsDirectories);
}

TEST_F(AlertPanelTest, AnOpenPanelLetsOnlyItsTypesBeChosen)
{
    // Open and save panels share one C++ type; the run-time class passed to New decides which of
    // them it is.
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
    EXPECT_TRUE(panel->IsOpenPanel());
    EXPECT_TRUE(IsKindOfClass(panel, CNSSavePanel::GetNSSavePanelClass()));
    for (const char* path : {"/skins/a.xml", "/presets/b.preset"})
    {
        m_Driver.ScriptPanel(true, path);
        EXPECT_EQ(
            1, panel->RunModalForDirectoryFileTypes(Text(""), Text(""), Types({"xml", "preset"})));
        EXPECT_EQ(path, panel->GetFilenameText());
    }
    m_Driver.ScriptPanel(true, "/notes/c.txt");
    // The scripted choice is refused: the run answers 0, a fault names the file, and the panel
    // keeps the name from the last accepted run, the second turn of the loop above.
    EXPECT_EQ(0, panel->RunModalForDirectoryFileTypes(nullptr, nullptr, Types({"xml", "preset"})));
    EXPECT_EQ(1u, CountFaults("'/notes/c.txt' is not of an allowed file type"));
    EXPECT_EQ("/presets/b.preset", panel->GetFilenameText());
    // No types: anything goes.
    m_Driver.ScriptPanel(true, "/notes/c.txt");
    EXPECT_EQ(1, panel->RunModalForDirectoryFileTypes(nullptr, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{}, m_Driver.PanelRecords().back().Types);
    EXPECT_FALSE(m_Driver.PanelRecords().back().Save);
    Release(panel);
}

TEST_F(AlertPanelTest, CancelledAndUnscriptedPanelsAnswerZero)
{
    NSApp()->SetModalWatchdogSeconds(0.05);
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
    panel->SetTitle(Text("Load Preset"));
    // This script cancels the first run. The second run finds no script left and ends by the
    // watchdog, also with 0, but with a fault that carries the panel's title.
    m_Driver.ScriptPanel(false);
    EXPECT_EQ(0, panel->RunModalForDirectoryFileTypes(nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, panel->Filename());
    EXPECT_EQ(0, panel->RunModalForDirectoryFileTypes(nullptr, nullptr, nullptr));
    EXPECT_EQ(
        1u,
        CountFaults(
            "Kit: modal loop watchdog expired (runModalForDirectory:file:types: \"Load Preset\")"));
    // A modal stop confirms what the panel proposed.
    m_Driver.ScriptModal([] { NSApp()->StopModal(); });
    // The proposed folder has no slash at its end, so one is put between it and the name.
    EXPECT_EQ(1, panel->RunModalForDirectoryFileTypes(Text("/Users/a/Skins"), Text("default.xml"),
                                                      nullptr));
    EXPECT_EQ("/Users/a/Skins/default.xml", panel->GetFilenameText());
    // New answers null for a class that is not a panel class.
    EXPECT_EQ(nullptr, CNSSavePanel::New(CNSWindow::GetNSWindowClass()));
    Release(panel);
}

} // namespace
} // namespace Kit
} // namespace Platform
