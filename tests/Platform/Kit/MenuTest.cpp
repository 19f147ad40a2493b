/*
 * Plays a user's choices in menus and pop-up buttons and checks which target gets which action,
 * what is selected afterwards and which faults are recorded. A test queues a script in m_Driver
 * first and then clicks; the click opens the menu, takes the scripted choice and returns when the
 * menu is closed. What the menu showed is kept in MenuRecords, and what the targets received in
 * Actions, which the fixture empties before and after each test. Item indexes count from 0.
 */
#include "Platform/Kit/ControlTestSupport.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSNumber.h"
#include "Platform/Kit/NSPopUpButton.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSString.h"
#include "Platform/System/Clock.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace Kit
{
namespace
{

using namespace Testing;

// Holds two targets of one class, so that a test can tell from an action's Receiver which of them
// it reached. They are made after the base set-up and released before the base tear-down.
class MenuTest : public CAppKitTest
{
protected:
    void SetUp() override
    {
        CAppKitTest::SetUp();
        Actions().clear();
        m_Target = CreateInstance(TargetClass());
        m_Other = CreateInstance(TargetClass());
    }
    void TearDown() override
    {
        Release(m_Target);
        Release(m_Other);
        Actions().clear();
        CAppKitTest::TearDown();
    }

    // The returned item belongs to the menu: callers do not release it and may use it as long as
    // the menu holds it. A null action makes an item without a selector. The target is set
    // separately, and only if the menu gave an item.
    CNSMenuItem* Add(CNSMenu* menu, const char* title, id target,
                     const char* action = "menuItemSelected:")
    {
        CNSString* text = CNSString::NewWithUTF8String(title);
        CNSString* key = CNSString::NewWithUTF8String("");
        CNSMenuItem* item =
            menu->AddItemWithTitle(text, action ? RegisterSelector(action) : nullptr, key);
        Release(text);
        Release(key);
        if (item)
            item->SetTarget(target);
        return item;
    }

    // Copies the titles in menu order, so that content and order are compared in one step.
    std::vector<std::string> Titles(CNSMenu* menu)
    {
        std::vector<std::string> out;
        for (CNSMenuItem* item : menu->GetItems())
            out.push_back(item->GetTitleText());
        return out;
    }

    id m_Target = nullptr;
    id m_Other = nullptr;
};

// Adding A, B, A leaves all three in a plain menu. The pop-up button removes the first A when the
// second arrives and appends the new one, which leaves B, A and not A, B.
TEST_F(MenuTest, AMenuKeepsEqualTitlesAndAPopUpButtonDropsTheEarlierOne)
{
    CNSMenu* menu = CNSMenu::New();
    for (const char* title : {"A", "B", "A"})
        Add(menu, title, nullptr, nullptr);
    EXPECT_EQ(3, menu->NumberOfItems());
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A"}), Titles(menu));

    CNSPopUpButton* popUp = static_cast<CNSPopUpButton*>(
        CNSView::New(CNSPopUpButton::GetNSPopUpButtonClass(), NSMakeRect(0, 0, 80, 25)));
    for (const char* title : {"A", "B", "A"})
    {
        CNSString* text = CNSString::NewWithUTF8String(title);
        popUp->AddItemWithTitle(text);
        Release(text);
    }
    EXPECT_EQ(2, popUp->NumberOfItems());
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Titles(popUp->Menu()));
    Release(popUp);
    Release(menu);
}

// With one item the sole valid index is 0, so 1 and -1 test the nearest values on either side.
// Both give null and a fault line that names the index and the count.
TEST_F(MenuTest, IndexQueriesAnswerNilAndMinusOneOutsideTheMenu)
{
    CNSMenu* menu = CNSMenu::New();
    CNSMenuItem* a = Add(menu, "A", nullptr);
    CNSMenu* other = CNSMenu::New();
    CNSMenuItem* foreign = Add(other, "X", nullptr);
    EXPECT_EQ(0, menu->IndexOfItem(a));
    EXPECT_EQ(-1, menu->IndexOfItem(foreign));
    EXPECT_EQ(-1, menu->IndexOfItem(nullptr));
    EXPECT_EQ(nullptr, menu->ItemAtIndex(1));
    EXPECT_EQ(nullptr, menu->ItemAtIndex(-1));
    EXPECT_EQ(1u, CountFaults("Kit: itemAtIndex: index 1 out of range (count 1)"));
    EXPECT_EQ(1u, CountFaults("Kit: itemAtIndex: index -1 out of range (count 1)"));
    // An item belongs to one menu.
    menu->AddItem(foreign);
    // The refused item leaves the count as it was.
    EXPECT_EQ(1, menu->NumberOfItems());
    EXPECT_EQ(1u, CountFaults("Kit: addItem: the item is already in a menu"));
    Release(other);
    Release(menu);
}

// The button and its menu share one list. Items added through either of them appear in the other,
// as the same pointers at the same indexes.
TEST_F(MenuTest, APopUpButtonsItemsAreItsMenusItems)
{
    CNSPopUpButton* popUp = static_cast<CNSPopUpButton*>(
        CNSView::New(CNSPopUpButton::GetNSPopUpButtonClass(), NSMakeRect(0, 0, 80, 25)));
    popUp->SetPullsDown(false);
    popUp->AddItemWithTitleText("Linear");
    // The menu stays the button's own, so it is not released here.
    CNSMenu* menu = popUp->Menu();
    CNSMenuItem* log = Add(menu, "Log", nullptr, nullptr);
    Add(menu, "Exp", nullptr, nullptr);
    EXPECT_EQ(3, popUp->NumberOfItems());
    EXPECT_EQ(log, popUp->ItemAtIndex(1));
    EXPECT_EQ(1, popUp->IndexOfItem(log));
    // A pop-up list shows its first item until another is selected.
    EXPECT_EQ("Linear", popUp->GetStringValueText());
    popUp->SelectItemAtIndex(2);
    EXPECT_EQ("Exp", popUp->GetStringValueText());
    CNSNumber* one = CNSNumber::NewWithInt(1);
    // A number as object value stands for an index: 1 means "Log". The selection is checked after
    // the synchronizing call that follows.
    popUp->SetObjectValue(one);
    Release(one);
    popUp->SynchronizeTitleAndSelectedItem();
    EXPECT_EQ(1, popUp->GetIndexOfSelectedItem());
    EXPECT_EQ("Log", popUp->GetStringValueText());
    EXPECT_EQ(nullptr, popUp->ItemAtIndex(3));
    EXPECT_EQ(1u, CountFaults("Kit: itemAtIndex: index 3 out of range (count 3)"));
    // The valid range is 0 to 2. An index beyond it records a fault and keeps the selection at 1
    // instead of clearing it.
    popUp->SelectItemAtIndex(7);
    EXPECT_EQ(1, popUp->GetIndexOfSelectedItem());
    EXPECT_EQ(1u, CountFaults("Kit: selectItemAtIndex: index 7 out of range (count 3)"));
    Release(popUp);
}

// The timer below is created without a context, so Fire has no info pointer to count through and
// uses this global.
int g_Fired = 0;
void Fire(CFRunLoopTimerRef, void*)
{
    ++g_Fired;
}

// The action must arrive inside the click call, so it is checked before the loop is pumped again.
// The timer is the counterpart: it is due all the while, stays silent while the menu is up and
// fires in the later pump.
TEST_F(MenuTest, AScriptedChoiceReachesTheItemsTargetBeforeTheClickReturns)
{
    Platform::System::CFakeClock clock(1000000000000ull);
    Platform::System::CScopedClock scoped(clock);
    // The driver shares the clock, so its pumping and the timer agree on the time. The clock is a
    // local, so the driver has to let go of it at the end of the test.
    m_Driver.SetFakeClock(&clock);
    CNSWindow* window = MakeWindow(200, 100);
    CNSView* content = window->GetContentView();
    CNSMenu* menu = CNSMenu::New();
    menu->SetAutoenablesItems(false);
    CNSMenuItem* items[3];
    for (int i = 0; i < 3; ++i)
        items[i] = Add(menu, i == 0 ? "One" : i == 1 ? "Two" : "Three", m_Target);
    // A default-mode timer that is due while the menu is up.
    g_Fired = 0;
    // Due now, and with an interval of 0, which makes it a one-shot timer: the pump below can
    // raise g_Fired to 1 and no further.
    CFRunLoopTimerRef timer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent(),
                                                   0, 0, 0, &Fire, nullptr);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    CNSPopUpButtonCell* cell = CNSPopUpButtonCell::New(nullptr, false);
    // With this off, a choice puts no check mark on the item, so the state of items[1] is still 0
    // after it was chosen.
    cell->SetAltersStateOfSelectedItem(false);
    cell->SetAutoenablesItems(false);
    cell->SetMenu(menu);
    cell->SelectItemAtIndex(0);
    // Must be queued before the click, which does not return until the menu is closed. Index 1 is
    // "Two".
    m_Driver.ScriptMenu(1);
    cell->PerformClickWithFrame(NSMakeRect(10, 20, 10, 10), content);
    ASSERT_EQ(1u, CountActions("menuItemSelected:"));
    EXPECT_EQ(m_Target, Actions()[0].Receiver);
    EXPECT_EQ(static_cast<id>(items[1]), Actions()[0].Sender);
    EXPECT_EQ(0, g_Fired);
    EXPECT_EQ(0, items[1]->GetState());
    // What the menu showed.
    ASSERT_EQ(1u, m_Driver.MenuRecords().size());
    const SMenuRecord& record = m_Driver.MenuRecords()[0];
    ASSERT_EQ(3u, record.Items.size());
    EXPECT_EQ("Two", record.Items[1].Title);
    // The record holds the selection from when the menu opened, item 0, and not the choice that
    // followed.
    EXPECT_EQ(0, record.SelectedIndex);
    // The click frame began at 10, 20 in the content view. The record is 100 further on both axes,
    // so it is not in the view's own coordinates.
    EXPECT_EQ(110, record.Frame.origin.x);
    EXPECT_EQ(120, record.Frame.origin.y);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, g_Fired);
    Release(cell);
    Release(menu);
    CFRelease(timer);
    window->Close();
    m_Driver.SetFakeClock(nullptr);
}

