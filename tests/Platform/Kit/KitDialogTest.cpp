#include "Platform/Kit/ControlTestSupport.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSPopUpButton.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTextField.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Platform
{
namespace Kit
{
namespace
{

using namespace Testing;

// A presenter that shows nothing: with one set, the Kit answers menus, alerts and panels with
// its own windows, which the tests then work as a person would.
class CSilentPresenter : public IKitPresenter
{
public:
    void OnWindowChanged(CNSWindow*) override {}
    void OnWindowDestroyed(CNSWindow*) override {}
    void OnWindowDisplayed(CNSWindow*, const std::vector<NSRect>&) override {}
    void OnCursorChanged(CNSCursor*) override {}
};

class KitDialogTest : public CAppKitTest
{
protected:
    void SetUp() override
    {
        CAppKitTest::SetUp();
        Actions().clear();
        SetPresenter(&m_Presenter);
        m_Pool = CNSAutoreleasePool::New();
    }
    void TearDown() override
    {
        Release(m_Pool);
        SetPresenter(nullptr);
        Actions().clear();
        CAppKitTest::TearDown();
    }
    static CNSString* Text(const char* text)
    {
        CNSString* string = CNSString::NewWithUTF8String(text);
        Autorelease(string);
        return string;
    }
    // The frontmost window: the one the Kit put up.
    static CNSWindow* Front()
    {
        const std::vector<CNSWindow*> windows = CNSWindow::GetOrderedWindows();
        return windows.empty() ? nullptr : windows.front();
    }
    void Snapshot(CNSWindow* window, const char* name)
    {
        // Set ZEPHAL_KIT_SNAPSHOTS to a folder to look at the Kit's plain look.
        if (const char* folder = std::getenv("ZEPHAL_KIT_SNAPSHOTS"))
            m_Driver.Snapshot(window, (std::string(folder) + "/" + name + ".png").c_str());
    }

    CSilentPresenter m_Presenter;
    CNSAutoreleasePool* m_Pool = nullptr;
};

TEST_F(KitDialogTest, AMenuWindowChoosesTheClickedItem)
{
    CNSWindow* window = MakeWindow(200, 100);
    window->OrderFront(nullptr);
    id target = CreateInstance(TargetClass());
    CNSPopUpButton* popUp = static_cast<CNSPopUpButton*>(
        CNSView::New(CNSPopUpButton::GetNSPopUpButtonClass(), NSMakeRect(20, 40, 120, 25)));
    window->GetContentView()->AddSubview(popUp);
    Release(popUp);
    for (const char* title : {"Linear", "Log", "Exp"})
    {
        popUp->AddItemWithTitleText(title);
        popUp->ItemAtIndex(popUp->NumberOfItems() - 1)->SetTarget(target);
        popUp->ItemAtIndex(popUp->NumberOfItems() - 1)->SetAction(RegisterSelector("menuItemSelected:"));
    }
    CNSWindow* menuWindow = nullptr;
    m_Driver.ScriptModal([&] {
        menuWindow = Front();
        ASSERT_NE(window, menuWindow);
        Snapshot(menuWindow, "menu");
        // The rows are 20 pixels high from 2 pixels below the top: the third item.
        m_Driver.Click(menuWindow, 30, 2 + 2 * 20 + 10);
    });
    const NSPoint at = MiddleOf(popUp);
    m_Driver.Click(window, at.x, at.y);
    ASSERT_EQ(1u, CountActions("menuItemSelected:"));
    EXPECT_EQ(static_cast<id>(popUp->ItemAtIndex(2)), Actions()[0].Sender);
    EXPECT_EQ("Exp", popUp->GetStringValueText());
    EXPECT_NE(nullptr, menuWindow);
    EXPECT_EQ(window, Front());
    Snapshot(window, "pop-up");
    // Escape dismisses.
    m_Driver.ScriptModal([&] { m_Driver.KeyDown(Front(), "\x1b"); });
    m_Driver.Click(window, at.x, at.y);
    EXPECT_EQ(1u, CountActions("menuItemSelected:"));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    window->Close();
    Release(target);
}

TEST_F(KitDialogTest, TheAlertPanelAnswersOKToReturn)
{
    CNSAlert* alert = CNSAlert::New();
    alert->SetMessageText(Text("Skin Parsing Error"));
    alert->SetInformativeText(Text("Line 12: unknown element"));
    alert->SetAlertStyle(kNSCriticalAlertStyle);
    std::string title;
    m_Driver.ScriptModal([&] {
        CNSWindow* panel = Front();
        title = panel->GetTitleText();
        Snapshot(panel, "alert");
        m_Driver.KeyDown(panel, "\r");
    });
    EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
    EXPECT_EQ("Error", title);
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(alert);
}

TEST_F(KitDialogTest, TheFilePanelTakesATypedPathOrACancel)
{
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
    panel->SetTitle(Text("Save Preset As"));
    m_Driver.ScriptModal([&] {
        CNSWindow* window = Front();
        // The path field is first responder with the proposed path, all selected: typing
        // replaces it.
        CNSTextField* field = static_cast<CNSTextField*>(window->GetFirstResponder());
        ASSERT_TRUE(IsKindOfClass(field, CNSTextField::GetNSTextFieldClass()));
        EXPECT_EQ("/Users/a/Presets/default.preset", field->GetStringValueText());
        Snapshot(window, "save-panel");
        for (const char* key : {"/", "t", "m", "p", "/", "m", "i", "n", "e"})
            m_Driver.KeyDown(window, key);
        m_Driver.KeyDown(window, "\r");
    });
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(Text("/Users/a/Presets/"), Text("default.preset")));
    EXPECT_EQ("/tmp/mine", panel->GetFilenameText());
    // Cancel: the button left of OK.
    m_Driver.ScriptModal([&] {
        CNSWindow* window = Front();
        CNSButton* cancel = nullptr;
        for (CNSView* view : window->GetContentView()->GetSubviewList())
            if (IsKindOfClass(view, CNSButton::GetNSButtonClass()) &&
                static_cast<CNSButton*>(view)->GetTitleText() == "Cancel")
                cancel = static_cast<CNSButton*>(view);
        ASSERT_NE(nullptr, cancel);
        const NSPoint at = MiddleOf(cancel);
        m_Driver.Click(window, at.x, at.y);
    });
    EXPECT_EQ(0, panel->RunModalForDirectoryFile(nullptr, nullptr));
    EXPECT_EQ("/tmp/mine", panel->GetFilenameText());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(panel);
}

} // namespace
} // namespace Kit
} // namespace Platform
