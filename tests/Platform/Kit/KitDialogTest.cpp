#include "Platform/Kit/ControlTestSupport.h"
#include "Platform/Kit/KitDialog.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSPopUpButton.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSScrollView.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/System/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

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

    // Whether a row band of a window's content (top-left origin) holds dark text pixels.
    bool HasText(CNSWindow* window, double top, double bottom, double left, double right)
    {
        for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y)
            for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x)
            {
                const uint32_t p = m_Driver.PixelAt(window, x, y);
                if (((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x70 && (p & 0xFF) < 0x70)
                    return true;
            }
        return false;
    }

    static CNSButton* FindButton(CNSView* view, const std::string& title)
    {
        for (CNSView* sub : view->GetSubviewList())
            if (IsKindOfClass(sub, CNSButton::GetNSButtonClass()) &&
                static_cast<CNSButton*>(sub)->GetTitleText() == title)
                return static_cast<CNSButton*>(sub);
        return nullptr;
    }

    static CNSScrollView* FindScrollView(CNSView* view)
    {
        for (CNSView* sub : view->GetSubviewList())
            if (IsKindOfClass(sub, CNSScrollView::GetNSScrollViewClass()))
                return static_cast<CNSScrollView*>(sub);
        return nullptr;
    }

    CSilentPresenter m_Presenter;
    CNSAutoreleasePool* m_Pool = nullptr;
};

TEST_F(KitDialogTest, DialogTextWrapsAtLineBreaksSpacesAndWithinLongWords)
{
    struct SCase
    {
        const char* Text;
        double Width;
        std::vector<std::string> Lines;
    };
    const SCase cases[] = {
        {"", 200, {""}},
        {"one line", 200, {"one line"}},
        {"a\nb\r\nc", 200, {"a", "b", "c"}},
        {"a\n\nb\n", 200, {"a", "", "b"}},
        {"alpha beta gamma delta", 100, {"alpha beta", "gamma delta"}},
        {"abcdefghijklmnopqrstuvwxyz", 60, {"abcdefgh", "ijklmnop", "qrstuvw", "xyz"}},
    };
    for (const SCase& c : cases)
    {
        const std::vector<std::string> lines = Dialog::WrapText(c.Text, c.Width);
        if (std::string(c.Text).find("abc") == 0)
        {
            // Cut between characters where the width ends: every piece fits, none is empty.
            std::string joined;
            for (const std::string& line : lines)
            {
                EXPECT_FALSE(line.empty());
                EXPECT_LE(Drawing::TextWidth(line, Drawing::SystemFont()), c.Width) << line;
                joined += line;
            }
            EXPECT_GT(lines.size(), 1u);
            EXPECT_EQ(c.Text, joined);
            continue;
        }
        EXPECT_EQ(c.Lines, lines) << c.Text;
    }
}

TEST_F(KitDialogTest, AnAboutBoxShowsEveryLine)
{
    CNSAlert* alert = CNSAlert::New();
    alert->SetMessageText(Text("About QuorvaneMono"));
    alert->SetInformativeText(
        Text("QuorvaneMono\nVersion 2.4.1 (build 612)\nCopyright 2026 Velmora Audio\n"
             "All rights reserved.\nhttps://www.velmora-audio.example/products/quorvane/support\n"
             "support@velmora-audio.example\nSpectrum analysis for mono tracks"));
    const int lines = 1 + 1 + 7;
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* panel = Front();
            CNSWindow::DisplayAllWindows();
            Snapshot(panel, "about");
            const NSSize size = panel->GetContentSize();
            const double line = Dialog::LineHeight();
            EXPECT_GE(size.height, 16 + lines * line + 52);
            EXPECT_EQ(nullptr, FindScrollView(panel->GetContentView()));
            // Every line but the blank one under the message has text; the long address line
            // shows to its end (its right part is drawn, not cut).
            for (int i = 0; i < lines; ++i)
                EXPECT_EQ(i != 1, HasText(panel, 16 + i * line + 1, 16 + (i + 1) * line - 1, 20,
                                          size.width - 20))
                    << "line " << i;
            // The OK button lies inside the window, under the text.
            CNSButton* ok = FindButton(panel->GetContentView(), "OK");
            ASSERT_NE(nullptr, ok);
            EXPECT_GE(ok->GetFrame().origin.y, 0);
            EXPECT_LE(ok->GetFrame().origin.y + ok->GetFrame().size.height,
                      size.height - 16 - lines * line);
            m_Driver.KeyDown(panel, "\r");
        });
    EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(alert);
}

TEST_F(KitDialogTest, ALongReportScrollsWithinTwoThirdsOfTheScreen)
{
    std::string report;
    for (int i = 1; i <= 40; ++i)
        report += "Line " + std::to_string(10 * i) + ": element <GRAPH_" + std::to_string(i) +
                  "> has an attribute that is not known here and is ignored\n";
    CNSAlert* alert = CNSAlert::New();
    alert->SetMessageText(Text("Skin Parsing Error"));
    alert->SetInformativeText(Text(report.c_str()));
    alert->SetAlertStyle(kNSCriticalAlertStyle);
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* panel = Front();
            CNSWindow::DisplayAllWindows();
            Snapshot(panel, "report");
            const NSSize size = panel->GetContentSize();
            EXPECT_LE(size.height, CNSScreen::MainScreen()->GetFrame().size.height * 2 / 3);
            CNSScrollView* scroll = FindScrollView(panel->GetContentView());
            ASSERT_NE(nullptr, scroll);
            EXPECT_TRUE(scroll->IsVerticalScrollerShown());
            // Each message wraps onto more than one line, so the text is well over 40 lines.
            const double line = Dialog::LineHeight();
            EXPECT_GT(scroll->GetDocumentView()->GetFrame().size.height, 60 * line);
            // The first lines are in view, the buttons too.
            EXPECT_TRUE(HasText(panel, 16 + 1, 16 + line - 1, 20, 300));
            CNSButton* ok = FindButton(panel->GetContentView(), "OK");
            ASSERT_NE(nullptr, ok);
            const NSRect frame = ok->GetFrame();
            EXPECT_GE(frame.origin.y, 0);
            EXPECT_LE(frame.origin.y + frame.size.height, scroll->GetFrame().origin.y);
            // The wheel brings the last line into view: the clip view reaches the document's end.
            for (int i = 0; i < 200; ++i)
                m_Driver.ScrollWheel(panel, 100, 100, 0, -1);
            EXPECT_EQ(0, scroll->GetContentView()->GetBounds().origin.y);
            m_Driver.KeyDown(panel, "\r");
        });
    EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(alert);
}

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
        popUp->ItemAtIndex(popUp->NumberOfItems() - 1)
            ->SetAction(RegisterSelector("menuItemSelected:"));
    }
    CNSWindow* menuWindow = nullptr;
    m_Driver.ScriptModal(
        [&]
        {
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

// A menu with a sub-menu in its middle, for the cascading tests.
class KitCascadeTest : public KitDialogTest
{
protected:
    void SetUp() override
    {
        KitDialogTest::SetUp();
        m_Target = CreateInstance(TargetClass());
        m_Menu = CNSMenu::New();
        m_Sub = CNSMenu::New();
        for (const char* title : {"Init", "Bright", "Dark"})
            Add(m_Sub, title);
        Add(m_Menu, "Undo");
        CNSMenuItem* factory = m_Menu->AddItemWithTitleText("Factory Presets", nullptr, "");
        m_Menu->SetSubmenuForItem(m_Sub, factory);
        Add(m_Menu, "Save Preset");
        m_Window = MakeWindow(400, 300);
        m_Window->OrderFront(nullptr);
    }
    void TearDown() override
    {
        m_Window->Close();
        Release(m_Sub);
        Release(m_Menu);
        Release(m_Target);
        KitDialogTest::TearDown();
    }
    void Add(CNSMenu* menu, const char* title)
    {
        CNSMenuItem* item =
            menu->AddItemWithTitleText(title, RegisterSelector("menuItemSelected:"), "");
        item->SetTarget(m_Target);
    }
    // The menu windows shown, front to back (the editor's window excluded).
    std::vector<CNSWindow*> MenuWindows() const
    {
        std::vector<CNSWindow*> found;
        for (CNSWindow* w : CNSWindow::GetOrderedWindows())
            if (w != m_Window)
                found.push_back(w);
        return found;
    }
    // The content point of a window that shows a screen point.
    static NSPoint ContentPoint(CNSWindow* window, NSPoint screen)
    {
        const NSPoint base = window->ConvertScreenToBase(screen);
        return NSMakePoint(base.x, window->GetContentSize().height - 1 - base.y);
    }
    // The screen point in the middle of a row of a menu window (rows of 20 from 2 down).
    static NSPoint RowCentre(CNSWindow* menuWindow, int row)
    {
        const NSRect frame = menuWindow->GetFrame();
        return NSMakePoint(frame.origin.x + 30,
                           frame.origin.y + frame.size.height - 2 - 20 * row - 10);
    }

    id m_Target = nullptr;
    CNSMenu* m_Menu = nullptr;
    CNSMenu* m_Sub = nullptr;
    CNSWindow* m_Window = nullptr;
};

TEST_F(KitCascadeTest, ASubMenuCascadesOnHoverAndAClickChoosesInIt)
{
    const NSPoint screenAt = m_Window->ConvertBaseToScreen(NSMakePoint(50, 250));
    std::vector<CNSWindow*> shown;
    NSRect rootFrame = {}, subFrame = {};
    m_Driver.ScriptModal(
        [&]
        {
            std::vector<CNSWindow*> menus = MenuWindows();
            ASSERT_EQ(1u, menus.size());
            CNSWindow* root = menus[0];
            rootFrame = root->GetFrame();
            // Resting on "Factory Presets" opens its sub-menu beside it, the root menu stays.
            const NSPoint factory = ContentPoint(root, RowCentre(root, 1));
            m_Driver.MouseMoved(root, factory.x, factory.y);
            menus = MenuWindows();
            ASSERT_EQ(2u, menus.size());
            CNSWindow* sub = menus[0];
            subFrame = sub->GetFrame();
            Snapshot(sub, "cascade");
            // Moving on over "Undo" closes it again, back over "Factory Presets" opens it.
            const NSPoint undo = ContentPoint(root, RowCentre(root, 0));
            m_Driver.MouseMoved(root, undo.x, undo.y);
            EXPECT_EQ(1u, MenuWindows().size());
            m_Driver.MouseMoved(root, factory.x, factory.y);
            menus = MenuWindows();
            ASSERT_EQ(2u, menus.size());
            sub = menus[0];
            // A click on "Dark" in the sub-menu chooses it.
            const NSPoint dark = ContentPoint(sub, RowCentre(sub, 2));
            m_Driver.MouseMoved(sub, dark.x, dark.y);
            m_Driver.Click(sub, dark.x, dark.y);
        });
    CNSMenuItem* chosen = m_Menu->Track(NSMakeRect(screenAt.x, screenAt.y, 1, 1), -1, "test");
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ("Dark", chosen->GetTitleText());
    // Beside the item: to the right of the root menu, its first row level with the item.
    EXPECT_NEAR(rootFrame.origin.x + rootFrame.size.width, subFrame.origin.x, 3);
    EXPECT_NEAR(rootFrame.origin.y + rootFrame.size.height - 22,
                subFrame.origin.y + subFrame.size.height, 3);
    EXPECT_EQ(std::vector<CNSWindow*>{m_Window}, CNSWindow::GetOrderedWindows());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(KitCascadeTest, PressOnTheSkinDragToAnItemAndReleaseChoosesIt)
{
    // The press on the skin opened the menu; the button is still down, so the pointer's
    // events keep coming for the skin's window.
    const NSPoint screenAt = m_Window->ConvertBaseToScreen(NSMakePoint(50, 250));
    const NSPoint pressed = ContentPoint(m_Window, screenAt);
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* root = MenuWindows().at(0);
            const NSPoint factory = ContentPoint(m_Window, RowCentre(root, 1));
            m_Driver.MouseDragged(m_Window, factory.x, factory.y, 1);
            ASSERT_EQ(2u, MenuWindows().size());
            CNSWindow* sub = MenuWindows()[0];
            const NSPoint bright = ContentPoint(m_Window, RowCentre(sub, 1));
            m_Driver.MouseDragged(m_Window, bright.x, bright.y, 1);
            m_Driver.MouseUp(m_Window, bright.x, bright.y, 1);
        });
    CNSMenuItem* chosen = m_Menu->Track(NSMakeRect(screenAt.x, screenAt.y, 1, 1), -1, "test");
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ("Bright", chosen->GetTitleText());
    // A release where the press was, before any drag, leaves the menu open for a click.
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* root = MenuWindows().at(0);
            m_Driver.MouseUp(m_Window, pressed.x, pressed.y, 1);
            ASSERT_EQ(1u, MenuWindows().size());
            const NSPoint save = ContentPoint(root, RowCentre(root, 2));
            m_Driver.Click(root, save.x, save.y);
        });
    chosen = m_Menu->Track(NSMakeRect(screenAt.x, screenAt.y, 1, 1), -1, "test");
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ("Save Preset", chosen->GetTitleText());

    // Dragged onto the menu, then released outside every menu: dismissed.
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* root = MenuWindows().at(0);
            const NSPoint save = ContentPoint(m_Window, RowCentre(root, 2));
            m_Driver.MouseDragged(m_Window, save.x, save.y, 1);
            m_Driver.MouseDragged(m_Window, 390, 290, 1);
            m_Driver.MouseUp(m_Window, 390, 290, 1);
        });
    EXPECT_EQ(nullptr, m_Menu->Track(NSMakeRect(screenAt.x, screenAt.y, 1, 1), -1, "test"));
    EXPECT_EQ(std::vector<CNSWindow*>{m_Window}, CNSWindow::GetOrderedWindows());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A display's pointer grab reports a click in another program's window, or on the desktop, at