// Auto-enabling is off, so the records show the flags set by hand and the targets are not asked.
TEST_F(MenuTest, RecordsShowTitlesEnabledAndCheckedItems)
{
    CNSMenu* menu = CNSMenu::New();
    menu->SetAutoenablesItems(false);
    CNSString* title = CNSString::NewWithUTF8String("Plug-in");
    menu->SetTitle(title);
    Release(title);
    Add(menu, "Undo", m_Target)->SetEnabled(false);
    // The separator comes autoreleased. The menu has its own hold on it by the time the pool goes.
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    menu->AddItem(CNSMenuItem::SeparatorItem());
    Release(pool);
    Add(menu, "Bypass", m_Target)->SetState(1);
    CNSPopUpButtonCell* cell = CNSPopUpButtonCell::New(nullptr, false);
    cell->SetMenu(menu);
    // Closes the menu without a choice: a record is made, but no action is sent.
    m_Driver.ScriptMenuDismiss();
    cell->PerformClickWithFrame(NSMakeRect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(0u, Actions().size());
    ASSERT_EQ(1u, m_Driver.MenuRecords().size());
    const SMenuRecord& r = m_Driver.MenuRecords()[0];
    EXPECT_EQ("Plug-in", r.Title);
    ASSERT_EQ(3u, r.Items.size());
    EXPECT_FALSE(r.Items[0].Enabled);
    EXPECT_TRUE(r.Items[1].Separator);
    // Nobody disabled the separator; it counts as disabled by itself.
    EXPECT_FALSE(r.Items[1].Enabled);
    EXPECT_EQ(1, r.Items[2].State);
    EXPECT_TRUE(r.Items[2].Enabled);
    // A disabled item cannot be chosen, not even by a script.
    m_Driver.ScriptMenu(0);
    cell->PerformClickWithFrame(NSMakeRect(0, 0, 10, 10), nullptr);
    // The script names the disabled "Undo". The click still returns, with a fault in place of an
    // action.
    EXPECT_EQ(0u, Actions().size());
    EXPECT_EQ(1u,
              CountFaults("Kit: scripted menu path 0 does not name an enabled item of 'Plug-in'"));
    Release(cell);
    Release(menu);
}

// Both menus are tracked through one cell, yet the action goes to the target of the chosen item,
// here m_Other, and not to the one used in the main menu.
TEST_F(MenuTest, SubMenuItemsReportToTheirOwnTarget)
{
    CNSMenu* menu = CNSMenu::New();
    menu->SetAutoenablesItems(false);
    Add(menu, "Save", m_Target);
    CNSMenuItem* presets = Add(menu, "Factory Presets", nullptr, nullptr);
    CNSMenu* sub = CNSMenu::New();
    sub->SetAutoenablesItems(false);
    Add(sub, "Default", m_Other);
    CNSMenuItem* wide = Add(sub, "Wide", m_Other);
    menu->SetSubmenuForItem(sub, presets);
    // The parent menu holds the sub-menu from here on, so wide stays usable after this release.
    Release(sub);
    CNSPopUpButtonCell* cell = CNSPopUpButtonCell::New(nullptr, false);
    cell->SetMenu(menu);
    cell->SelectItemAtIndex(0);
    // A path has one index per level: the first 1 opens "Factory Presets", the second picks "Wide"
    // inside it.
    m_Driver.ScriptMenu({1, 1});
    cell->PerformClickWithFrame(NSMakeRect(0, 0, 10, 10), nullptr);
    ASSERT_EQ(1u, Actions().size());
    EXPECT_EQ(m_Other, Actions()[0].Receiver);
    EXPECT_EQ(static_cast<id>(wide), Actions()[0].Sender);
    // A choice in a sub-menu leaves the pop-up's own selection alone.
    EXPECT_EQ(0, cell->GetIndexOfSelectedItem());
    EXPECT_TRUE(m_Driver.MenuRecords()[0].Items[1].HasSubmenu);
    Release(cell);
    Release(menu);
}

TEST_F(MenuTest, AnUnscriptedMenuIsDismissedByTheWatchdog)
{
    NSApp()->SetModalWatchdogSeconds(0.05);
    CNSMenu* menu = CNSMenu::New();
    CNSString* title = CNSString::NewWithUTF8String("Values");
    menu->SetTitle(title);
    Release(title);
    Add(menu, "One", m_Target);
    CNSPopUpButtonCell* cell = CNSPopUpButtonCell::New(nullptr, false);
    cell->SetMenu(menu);
    cell->PerformClickWithFrame(NSMakeRect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(0u, Actions().size());
    EXPECT_EQ(
        1u,
        CountFaults("Kit: modal loop watchdog expired (performClickWithFrame:inView: \"Values\")"));
    // The expired loop has been left completely, so no modal level remains for later code.
    EXPECT_EQ(0u, NSApp()->GetModalDepth());
    Release(cell);
    Release(menu);
}

// Three mouse clicks go through the window: choice 1, choice 2 and a dismissal. The selected index
// goes to 1, then 2, and stays at 2.
TEST_F(MenuTest, AClickOnAPopUpButtonTracksItsMenuAndSelectsTheChoice)
{
    CNSWindow* window = MakeWindow(200, 100);
    window->OrderFront(nullptr);
    CNSPopUpButton* popUp = static_cast<CNSPopUpButton*>(
        CNSView::New(RecordingSubclass(CNSPopUpButton::GetNSPopUpButtonClass(), "G3PopUp"),
                     NSMakeRect(20, 20, 120, 25)));
    window->GetContentView()->AddSubview(popUp);
    // The superview holds the button now, so popUp stays usable until the window is closed.
    Release(popUp);
    popUp->SetAutoenablesItems(false);
    popUp->SetTarget(m_Other);
    popUp->SetAction(RegisterSelector("otherAction:"));
    for (const char* title : {"Linear", "Log", "Exp"})
        popUp->AddItemWithTitleText(title);
    // The first two items report to the item target, the third has no action of its own.
    for (long i = 0; i < 2; ++i)
    {
        popUp->ItemAtIndex(i)->SetTarget(m_Target);
        popUp->ItemAtIndex(i)->SetAction(RegisterSelector("menuItemSelected:"));
    }
    const NSPoint at = MiddleOf(popUp);
    m_Driver.ScriptMenu(1);
    m_Driver.Click(window, at.x, at.y);
    ASSERT_EQ(1u, CountActions("menuItemSelected:"));
    EXPECT_EQ(static_cast<id>(popUp->ItemAtIndex(1)), Actions().back().Sender);
    EXPECT_EQ(1, popUp->GetIndexOfSelectedItem());
    EXPECT_EQ("Log", popUp->GetStringValueText());
    EXPECT_EQ(1, popUp->ItemAtIndex(1)->GetState());
    // The menu's tracking takes the mouse-up, so the recording subclass sees none.
    EXPECT_EQ(0u, CountActions("mouseUp:"));
    m_Driver.ScriptMenu(2);
    m_Driver.Click(window, at.x, at.y);
    // Item 2 has no action, so the button sends its own, to m_Other and with itself as the sender.
    // Its text is already "Exp" in the record, so the selection changes before the action goes
    // out.
    ASSERT_EQ(1u, CountActions("otherAction:"));
    EXPECT_EQ(static_cast<id>(popUp), Actions().back().Sender);
    EXPECT_EQ("Exp", Actions().back().SenderText);
    m_Driver.ScriptMenuDismiss();
    m_Driver.Click(window, at.x, at.y);
    EXPECT_EQ(2, popUp->GetIndexOfSelectedItem());
    EXPECT_EQ(3u, m_Driver.MenuRecords().size());
    // The second menu opened on the choice made in the first click, 1, before its own choice of 2.
    EXPECT_EQ(1, m_Driver.MenuRecords()[1].SelectedIndex);
    window->Close();
}

// A new menu auto-enables: an item counts as enabled if its target answers the action, and the
// flag from SetEnabled has no say. That is why "Off" reads as enabled at first.
TEST_F(MenuTest, AutoenablingAsksTheTarget)
{
    CNSMenu* menu = CNSMenu::New();
    Add(menu, "Answered", m_Target);
    Add(menu, "Unanswered", m_Target, "noSuchAction:");
    CNSMenuItem* off = Add(menu, "Off", m_Target);
    off->SetEnabled(false);
    EXPECT_TRUE(menu->ItemAtIndex(0)->IsEffectivelyEnabled());
    EXPECT_FALSE(menu->ItemAtIndex(1)->IsEffectivelyEnabled());
    EXPECT_TRUE(off->IsEffectivelyEnabled());
    // From here the flag alone decides. The two answers turn round: "Unanswered" becomes enabled,
    // as its flag was not touched, and "Off" becomes disabled.
    menu->SetAutoenablesItems(false);
    EXPECT_TRUE(menu->ItemAtIndex(1)->IsEffectivelyEnabled());
    EXPECT_FALSE(off->IsEffectivelyEnabled());
    Release(menu);
}

} // namespace
} // namespace Kit
} // namespace Platform