// the tracked menu's window, beside it: the menu is dismissed and nothing acts (no item, no
// action, no fault). While the menu is tracked its window is the tracking window a presenter
// grabs for.
TEST_F(KitCascadeTest, APressBesideEveryWindowReportedAtTheMenuDismissesIt)
{
    const NSPoint screenAt = m_Window->ConvertBaseToScreen(NSMakePoint(50, 250));
    const NSRect screen = CNSScreen::MainScreen()->GetFrame();
    const NSRect editor = m_Window->GetFrame();
    const struct
    {
        const char* Name;
        NSPoint At; // on the screen
    } cases[] = {
        {"left of the editor", NSMakePoint(editor.origin.x - 5, screenAt.y)},
        {"above the editor", NSMakePoint(screenAt.x, editor.origin.y + editor.size.height + 5)},
        {"the screen's far corner",
         NSMakePoint(screen.origin.x + screen.size.width - 2, screen.origin.y + 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(NSPointInRect(c.At, editor));
        CNSWindow* tracking = nullptr;
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* root = MenuWindows().at(0);
                tracking = CNSMenu::GetTrackingWindow();
                ASSERT_FALSE(NSPointInRect(c.At, root->GetFrame()));
                const NSPoint beside = ContentPoint(root, c.At);
                m_Driver.MouseDown(root, beside.x, beside.y, 0);
                m_Driver.MouseUp(root, beside.x, beside.y, 0);
            });
        EXPECT_EQ(nullptr, m_Menu->Track(NSMakeRect(screenAt.x, screenAt.y, 1, 1), -1, "test"));
        EXPECT_NE(nullptr, tracking);
        EXPECT_EQ(nullptr, CNSMenu::GetTrackingWindow());
        EXPECT_EQ(std::vector<CNSWindow*>{m_Window}, CNSWindow::GetOrderedWindows());
        EXPECT_EQ(0u, CountActions("menuItemSelected:"));
        EXPECT_TRUE(GetFaults().empty()) << FaultText();
        ClearFaults();
    }
}

// A menu opened near each corner of the screen stays on it: it flips up at the bottom edge
// (its bottom at the point) and left at the right edge (its right edge at the point), and so
// does the sub-menu cascaded from it, beside its item.
TEST_F(KitCascadeTest, AMenuAndItsSubMenuFlipAwayFromTheScreensEdges)
{
    const NSRect screen = NSMakeRect(0, 0, 1024, 768);
    CNSScreen::SetScreenFrames({screen});
    struct SCase
    {
        const char* corner;
        NSPoint at; // the click, on the screen (y upwards)
        bool left, up;
    };
    const SCase cases[] = {
        {"top-left", NSMakePoint(5, 760), false, false},
        {"top-right", NSMakePoint(1020, 760), true, false},
        {"bottom-left", NSMakePoint(5, 5), false, true},
        {"bottom-right", NSMakePoint(1020, 5), true, true},
    };
    auto inside = [&](NSRect r)
    {
        return r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= 1024 &&
               r.origin.y + r.size.height <= 768;
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.corner);
        NSRect rootFrame = {}, subFrame = {};
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* root = MenuWindows().at(0);
                rootFrame = root->GetFrame();
                const NSPoint factory = ContentPoint(root, RowCentre(root, 1));
                m_Driver.MouseMoved(root, factory.x, factory.y);
                ASSERT_EQ(2u, MenuWindows().size());
                subFrame = MenuWindows()[0]->GetFrame();
                NSApp()->AbortModal();
            });
        EXPECT_EQ(nullptr, m_Menu->Track(NSMakeRect(c.at.x, c.at.y, 1, 1), -1, "test"));
        EXPECT_TRUE(inside(rootFrame)) << rootFrame.origin.x << "," << rootFrame.origin.y;
        EXPECT_TRUE(inside(subFrame)) << subFrame.origin.x << "," << subFrame.origin.y;
        const double rootTop = rootFrame.origin.y + rootFrame.size.height;
        const double rootRight = rootFrame.origin.x + rootFrame.size.width;
        // The menu: below and right of the point, or flipped.
        EXPECT_EQ(c.left ? c.at.x + 1 : c.at.x, c.left ? rootRight : rootFrame.origin.x);
        EXPECT_EQ(c.up ? c.at.y + 1 : c.at.y, c.up ? rootFrame.origin.y : rootTop);
        // The sub-menu: right of the menu with its top at its item's, or flipped left of the
        // menu with its bottom at its item's (2 pixels of overlap either way).
        const double itemTop = rootTop - 22;
        if (c.left)
            EXPECT_EQ(rootFrame.origin.x + 2, subFrame.origin.x + subFrame.size.width);
        else
            EXPECT_EQ(rootRight - 2, subFrame.origin.x);
        if (c.up)
            EXPECT_EQ(itemTop - 20 - 2, subFrame.origin.y);
        else
            EXPECT_EQ(itemTop + 2, subFrame.origin.y + subFrame.size.height);
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Keys work one menu at a time: Right or Return on an item with a sub-menu move them into it
// with its first item highlighted, Left and Escape give them back to the parent (Escape in the
// root menu dismisses), Return chooses in the menu that has them. The pointer resting on an
// item cascades its sub-menu and leaves the keys in the menu under it.
TEST_F(KitCascadeTest, TheKeysWorkTheMenuThatHasThem)
{
    const std::string up = "\xef\x9c\x80", down = "\xef\x9c\x81", left = "\xef\x9c\x82",
                      right = "\xef\x9c\x83", ret = "\r", esc = "\x1b";
    struct SCase
    {
        const char* name;
        bool hover;                    // the pointer rests on "Factory Presets" first
        std::vector<std::string> keys; // the last one ends the menu (or nothing does)
        size_t shownBeforeLast;        // menu windows before the last key
        const char* chosen;            // nullptr: dismissed
    };
    const SCase cases[] = {
        {"Right opens the sub-menu", false, {down, down, right, ret}, 2, "Init"},
        {"Return opens the sub-menu", false, {down, down, ret, ret}, 2, "Init"},
        {"Down moves in the sub-menu", false, {down, down, right, down, ret}, 2, "Bright"},
        {"Up wraps in the sub-menu", false, {down, down, ret, up, ret}, 2, "Dark"},
        {"Left goes back", false, {down, down, right, left, down, ret}, 1, "Save Preset"},
        {"Escape goes back", false, {down, down, right, esc, up, ret}, 1, "Undo"},
        {"Escape at the root dismisses", false, {down, down, right, esc, esc}, 1, nullptr},
        {"Left at the root stays", false, {down, left, ret}, 1, "Undo"},
        {"Right without a sub-menu stays", false, {down, down, right, right, ret}, 2, "Init"},
        {"hover then Right", true, {right, down, ret}, 2, "Bright"},
        {"hover keeps the keys at the root", true, {down, ret}, 1, "Save Preset"},
    };
    const NSPoint screenAt = m_Window->ConvertBaseToScreen(NSMakePoint(50, 250));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actions().clear();
        size_t shown = 0;
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* root = MenuWindows().at(0);
                if (c.hover)
                {
                    const NSPoint factory = ContentPoint(root, RowCentre(root, 1));
                    m_Driver.MouseMoved(root, factory.x, factory.y);
                }
                for (size_t i = 0; i < c.keys.size(); ++i)
                {
                    if (i + 1 == c.keys.size())
                        shown = MenuWindows().size();
                    m_Driver.KeyDown(root, c.keys[i]);
                }
                // Ends a menu the keys left open (a chosen item has ended it already).
                NSApp()->AbortModal();
            });
        CNSMenuItem* chosen = m_Menu->Track(NSMakeRect(screenAt.x, screenAt.y, 1, 1), -1, "test");
        EXPECT_EQ(c.shownBeforeLast, shown);
        EXPECT_EQ(c.chosen ? c.chosen : "(dismissed)",
                  chosen ? chosen->GetTitleText() : "(dismissed)");
        EXPECT_EQ(std::vector<CNSWindow*>{m_Window}, CNSWindow::GetOrderedWindows());
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A menu taller than its screen (20 rows, 404 pixels, on a screen 272 high) is as tall as the
// screen and scrolls: its last rows are reached by the wheel, by the pointer resting on the
// lower scroll area or pressing it, and by the keys, which keep the highlighted row in view;
// its sub-menus do the same.
class KitScrollingMenuTest : public KitDialogTest
{
protected:
    void SetUp() override
    {
        KitDialogTest::SetUp();
        CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 480, 272)});
        m_Target = CreateInstance(TargetClass());
        m_Menu = CNSMenu::New();
        m_Sub = CNSMenu::New();
        CNSMenuItem* more = m_Menu->AddItemWithTitleText("More", nullptr, "");
        m_Menu->SetSubmenuForItem(m_Sub, more);
        for (int i = 1; i < 20; ++i)
            Add(m_Menu, "Item " + std::to_string(i));
        for (int i = 0; i < 20; ++i)
            Add(m_Sub, "Sub " + std::to_string(i));
    }
    void TearDown() override
    {
        Release(m_Sub);
        Release(m_Menu);
        Release(m_Target);
        CNSScreen::ResetScreens();
        KitDialogTest::TearDown();
    }
    void Add(CNSMenu* menu, const std::string& title)
    {
        menu->AddItemWithTitleText(title, RegisterSelector("menuItemSelected:"), "")
            ->SetTarget(m_Target);
    }
    static bool OnScreen(NSRect r)
    {
        return r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= 480 &&
               r.origin.y + r.size.height <= 272;
    }
    // Content points of a menu window: a row's middle x, the middle of the row just above the
    // lower scroll area (16 pixels), and the middle of each scroll area.
    static double Height(CNSWindow* w) { return w->GetContentSize().height; }
    static double LastRowY(CNSWindow* w) { return Height(w) - 16 - 10; }
    static double LowerAreaY(CNSWindow* w) { return Height(w) - 8; }

    id m_Target = nullptr;
    CNSMenu* m_Menu = nullptr;
    CNSMenu* m_Sub = nullptr;
};

TEST_F(KitScrollingMenuTest, TheLastRowsAreReachedByWheelScrollAreasAndKeys)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    const std::string up = "\xef\x9c\x80";
    enum EWay
    {
        kNone,
        kWheelDown,
        kWheelDownAndUp,
        kRest,
        kPresses,
        kPressesAndUpperPresses,
        kUpKey,
    };
    struct SCase
    {
        const char* name;
        EWay way;
        const char* chosen; // by a click on the row above the lower scroll area
    };
    const SCase cases[] = {
        {"as it opens", kNone, "Item 11"},
        {"the wheel down", kWheelDown, "Item 19"},
        {"the wheel down and up again", kWheelDownAndUp, "Item 11"},
        {"resting on the lower area", kRest, "Item 19"},
        {"presses on the lower area", kPresses, "Item 19"},
        {"presses on the lower, then the upper area", kPressesAndUpperPresses, "Item 11"},
        {"Up: the last item", kUpKey, "Item 19"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NSRect frame = {};
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* menu = Front();
                frame = menu->GetFrame();
                const double x = 40;
                switch (c.way)
                {
                case kNone:
                    break;
                case kWheelDown:
                case kWheelDownAndUp:
                    for (int i = 0; i < 10; ++i)
                        m_Driver.ScrollWheel(menu, x, 100, 0, -1);
                    for (int i = 0; c.way == kWheelDownAndUp && i < 10; ++i)
                        m_Driver.ScrollWheel(menu, x, 100, 0, 1);
                    break;
                case kRest:
                    m_Driver.MouseMoved(menu, x, LowerAreaY(menu));
                    for (int i = 0; i < 10; ++i)
                    {
                        clock.AdvanceMilliseconds(50);
                        m_Driver.PumpUntilIdle();
                    }
                    break;
                case kPresses:
                case kPressesAndUpperPresses:
                    for (int i = 0; i < 10; ++i)
                        m_Driver.Click(menu, x, LowerAreaY(menu));
                    for (int i = 0; c.way == kPressesAndUpperPresses && i < 10; ++i)
                        m_Driver.Click(menu, x, 8);
                    break;
                case kUpKey:
                    m_Driver.KeyDown(menu, up);
                    break;
                }
                ASSERT_EQ(1u, CNSWindow::GetOrderedWindows().size()) << "the menu stays";
                m_Driver.MouseMoved(menu, x, LastRowY(menu));
                m_Driver.Click(menu, x, LastRowY(menu));
            });
        CNSMenuItem* chosen = m_Menu->Track(NSMakeRect(20, 262, 1, 1), -1, "test");
        EXPECT_TRUE(OnScreen(frame)) << frame.origin.y << " + " << frame.size.height;
        EXPECT_EQ(c.chosen, chosen ? chosen->GetTitleText() : "(dismissed)");
    }
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(KitScrollingMenuTest, ASubMenuTallerThanTheScreenScrollsToo)
{
    NSRect subFrame = {};
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* root = Front();
            // Resting on "More" (the first row, below the upper scroll area) cascades.
            m_Driver.MouseMoved(root, 40, 16 + 10);
            ASSERT_EQ(2u, CNSWindow::GetOrderedWindows().size());
            CNSWindow* sub = Front();
            subFrame = sub->GetFrame();
            for (int i = 0; i < 10; ++i)
                m_Driver.ScrollWheel(sub, 40, 100, 0, -1);
            m_Driver.MouseMoved(sub, 40, LastRowY(sub));
            m_Driver.Click(sub, 40, LastRowY(sub));
        });
    CNSMenuItem* chosen = m_Menu->Track(NSMakeRect(20, 262, 1, 1), -1, "test");
    EXPECT_TRUE(OnScreen(subFrame)) << subFrame.origin.y << " + " << subFrame.size.height;
    EXPECT_EQ("Sub 19", chosen ? chosen->GetTitleText() : "(dismissed)");
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A pointer move over an open menu lays out (measures or draws) as many texts however many
// items the menu holds: the titles are measured when the items change, not for every row at
// every move, and only the rows in view are drawn. Both menus are taller than the screen.
TEST_F(KitDialogTest, APointerMoveOverAMenuLaysOutAsManyTextsForTenTimesTheItems)
{
    CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 480, 272)});
    id target = CreateInstance(TargetClass());
    const int sizes[] = {25, 250};
    std::vector<unsigned long> layouts;
    for (int size : sizes)
    {
        SCOPED_TRACE(std::to_string(size) + " items");
        CNSMenu* menu = CNSMenu::New();
        for (int i = 0; i < size; ++i)
            menu->AddItemWithTitleText("Preset " + std::to_string(i),
                                       RegisterSelector("menuItemSelected:"), "")
                ->SetTarget(target);
        unsigned long counted = 0;
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* window = Front();
                ASSERT_NE(nullptr, window);
                // Rows 1 and 2 below the upper scroll area, in turn: each move highlights
                // another row and draws the menu again.
                m_Driver.MouseMoved(window, 40, 16 + 30);
                m_Driver.PumpUntilIdle();
                const unsigned long before = Drawing::GetTextLayoutCount();
                for (int move = 0; move < 10; ++move)
                {
                    m_Driver.MouseMoved(window, 40, move % 2 == 0 ? 16 + 50 : 16 + 30);
                    m_Driver.PumpUntilIdle();
                }
                counted = Drawing::GetTextLayoutCount() - before;
                m_Driver.KeyDown(window, "\x1b");
            });
        EXPECT_EQ(nullptr, menu->Track(NSMakeRect(20, 262, 1, 1), -1, "test"));
        Release(menu);
        layouts.push_back(counted);
    }
    Release(target);
    CNSScreen::ResetScreens();
    ASSERT_EQ(2u, layouts.size());
    EXPECT_GT(layouts[0], 0u) << "the moves draw the rows in view";
    EXPECT_EQ(layouts[0], layouts[1]) << "texts laid out by 10 moves over 25 and 250 items";
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// What the menu window shows follows every change of the items: a menu laid out before the
// change has the rows of a menu made with the items as they are after it.
TEST_F(KitDialogTest, AMenusRowsFollowEveryChangeOfItsItems)
{
    struct SCase
    {
        const char* name;
        std::function<void(CNSMenu*)> change;
    };
    const SCase cases[] = {
        {"an item added",
         [](CNSMenu* m) { m->AddItemWithTitleText("A much longer title", nullptr); }},
        {"a separator added", [](CNSMenu* m) { m->AddItem(CNSMenuItem::SeparatorItem()); }},
        {"an item removed", [](CNSMenu* m) { m->RemoveItemAtIndex(0); }},
        {"a title made longer",
         [](CNSMenu* m) { m->ItemAtIndex(1)->SetTitle(Text("Second, with a much longer title")); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNSMenu* changed = CNSMenu::New();
        for (const char* title : {"First", "Second", "Third"})
            changed->AddItemWithTitleText(title, nullptr);
        changed->GetRowsSize(); // laid out before the change
        EXPECT_EQ(-1, changed->GetRowAt(100));
        c.change(changed);
        CNSMenu* made = CNSMenu::New();
        for (CNSMenuItem* item : changed->GetItems())
        {
            if (item->IsSeparatorItem())
                made->AddItem(CNSMenuItem::SeparatorItem());
            else
                made->AddItemWithTitleText(item->GetTitleText(), nullptr);
        }
        EXPECT_EQ(made->GetRowsSize().width, changed->GetRowsSize().width);
        EXPECT_EQ(made->GetRowsSize().height, changed->GetRowsSize().height);
        for (long row = 0; row <= made->NumberOfItems(); ++row)
        {
            EXPECT_EQ(made->GetRowTop(row), changed->GetRowTop(row)) << "row " << row;
            const double middle = (made->GetRowTop(row) + made->GetRowTop(row + 1)) / 2;
            EXPECT_EQ(made->GetRowAt(middle), changed->GetRowAt(middle)) << "row " << row;
        }
        Release(made);
        Release(changed);
    }
}

// The arrow keys in an open menu go over the items that can be chosen, wrapping around; with
// nothing highlighted yet, Up takes the last of them and Down the first. Return chooses.
TEST_F(KitDialogTest, TheArrowKeysGoOverTheItemsThatCanBeChosen)
{
    id target = CreateInstance(TargetClass());
    const SEL action = RegisterSelector("menuItemSelected:");
    // "-" a separator, "(x)" a disabled item.
    const std::vector<std::vector<std::string>> menus = {
        {"Undo", "-", "Save Preset", "Legal Information", "About"},
        {"-", "(Locked)", "Undo", "Save Preset", "-", "(Redo)"},
    };
    const std::string up = "\xef\x9c\x80", down = "\xef\x9c\x81";
    struct SCase
    {
        size_t menu;
        std::vector<std::string> keys;
        const char* chosen;
    };
    const SCase cases[] = {
        {0, {up}, "About"},
        {0, {down}, "Undo"},
        {0, {up, up}, "Legal Information"},
        {0, {up, down}, "Undo"},
        {0, {down, down}, "Save Preset"},
        {0, {down, up}, "About"},
        {1, {up}, "Save Preset"},
        {1, {down}, "Undo"},
        {1, {down, down, down}, "Undo"},
        {1, {up, up, up}, "Save Preset"},
    };
    for (const SCase& c : cases)
    {
        std::string keys;
        for (const std::string& key : c.keys)
            keys += key == up ? "Up " : "Down ";
        SCOPED_TRACE("menu " + std::to_string(c.menu) + ": " + keys);
        CNSMenu* menu = CNSMenu::New();
        for (const std::string& title : menus[c.menu])
        {
            if (title == "-")
            {
                menu->AddItem(CNSMenuItem::SeparatorItem());
                continue;
            }
            const bool disabled = title[0] == '(';
            CNSMenuItem* item = menu->AddItemWithTitleText(
                disabled ? title.substr(1, title.size() - 2) : title, disabled ? nullptr : action);
            item->SetTarget(target);
        }
        m_Driver.ScriptModal(
            [&]
            {
                for (const std::string& key : c.keys)
                    m_Driver.KeyDown(Front(), key);
                m_Driver.KeyDown(Front(), "\r");
            });
        CNSMenuItem* chosen = menu->Track(NSMakeRect(300, 400, 1, 1), -1, "test");
        ASSERT_NE(nullptr, chosen);
        EXPECT_EQ(c.chosen, chosen->GetTitleText());
        Release(menu);
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(target);
}

// A folder to browse: files of two types, a sub-folder, a broken link, a link back to the
// folder itself, a folder nobody may read and a hidden file.
class KitFilePanelTest : public KitDialogTest
{
protected:
    void SetUp() override
    {
        KitDialogTest::SetUp();
        char pattern[] = "/tmp/kit_file_panel_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        char resolved[PATH_MAX];
        ASSERT_NE(nullptr, realpath(pattern, resolved));
        m_Root = resolved;
        mkdir((m_Root + "/Sub").c_str(), 0700);
        mkdir((m_Root + "/Locked").c_str(), 0700);
        for (const char* name :
             {"/a.preset", "/B.preset", "/notes.txt", "/.hidden.preset", "/Sub/inner.preset"})
            std::fclose(std::fopen((m_Root + name).c_str(), "w"));
        ASSERT_EQ(0, symlink((m_Root + "/missing").c_str(), (m_Root + "/gone.preset").c_str()));
        ASSERT_EQ(0, symlink(m_Root.c_str(), (m_Root + "/circle").c_str()));
        chmod((m_Root + "/Locked").c_str(), 0);
    }
    void TearDown() override
    {
        chmod((m_Root + "/Locked").c_str(), 0700);
        for (const char* name : {"/a.preset", "/B.preset", "/notes.txt", "/.hidden.preset",
                                 "/Sub/inner.preset", "/gone.preset", "/circle"})
            unlink((m_Root + name).c_str());
        for (const char* name : {"/Sub", "/Locked", ""})
            rmdir((m_Root + name).c_str());
        KitDialogTest::TearDown();
    }
    void DoubleClick(CNSWindow* window, size_t entry)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(FilePanel::EntryPoint(window, entry, &x, &y));
        m_Driver.Click(window, x, y);
        m_Driver.Click(window, x, y, 0, 0, 2);
    }
    void Type(CNSWindow* window, const std::string& text)
    {
        for (char c : text)
            m_Driver.KeyDown(window, std::string(1, c));
    }
    // The entry drawn in the selection's colour, as the panel shows it now (-1: none).
    long LitEntry(CNSWindow* window)
    {
        CNSWindow::DisplayAllWindows();
        long lit = -1;
        for (size_t i = 0; i < FilePanel::ShownEntries(window).size(); ++i)
        {
            double x = 0, y = 0;
            if (!FilePanel::EntryPoint(window, i, &x, &y))
                continue;
            // Right of the entry's text, inside its row.
            const uint32_t p =
                m_Driver.PixelAt(window, static_cast<int>(x) + 300, static_cast<int>(y));
            if ((p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x60)
            {
                EXPECT_EQ(-1, lit) << "two entries lit";
                lit = static_cast<long>(i);
            }
        }
        return lit;
    }
    static std::vector<std::string> Labels(CNSWindow* window)
    {
        std::vector<std::string> texts;
        for (CNSView* view : window->GetContentView()->GetSubviewList())
            if (IsKindOfClass(view, CNSTextField::GetNSTextFieldClass()) &&
                !static_cast<CNSTextField*>(view)->IsEditable())
                texts.push_back(static_cast<CNSTextField*>(view)->GetStringValueText());
        return texts;
    }
    static CNSTextField* NameField(CNSWindow* window)
    {
        for (CNSView* view : window->GetContentView()->GetSubviewList())
            if (IsKindOfClass(view, CNSTextField::GetNSTextFieldClass()) &&
                static_cast<CNSTextField*>(view)->IsEditable())
                return static_cast<CNSTextField*>(view);
        return nullptr;
    }
    CNSArray* Types(const char* type)
    {
        CNSArray* types = CNSArray::NewWithCapacity(CNSArray::GetNSMutableArrayClass(), 1);
        types->AddObject(Text(type));
        Autorelease(types);
        return types;
    }

    std::string m_Root;
};

TEST_F(KitFilePanelTest, AnOpenPanelBrowsesFoldersAndListsOnlyItsTypes)
{
    // Whoever may read anything (the super-user) sees the locked folder as readable.
    const std::string locked = geteuid() == 0 ? "Locked/" : "Locked/ (unreadable)";
    const std::vector<std::string> top = {
        "..", "circle/", locked, "Sub/", "a.preset", "B.preset", "gone.preset (broken link)"};
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
    panel->SetTitle(Text("Load Preset"));
    CNSArray* types = CNSArray::NewWithCapacity(CNSArray::GetNSMutableArrayClass(), 1);
    types->AddObject(Text("preset"));
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            CNSWindow::DisplayAllWindows();
            Snapshot(window, "open-panel");
            EXPECT_EQ(m_Root, FilePanel::ShownFolder(window));
            EXPECT_EQ(top, FilePanel::ShownEntries(window));
            // Down into a folder and up again.
            DoubleClick(window, 3);
            EXPECT_EQ(m_Root + "/Sub", FilePanel::ShownFolder(window));
            EXPECT_EQ((std::vector<std::string>{"..", "inner.preset"}),
                      FilePanel::ShownEntries(window));
            DoubleClick(window, 0);
            EXPECT_EQ(m_Root, FilePanel::ShownFolder(window));
            // The link back to the folder shows the folder itself: the path does not grow.
            DoubleClick(window, 1);
            EXPECT_EQ(m_Root, FilePanel::ShownFolder(window));
            // A broken link is never followed, nor chosen.
            DoubleClick(window, 6);
            EXPECT_EQ(window, Front());
            // A click on a file names it; Return opens it.
            double x = 0, y = 0;
            ASSERT_TRUE(FilePanel::EntryPoint(window, 5, &x, &y));
            m_Driver.Click(window, x, y);
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1, panel->RunModalForDirectoryFileTypes(Text(m_Root.c_str()), nullptr, types));
    EXPECT_EQ(m_Root + "/B.preset", panel->GetFilenameText());

    // Escape cancels.
    m_Driver.ScriptModal([&] { m_Driver.KeyDown(Front(), "\x1b"); });
    EXPECT_EQ(0, panel->RunModalForDirectoryFileTypes(Text(m_Root.c_str()), nullptr, types));
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(types);
    Release(panel);
}

TEST_F(KitFilePanelTest, ASavePanelsTypedNameReplacesTheProposedOne)
{
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
    panel->SetTitle(Text("Save Preset As"));
    CNSArray* types = CNSArray::NewWithCapacity(CNSArray::GetNSMutableArrayClass(), 1);
    types->AddObject(Text("preset"));
    panel->SetAllowedFileTypes(types);
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            CNSTextField* field = static_cast<CNSTextField*>(window->GetFirstResponder());
            ASSERT_TRUE(IsKindOfClass(field, CNSTextField::GetNSTextFieldClass()));
            EXPECT_EQ("default.preset", field->GetStringValueText());
            Type(window, "mine");
            EXPECT_EQ("mine", field->GetStringValueText());
            // A folder's name opens the folder; the name typed next is saved there.
            m_Driver.KeyDown(window, "\x7f");
            m_Driver.KeyDown(window, "\x7f");
            m_Driver.KeyDown(window, "\x7f");
            m_Driver.KeyDown(window, "\x7f");
            Type(window, "Sub");
            m_Driver.KeyDown(window, "\r");
            EXPECT_EQ(m_Root + "/Sub", FilePanel::ShownFolder(window));
            field = static_cast<CNSTextField*>(window->GetFirstResponder());
            ASSERT_TRUE(IsKindOfClass(field, CNSTextField::GetNSTextFieldClass()));
            m_Driver.KeyDown(window, "\x7f");
            for (size_t i = 0; i < 3; ++i)
                m_Driver.KeyDown(window, "\x7f");
            Type(window, "mine");
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(Text(m_Root.c_str()), Text("default.preset")));
    EXPECT_EQ(m_Root + "/Sub/mine.preset", panel->GetFilenameText());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(types);
    Release(panel);
}

// The name field answers the desktop's editing keys as a type-in box does: select all, then
// what is typed replaces the whole name; copy, cut and paste go through the pasteboard.
TEST_F(KitFilePanelTest, TheNameFieldTakesTheEditingShortcuts)
{
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            CNSTextField* field = NameField(window);
            ASSERT_NE(nullptr, field);
            ASSERT_EQ(field, window->GetFirstResponder());
            const auto command = [&](const char* key)
            { m_Driver.KeyDown(window, key, kNSCommandKeyMask); };
            Type(window, "mine");
            command("a");
            Type(window, "yours");
            EXPECT_EQ("yours", field->GetStringValueText());
            command("a");
            command("c");
            EXPECT_EQ("yours", m_Driver.Pasteboard());
            m_Driver.KeyDown(window, "\xef\x9c\xab"); // end
            command("v");
            EXPECT_EQ("yoursyours", field->GetStringValueText());
            command("a");
            command("x");
            EXPECT_EQ("", field->GetStringValueText());
            EXPECT_EQ("yoursyours", m_Driver.Pasteboard());
            command("v");
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(Text(m_Root.c_str()), Text("default.preset")));
    EXPECT_EQ(m_Root + "/yoursyours", panel->GetFilenameText());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(panel);
}

// A name pasted from bytes that are not UTF-8 is the Latin-1 text they are: the file chosen has
// a UTF-8 name.
TEST_F(KitFilePanelTest, ANamePastedFromBytesThatAreNotUTF8IsChosenAsUTF8)
{
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
    m_Driver.SetPasteboard("caf\xe9");
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            m_Driver.KeyDown(window, "a", kNSCommandKeyMask);
            m_Driver.KeyDown(window, "v", kNSCommandKeyMask);
            EXPECT_EQ("caf\xc3\xa9", NameField(window)->GetStringValueText());
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(Text(m_Root.c_str()), Text("default.preset")));
    EXPECT_EQ(m_Root + "/caf\xc3\xa9", panel->GetFilenameText());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(panel);
}

// The name field is one line: line breaks and tabs in a pasted name become spaces, so the file
// chosen is named on one line. Bytes holding a NUL are not text: nothing is pasted, and the name
// stays what it was (never the parts around the NUL run together).
TEST_F(KitFilePanelTest, ANamePastedIsOneLineOfText)
{
    struct SCase
    {
        std::string Copied;
        std::string Chosen;
    };
    const SCase cases[] = {
        {"a\nb\tc", "a b c"},
        {"x\r\ny", "x y"},
        {std::string{'2', '\0', '3'}, "default.preset"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Chosen);
        CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
        m_Driver.SetPasteboard(c.Copied);
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* window = Front();
                m_Driver.KeyDown(window, "a", kNSCommandKeyMask);
                m_Driver.KeyDown(window, "v", kNSCommandKeyMask);
                EXPECT_EQ(c.Chosen, NameField(window)->GetStringValueText());
                m_Driver.KeyDown(window, "\r");
            });
        EXPECT_EQ(1, panel->RunModalForDirectoryFile(Text(m_Root.c_str()), Text("default.preset")));
        EXPECT_EQ(m_Root + "/" + c.Chosen, panel->GetFilenameText());
        Release(panel);
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The panel is worked from the keyboard alone: an open panel's list takes the arrows and
// letters typed ahead, a quick run of letters makes one prefix and a pause starts another,
// Return opens the selected folder and chooses the selected file, Tab reaches the name field,
// whose Up and Down still move the list's selection.
TEST_F(KitFilePanelTest, TheKeyboardMovesTheSelectionAndTypesAhead)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
    panel->SetTitle(Text("Load Preset"));
    // Entries: .., circle/, Locked/, Sub/, a.preset, B.preset, gone.preset (broken link).
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            EXPECT_EQ(-1, LitEntry(window));
            m_Driver.KeyDown(window, "\xef\x9c\x81"); // down
            EXPECT_EQ(0, LitEntry(window));
            m_Driver.KeyDown(window, "\xef\x9c\x81");
            m_Driver.KeyDown(window, "\xef\x9c\x81");
            EXPECT_EQ(2, LitEntry(window));
            m_Driver.KeyDown(window, "\xef\x9c\x80"); // up
            EXPECT_EQ(1, LitEntry(window));
            m_Driver.KeyDown(window, "\xef\x9c\xab"); // end
            EXPECT_EQ(6, LitEntry(window));
            m_Driver.KeyDown(window, "\xef\x9c\x81"); // down at the end stays
            EXPECT_EQ(6, LitEntry(window));
            // "b" then "a" at once: no entry begins with "ba"; after a pause "a" alone.
            Type(window, "b");
            EXPECT_EQ(5, LitEntry(window));
            Type(window, "a");
            EXPECT_EQ(5, LitEntry(window));
            clock.AdvanceMilliseconds(1500);
            Type(window, "a");
            EXPECT_EQ(4, LitEntry(window));
            clock.AdvanceMilliseconds(1500);
            // A folder typed ahead opens with Return, though a file's name stands in the field.
            Type(window, "su");
            EXPECT_EQ(3, LitEntry(window));
            m_Driver.KeyDown(window, "\r");
            EXPECT_EQ(m_Root + "/Sub", FilePanel::ShownFolder(window));
            EXPECT_EQ(-1, LitEntry(window));
            // Tab: the name field; its Up and Down move the list's selection.
            m_Driver.KeyDown(window, "\t");
            EXPECT_EQ(NameField(window), window->GetFirstResponder());
            m_Driver.KeyDown(window, "\xef\x9c\x81");
            m_Driver.KeyDown(window, "\xef\x9c\x81");
            EXPECT_EQ(1, LitEntry(window));
            EXPECT_EQ("inner.preset", NameField(window)->GetStringValueText());
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1,
              panel->RunModalForDirectoryFileTypes(Text(m_Root.c_str()), nullptr, Types("preset")));
    EXPECT_EQ(m_Root + "/Sub/inner.preset", panel->GetFilenameText());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(panel);
}

// Saving over a file asks first, under the name the file is saved as (the type appended):
// Cancel stays in the panel with nothing chosen, Replace chooses the file.
TEST_F(KitFilePanelTest, ASavePanelAsksBeforeReplacingAFile)
{
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
    panel->SetTitle(Text("Save Preset As"));
    panel->SetAllowedFileTypes(Types("preset"));
    const size_t alertsBefore = m_Driver.AlertRecords().size();
    std::vector<std::string> titles;
    auto answer = [&](const char* button)
    {
        m_Driver.ScriptModal(
            [&, button]
            {
                CNSWindow* question = Front();
                titles.push_back(question->GetTitleText());
                CNSWindow::DisplayAllWindows();
                EXPECT_TRUE(HasText(question, 16, 40, 20, 300)) << "the question is drawn";
                CNSButton* chosen = FindButton(question->GetContentView(), button);
                ASSERT_NE(nullptr, chosen) << button;
                EXPECT_NE(nullptr, FindButton(question->GetContentView(), "Replace"));
                const NSPoint at = MiddleOf(chosen);
                m_Driver.Click(question, at.x, at.y);
            });
    };
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            // A new name is chosen without a question.
            Type(window, "new");
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(Text(m_Root.c_str()), Text("default.preset")));
    EXPECT_EQ(m_Root + "/new.preset", panel->GetFilenameText());
    EXPECT_EQ(alertsBefore, m_Driver.AlertRecords().size());

    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            Type(window, "a");
            answer("Cancel");
            m_Driver.KeyDown(window, "\r");
            EXPECT_EQ(window, Front()) << "Cancel stays in the panel";
            EXPECT_EQ("a", NameField(window)->GetStringValueText());
            answer("Replace");
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(Text(m_Root.c_str()), Text("default.preset")));
    EXPECT_EQ(m_Root + "/a.preset", panel->GetFilenameText());
    EXPECT_EQ((std::vector<std::string>{"Save Preset As", "Save Preset As"}), titles);
    const std::vector<SAlertRecord> asked(m_Driver.AlertRecords().begin() + alertsBefore,
                                          m_Driver.AlertRecords().end());
    ASSERT_EQ(2u, asked.size());
    for (const SAlertRecord& record : asked)
    {
        EXPECT_EQ("\xe2\x80\x9c"
                  "a.preset\xe2\x80\x9d already exists. Do you want to replace it?",
                  record.MessageText);
        EXPECT_EQ("A file of that name is already in \xe2\x80\x9c" + m_Root +
                      "\xe2\x80\x9d. Replacing it overwrites what it holds.",
                  record.InformativeText);
    }
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(panel);
}

// Without a folder of the caller's the panel opens where the last file was chosen (else the
// home folder), and it names the types it lists.
TEST_F(KitFilePanelTest, ThePanelStartsWhereTheLastFileWasChosenAndShowsItsFilter)
{
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
    panel->SetTitle(Text("Load Preset"));
    std::vector<std::string> labels;
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            labels = Labels(window);
            CNSWindow::DisplayAllWindows();
            // The filter's words are drawn below the name field, left of the buttons.
            EXPECT_TRUE(HasText(window, 420 - 36, 420 - 16, 20, 200));
            DoubleClick(window, 3);
            DoubleClick(window, 1);
        });
    EXPECT_EQ(1,
              panel->RunModalForDirectoryFileTypes(Text(m_Root.c_str()), nullptr, Types("preset")));
    EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), "Files of type: *.preset"));
    std::string shown;
    m_Driver.ScriptModal(
        [&]
        {
            shown = FilePanel::ShownFolder(Front());
            labels = Labels(Front());
            m_Driver.KeyDown(Front(), "\x1b");
        });
    EXPECT_EQ(0, panel->RunModalForDirectoryFile(nullptr, nullptr));
    EXPECT_EQ(m_Root + "/Sub", shown);
    EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), "Files of type: all"));

    // The start folder: the proposed one; else the last one while it is there; else home.
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", (m_Root + "/Sub").c_str(), 1);
    EXPECT_EQ("/elsewhere", FilePanel::StartFolder("/elsewhere"));
    EXPECT_EQ(m_Root + "/Sub", FilePanel::StartFolder(""));
    FilePanel::RememberFolderOf(m_Root + "/B.preset");
    EXPECT_EQ(m_Root, FilePanel::StartFolder(""));
    FilePanel::RememberFolderOf(m_Root + "/gone/x.preset");
    EXPECT_EQ(m_Root + "/Sub", FilePanel::StartFolder(""));
    setenv("HOME", "relative", 1);
    EXPECT_EQ("/", FilePanel::StartFolder(""));
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    Release(panel);
}

// Each kind of file (the panel's types) starts in the folder where a file of its kind was
// chosen last, else at home: a skin chosen among the skins does not take the next preset panel
// there. A panel of any file starts where the last file of any kind was chosen.
TEST_F(KitFilePanelTest, EachKindOfFileStartsWhereOneOfItsKindWasChosenLast)
{
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", (m_Root + "/Sub").c_str(), 1);
    const std::vector<std::string> skins{"skin-kind"};
    const std::vector<std::string> presets{"preset-kind"};
    EXPECT_EQ(m_Root + "/Sub", FilePanel::StartFolder("", presets));
    FilePanel::RememberFolderOf(m_Root + "/a.preset-kind", presets);
    FilePanel::RememberFolderOf(m_Root + "/Locked/x.skin-kind", skins);
    EXPECT_EQ(m_Root, FilePanel::StartFolder("", presets));
    EXPECT_EQ(m_Root + "/Locked", FilePanel::StartFolder("", skins));
    EXPECT_EQ(m_Root + "/Locked", FilePanel::StartFolder(""));
    EXPECT_EQ("/elsewhere", FilePanel::StartFolder("/elsewhere", presets));
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}

// On a screen smaller than the panel's 520 x 420 (under a window manager's frame), the panel is
// as large as the work area lets it be and laid out for that: the folder line, the list from its
// ".." on, the name and both buttons are whole in the window, and the buttons answer.
TEST_F(KitFilePanelTest, OnASmallScreenThePanelIsLaidOutForTheSizeItGets)
{
    CNSScreen::SDecoration openbox;
    openbox.Left = 1;
    openbox.Top = 23;
    openbox.Right = 1;
    openbox.Bottom = 5;
    const struct
    {
        const char* name;
        NSRect screen;
        NSRect work;
        bool save;
    } cases[] = {
        {"560x420, open", NSMakeRect(0, 0, 560, 420), NSMakeRect(0, 0, 560, 420), false},
        {"560x420, save", NSMakeRect(0, 0, 560, 420), NSMakeRect(0, 0, 560, 420), true},
        {"480x272, open", NSMakeRect(0, 0, 480, 272), NSMakeRect(0, 0, 480, 272), false},
        {"480x272, save", NSMakeRect(0, 0, 480, 272), NSMakeRect(0, 0, 480, 272), true},
        {"800x480 under a 40-pixel top panel", NSMakeRect(0, 0, 800, 480),
         NSMakeRect(0, 0, 800, 440), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNSScreen::SetScreenFrames({c.screen}, {c.work});
        CNSScreen::SetWindowDecoration(openbox);
        CNSSavePanel* panel = CNSSavePanel::New(c.save ? CNSSavePanel::GetNSSavePanelClass()
                                                       : CNSSavePanel::GetNSOpenPanelClass());
        panel->SetTitle(Text(c.save ? "Save Preset As" : "Load Preset"));
        bool ran = false;
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* window = Front();
                ASSERT_NE(nullptr, window);
                ran = true;
                CNSWindow::DisplayAllWindows();
                Snapshot(window, c.save ? "small-save-panel" : "small-open-panel");
                const NSRect shown = window->GetOuterFrame();
                EXPECT_GE(shown.origin.x, c.work.origin.x);
                EXPECT_GE(shown.origin.y, c.work.origin.y);
                EXPECT_LE(shown.origin.x + shown.size.width, c.work.origin.x + c.work.size.width);
                EXPECT_LE(shown.origin.y + shown.size.height, c.work.origin.y + c.work.size.height);
                // Every control whole in the content, none over another.
                const NSSize content = window->GetContentSize();
                std::vector<NSRect> frames;
                for (CNSView* view : window->GetContentView()->GetSubviewList())
                {
                    const NSRect r = view->GetFrame();
                    EXPECT_GE(r.origin.x, 0);
                    EXPECT_GE(r.origin.y, 0);
                    EXPECT_LE(r.origin.x + r.size.width, content.width);
                    EXPECT_LE(r.origin.y + r.size.height, content.height);
                    for (const NSRect& other : frames)
                    {
                        const bool overlap = r.origin.x < other.origin.x + other.size.width &&
                                             other.origin.x < r.origin.x + r.size.width &&
                                             r.origin.y < other.origin.y + other.size.height &&
                                             other.origin.y < r.origin.y + r.size.height;
                        EXPECT_FALSE(overlap) << r.origin.x << "," << r.origin.y << " "
                                              << r.size.width << "x" << r.size.height;
                    }
                    frames.push_back(r);
                }
                // The folder line says the folder; the list shows its ".." and more below it.
                const std::vector<std::string> labels = Labels(window);
                EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), m_Root));
                CNSScrollView* list = FindScrollView(window->GetContentView());
                ASSERT_NE(nullptr, list);
                EXPECT_GE(list->GetFrame().size.height, 3 * 20);
                ASSERT_FALSE(FilePanel::ShownEntries(window).empty());
                EXPECT_EQ("..", FilePanel::ShownEntries(window)[0]);
                double x = 0, y = 0;
                ASSERT_TRUE(FilePanel::EntryPoint(window, 0, &x, &y));
                const NSRect listFrame = list->GetFrame();
                EXPECT_GE(y, content.height - (listFrame.origin.y + listFrame.size.height));
                EXPECT_LE(y, content.height - listFrame.origin.y);
                // The button that chooses answers a click.
                CNSButton* choose = FindButton(window->GetContentView(), c.save ? "Save" : "Open");
                ASSERT_NE(nullptr, choose);
                if (!c.save)
                {
                    ASSERT_TRUE(FilePanel::EntryPoint(window, 4, &x, &y));
                    m_Driver.Click(window, x, y);
                }
                const NSPoint at = MiddleOf(choose);
                m_Driver.Click(window, at.x, at.y);
            });
        const long answer =
            c.save ? panel->RunModalForDirectoryFile(Text(m_Root.c_str()), Text("mine.preset"))
                   : panel->RunModalForDirectoryFileTypes(Text(m_Root.c_str()), nullptr, nullptr);
        EXPECT_TRUE(ran);
        EXPECT_EQ(1, answer);
        EXPECT_EQ(m_Root + (c.save ? "/mine.preset" : "/a.preset"), panel->GetFilenameText());
        Release(panel);
    }
    CNSScreen::ResetScreens();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(KitDialogTest, TheAlertPanelAnswersOKToReturn)
{
    CNSAlert* alert = CNSAlert::New();
    alert->SetMessageText(Text("Skin Parsing Error"));
    alert->SetInformativeText(Text("Line 12: unknown element"));
    alert->SetAlertStyle(kNSCriticalAlertStyle);
    std::string title;
    m_Driver.ScriptModal(
        [&]
        {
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

// An alert opens centred on the window it serves (the key window, wherever it was moved to),
// whole on the screen; with no window, on the screen.
TEST_F(KitDialogTest, AnAlertOpensCentredOnItsWindow)
{
    const NSRect screen = CNSScreen::MainScreen()->GetFrame();
    const struct
    {
        bool owner;
        double x, y;
    } cases[] = {
        {true, 60, 80},                       // where it first was
        {true, screen.size.width - 420, 300}, // moved right and up
        {true, screen.size.width - 120, 10},  // half off the screen's corner
        {false, 0, 0},                        // no window: the screen's centre
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CNSWindow* editor = nullptr;
        if (c.owner)
        {
            editor = CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(0, 0, 400, 300), 0);
            editor->SetFrameOrigin(NSMakePoint(c.x, c.y));
            editor->MakeKeyAndOrderFront(nullptr);
        }
        CNSAlert* alert = CNSAlert::New();
        alert->SetMessageText(Text("Moved"));
        NSRect shown = NSMakeRect(0, 0, 0, 0);
        m_Driver.ScriptModal(
            [&]
            {
                shown = Front()->GetFrame();
                m_Driver.KeyDown(Front(), "\r");
            });
        EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
        Release(alert);
        const NSRect over = editor ? editor->GetFrame() : screen;
        const double midX = over.origin.x + over.size.width / 2;
        const double midY = over.origin.y + over.size.height / 2;
        const double wantX = std::max(
            screen.origin.x, std::min(std::floor(midX - shown.size.width / 2),
                                      screen.origin.x + screen.size.width - shown.size.width));
        const double wantY = std::max(
            screen.origin.y, std::min(std::floor(midY - shown.size.height / 2),
                                      screen.origin.y + screen.size.height - shown.size.height));
        EXPECT_EQ(wantX, shown.origin.x);
        EXPECT_EQ(wantY, shown.origin.y);
        if (editor)
            editor->Close();
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A window manager places a window once it is shown, which may be after an alert was centred on
// it (the editor's first alert comes as the editor opens): the alert goes along and ends
// centred on where the window went. Once the alert itself is moved it stays where it was put.
TEST_F(KitDialogTest, AnAlertStaysCentredOnItsWindowAsTheWindowIsPlaced)
{
    CNSWindow* editor =
        CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(100, 200, 400, 300), 0);
    editor->MakeKeyAndOrderFront(nullptr);
    CNSAlert* alert = CNSAlert::New();
    alert->SetMessageText(Text("Placed"));
    auto centre = [](NSRect r)
    { return NSMakePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2); };
    NSPoint centred = {}, placed = {}, moved = {}, stayed = {};
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* panel = Front();
            centred = centre(panel->GetFrame());
            // Where the window manager put the window: 1 pixel right, 20 down (its frame).
            editor->SetFrameOrigin(NSMakePoint(101, 180));
            placed = centre(panel->GetFrame());
            // The user moves the alert, then the window: the alert stays.
            panel->SetFrameOrigin(NSMakePoint(10, 10));
            moved = centre(panel->GetFrame());
            editor->SetFrameOrigin(NSMakePoint(300, 300));
            stayed = centre(panel->GetFrame());
            m_Driver.KeyDown(panel, "\r");
        });
    EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
    Release(alert);
    EXPECT_NEAR(300, centred.x, 1);
    EXPECT_NEAR(350, centred.y, 1);
    EXPECT_NEAR(301, placed.x, 1);
    EXPECT_NEAR(330, placed.y, 1);
    EXPECT_EQ(moved.x, stayed.x);
    EXPECT_EQ(moved.y, stayed.y);
    editor->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Every alert stands whole on the work area of its window's screen, the window manager's frame
// included, and centred on that window where that fits: as it opens, and again once the window
// manager has placed the window (its top-left corner at the work area's). It is laid out for
// the size it got: its OK button is in view and answers it.
TEST_F(KitDialogTest, AnAlertIsWholeOnTheWorkAreaAndCentredOnItsWindowWhereItFits)
{
    CNSScreen::SDecoration openbox;
    openbox.Left = 1;
    openbox.Top = 23;
    openbox.Right = 1;
    openbox.Bottom = 5;
    const CNSScreen::SDecoration none;
    const struct
    {
        const char* name;
        std::vector<NSRect> screens;
        std::vector<NSRect> workAreas;
        CNSScreen::SDecoration decoration;
        // The editor's content size, and where the window manager puts it: at the top-left
        // corner of the work area of the screen given, or with its frame's top-left corner at a
        // point of its own.
        NSSize editor;
        size_t screen;
        bool corner;
        NSPoint at;
    } cases[] = {
        {"480x272", {NSMakeRect(0, 0, 480, 272)}, {}, openbox, NSMakeSize(2000, 1500), 0, true, {}},
        {"480x120", {NSMakeRect(0, 0, 480, 120)}, {}, openbox, NSMakeSize(2000, 1500), 0, true, {}},
        {"560x420", {NSMakeRect(0, 0, 560, 420)}, {}, openbox, NSMakeSize(2000, 1500), 0, true, {}},
        {"800x600 under a 40-pixel top panel",
         {NSMakeRect(0, 0, 800, 600)},
         {NSMakeRect(0, 0, 800, 560)},
         openbox,
         NSMakeSize(2000, 1500),
         0,
         true,
         {}},
        {"1024x600 under a 40-pixel top panel",
         {NSMakeRect(0, 0, 1024, 600)},
         {NSMakeRect(0, 0, 1024, 560)},
         openbox,
         NSMakeSize(300, 200),
         0,
         true,
         {}},
        {"a small monitor right of a large one",
         {NSMakeRect(0, 0, 1280, 1024), NSMakeRect(1280, 0, 480, 272)},
         {},
         openbox,
         NSMakeSize(600, 400),
         1,
         true,
         {}},
        {"a small editor in the middle of the screen",
         {NSMakeRect(0, 0, 1920, 1080)},
         {},
         none,
         NSMakeSize(300, 200),
         0,
         false,
         NSMakePoint(700, 500)},
        {"a small editor at the screen's left edge",
         {NSMakeRect(0, 0, 1920, 1080)},
         {},
         openbox,
         NSMakeSize(300, 200),
         0,
         false,
         NSMakePoint(1, 700)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNSScreen::SetScreenFrames(c.screens, c.workAreas);
        CNSScreen::SetWindowDecoration(c.decoration);
        const NSRect screen = c.screens[c.screen];
        const NSRect work = c.screen < c.workAreas.size() ? c.workAreas[c.screen] : screen;
        // The editor opens at the screen's top-left corner, cut to the screen.
        CNSWindow* editor = CNSWindow::New(
            CNSWindow::GetNSWindowClass(),
            NSMakeRect(screen.origin.x, screen.origin.y + screen.size.height - c.editor.height,
                       c.editor.width, c.editor.height),
            kNSTitledWindowMask);
        editor->SetFrame(editor->GetFrame(), false);
        editor->MakeKeyAndOrderFront(nullptr);
        CNSAlert* alert = CNSAlert::New();
        alert->SetMessageText(Text("Editor Cut to the Screen"));
        alert->SetInformativeText(
            Text("The editor is 2000 x 1500 pixels, larger than the screen lets its window be: "
                 "only its top-left part is shown."));
        bool clicked = false;
        m_Driver.ScriptModal(
            [&]
            {
                // The window manager places the editor.
                NSRect placed = editor->GetFrame();
                const NSRect outer = editor->GetOuterFrame();
                if (c.corner)
                {
                    placed.origin.x += work.origin.x - outer.origin.x;
                    placed.origin.y +=
                        (work.origin.y + work.size.height) - (outer.origin.y + outer.size.height);
                }
                else
                    placed.origin = c.at;
                editor->SetFrame(placed, false);
                CNSWindow* panel = Front();
                ASSERT_NE(editor, panel);
                const NSRect shown = panel->GetOuterFrame();
                const NSRect over = editor->GetOuterFrame();
                EXPECT_GE(shown.origin.x, work.origin.x);
                EXPECT_GE(shown.origin.y, work.origin.y);
                EXPECT_LE(shown.origin.x + shown.size.width, work.origin.x + work.size.width);
                EXPECT_LE(shown.origin.y + shown.size.height, work.origin.y + work.size.height);
                // Centred on the editor, shifted onto the work area where it does not fit.
                const double wantX =
                    std::max(work.origin.x,
                             std::min(over.origin.x + (over.size.width - shown.size.width) / 2,
                                      work.origin.x + work.size.width - shown.size.width));
                const double wantY =
                    std::max(work.origin.y,
                             std::min(over.origin.y + (over.size.height - shown.size.height) / 2,
                                      work.origin.y + work.size.height - shown.size.height));
                EXPECT_NEAR(wantX, shown.origin.x, 1);
                EXPECT_NEAR(wantY, shown.origin.y, 1);
                // Its button lies in its content, and a click on it answers the alert.
                CNSButton* ok = FindButton(panel->GetContentView(), "OK");
                ASSERT_NE(nullptr, ok);
                const NSSize content = panel->GetContentSize();
                const NSRect button = ok->GetFrame();
                EXPECT_GE(button.origin.x, 0);
                EXPECT_GE(button.origin.y, 0);
                EXPECT_LE(button.origin.x + button.size.width, content.width);
                EXPECT_LE(button.origin.y + button.size.height, content.height);
                const NSPoint at = MiddleOf(ok);
                m_Driver.Click(panel, at.x, at.y);
                clicked = true;
            });
        EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
        EXPECT_TRUE(clicked);
        Release(alert);
        editor->Close();
    }
    CNSScreen::ResetScreens();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// An alert raised over another (a skin's warning shown from the run loop while the editor's
// "Editor Cut to the Screen" waits): once the upper one is answered, the one beneath is key
// again, and one click on its OK answers it.
TEST_F(KitDialogTest, OneClickAnswersTheAlertLeftUnderAnAnsweredOne)
{
    CNSWindow* editor = CNSWindow::New(CNSWindow::GetNSWindowClass(),
                                       NSMakeRect(100, 100, 600, 400), kNSTitledWindowMask);
    editor->MakeKeyAndOrderFront(nullptr);
    CNSAlert* lower = CNSAlert::New();
    lower->SetMessageText(Text("Editor Cut to the Screen"));
    CNSAlert* upper = CNSAlert::New();
    upper->SetMessageText(Text("Skin Parsing Warning"));
    auto clickOK = [this](CNSWindow* panel)
    {
        CNSButton* ok = FindButton(panel->GetContentView(), "OK");
        ASSERT_NE(nullptr, ok);
        const uint64_t stops = GetSelectorCount("stopModal");
        const NSPoint at = MiddleOf(ok);
        m_Driver.Click(panel, at.x, at.y);
        const bool answered = GetSelectorCount("stopModal") > stops;
        EXPECT_TRUE(answered) << "one click on OK";
        // Not answered by the click: Return ends it, so the test goes on.
        if (!answered)
            m_Driver.KeyDown(panel, "\r");
    };
    bool lowerClicked = false;
    long upperAnswer = 0;
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* under = Front();
            ASSERT_NE(editor, under);
            m_Driver.ScriptModal(
                [&]
                {
                    EXPECT_TRUE(Front()->IsKeyWindow());
                    clickOK(Front());
                });
            upperAnswer = upper->RunModal();
            ASSERT_EQ(under, Front());
            EXPECT_TRUE(under->IsKeyWindow());
            clickOK(under);
            lowerClicked = true;
        });
    EXPECT_EQ(kNSAlertFirstButtonReturn, lower->RunModal());
    EXPECT_EQ(kNSAlertFirstButtonReturn, upperAnswer);
    EXPECT_TRUE(lowerClicked);
    Release(upper);
    Release(lower);
    editor->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Escape answers a panel as its Cancel button, or as its only button: an alert closes with
// the first button's answer; a dialog with Cancel answers Cancel, also from its path field.
TEST_F(KitDialogTest, EscapeAnswersAsTheCancelButtonOrTheOnlyOne)
{
    CNSAlert* alert = CNSAlert::New();
    alert->SetMessageText(Text("Preset not found"));
    m_Driver.ScriptModal([&] { m_Driver.KeyDown(Front(), "\x1b"); });
    EXPECT_EQ(kNSAlertFirstButtonReturn, alert->RunModal());
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    Release(alert);

    // A held Control makes Escape no answer: the Return after it then answers OK.
    const struct
    {
        bool cancel;
        bool path;
        unsigned long modifiers;
        long answer;
    } cases[] = {
        {true, false, 0, 0},                 // Cancel, not OK
        {true, true, 0, 0},                  // from the path field too
        {false, true, 0, 1},                 // the only button
        {true, false, kNSControlKeyMask, 1}, // Control-Escape, then Return
    };
    for (const auto& c : cases)
    {
        Dialog::SDialog dialog;
        dialog.Title = "Ask";
        dialog.Message = "Replace the file?";
        dialog.HasCancel = c.cancel;
        dialog.HasPathField = c.path;
        dialog.Call = "test";
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* panel = Front();
                m_Driver.KeyDown(panel, "\x1b", c.modifiers);
                if (c.modifiers)
                    m_Driver.KeyDown(panel, "\r");
            });
        EXPECT_EQ(c.answer, Dialog::Run(dialog)) << "cancel " << c.cancel << " path " << c.path;
        EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(KitDialogTest, TheFilePanelTakesATypedPathOrACancel)
{
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
    panel->SetTitle(Text("Save Preset As"));
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* window = Front();
            // The name field is first responder with the proposed name, all selected: typing
            // replaces it (a name from "/" stands alone).
            CNSTextField* field = static_cast<CNSTextField*>(window->GetFirstResponder());
            ASSERT_TRUE(IsKindOfClass(field, CNSTextField::GetNSTextFieldClass()));
            EXPECT_EQ("default.preset", field->GetStringValueText());
            Snapshot(window, "save-panel");
            for (const char* key : {"/", "t", "m", "p", "/", "m", "i", "n", "e"})
                m_Driver.KeyDown(window, key);
            m_Driver.KeyDown(window, "\r");
        });
    EXPECT_EQ(1,
              panel->RunModalForDirectoryFile(Text("/Users/a/Presets/"), Text("default.preset")));
    EXPECT_EQ("/tmp/mine", panel->GetFilenameText());
    // Cancel: the button left of OK.
    m_Driver.ScriptModal(
        [&]
        {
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
