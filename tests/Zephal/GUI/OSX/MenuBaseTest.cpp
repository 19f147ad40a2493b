/*
 * Popup menus run here against a scripted Kit driver instead of a user, and the checks read the
 * native items, the index that Show answers and a log of strings. A choice or a dismissal is
 * scripted before the Show call that plays it back, so the two must stay in that order. Actions
 * and menus that log their runs and deletions write to one vector in the fixture, which shows both
 * what happened and in which order. Native leads from a menu to the Kit object behind it, where
 * titles, enabled states and check marks can be read directly.
 */
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSMenu.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/GUI/OSX/MenuItemTarget.h"
#include "Zephal/GUI/OSX/PopupMenu.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using DataModel::Objects::CAction;

// An action that logs its runs and its deletion.
class CLoggedAction : public CAction
{
public:
    // The log is kept by reference and must outlive the action. The fixture's vector does, because
    // the locals of a test body are destroyed before the fixture is.
    CLoggedAction(const char* name, std::vector<std::string>& log) : m_Log(log), m_Name(name)
    {
        GetActionInfo().SetName(name);
    }
    ~CLoggedAction() override { m_Log.push_back("deleted " + m_Name); }
    void Execute() override { m_Log.push_back("ran " + m_Name); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// A menu that logs its deletion. The line is written in the derived destructor, before CMenu's own
// destructor runs, so a menu is logged ahead of the items it owns.
class CLoggedMenu : public CMenu
{
public:
    CLoggedMenu(const char* title, std::vector<std::string>& log) : CMenu(title), m_Log(log) {}
    ~CLoggedMenu() override { m_Log.push_back(std::string("deleted menu ") + GetTitle()); }

private:
    std::vector<std::string>& m_Log;
};

// Takes the untyped system handle back to a Kit object. The dynamic_cast turns an object of
// another class into null instead of a wrongly typed pointer.
Kit::CNSMenu* Native(const IMenu& menu)
{
    return dynamic_cast<Kit::CNSMenu*>(
        Kit::AsKitObject(static_cast<Kit::id>(menu.GetSystemHandle())));
}

class MenuBaseTest : public GUITest::CKitHostTest
{
protected:
    // GoogleTest builds a new fixture for each test, so the log starts empty.
    std::vector<std::string> log;
};

TEST_F(MenuBaseTest, ShowAnswersTheChosenIndexAfterTheItemRan)
{
    CLoggedAction one("One", log), two("Two", log), three("Three", log);
    CPopupMenu menu;
    menu.AddItem(&one, false);
    menu.AddItem(&two, false);
    menu.AddItem(&three, false);
    menu.AddTextItem("Text");

    driver.ScriptMenuDismiss();
    EXPECT_EQ(-1, menu.Show(*parent, C2DPoint(150, 150)));
    EXPECT_TRUE(log.empty());

    // Indexes count from 0, so 1 picks "Two".
    driver.ScriptMenu(1);
    EXPECT_EQ(1, menu.Show(*parent, C2DPoint(150, 150)));
    EXPECT_EQ(std::vector<std::string>{"ran Two"}, log);

    // A text item reports its index and runs nothing; each Show starts again from -1.
    driver.ScriptMenu(3);
    EXPECT_EQ(3, menu.Show(*parent, C2DPoint(150, 150)));
    driver.ScriptMenuDismiss();
    EXPECT_EQ(-1, menu.Show(*parent, C2DPoint(150, 150)));
    EXPECT_EQ(std::vector<std::string>{"ran Two"}, log);

    // One record for each Show above: a dismissal, item 1, item 3 and a dismissal.
    ASSERT_EQ(4u, driver.MenuRecords().size());
    const Kit::SMenuRecord& record = driver.MenuRecords()[0];
    ASSERT_EQ(4u, record.Items.size());
    EXPECT_EQ("One", record.Items[0].Title);
    EXPECT_EQ("Text", record.Items[3].Title);
    // This record is of the dismissed Show, which answered -1, so the record's index must not be
    // read as the answer.
    EXPECT_EQ(0, record.SelectedIndex);
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

TEST_F(MenuBaseTest, EqualTitlesStaySeparateItemsAtTheirOwnIndexes)
{
    // Two actions share a name, so the log line "ran A" cannot tell them apart. The answer 2 does.
    CLoggedAction a("A", log), b("B", log), a2("A", log);
    CPopupMenu menu;
    menu.AddItem(&a, false);
    menu.AddItem(&b, false);
    menu.AddItem(&a2, false);
    EXPECT_EQ(3, Native(menu)->NumberOfItems());
    driver.ScriptMenu(2);
    EXPECT_EQ(2, menu.Show(*parent, C2DPoint(150, 150)));
    EXPECT_EQ(std::vector<std::string>{"ran A"}, log);
}

TEST_F(MenuBaseTest, ItemsFollowTheirActionsEnabledState)
{
    CLoggedAction one("One", log);
    // Disabled before it is added, so the item has to take over the state at that moment; the
    // later calls check that changes reach the same native item.
    one.SetEnabled(false);
    CPopupMenu menu;
    menu.AddItem(&one, false);
    Kit::CNSMenuItem* item = Native(menu)->ItemAtIndex(0);
    EXPECT_FALSE(item->IsEnabled());
    one.SetEnabled(true);
    EXPECT_TRUE(item->IsEnabled());
    one.SetEnabled(false);
    EXPECT_FALSE(item->IsEnabled());
}

TEST_F(MenuBaseTest, ANullActionGivesAnEnabledEmptyItemThatRunsNothing)
{
    CPopupMenu menu;
    menu.AddItem(nullptr, false);
    Kit::CNSMenuItem* item = Native(menu)->ItemAtIndex(0);
    EXPECT_EQ("", item->GetTitleText());
    EXPECT_TRUE(item->IsEnabled());
    driver.ScriptMenu(0);
    EXPECT_EQ(0, menu.Show(*parent, C2DPoint(150, 150)));
}

TEST_F(MenuBaseTest, CheckMarksOnlyInsideTheItems)
{
    CPopupMenu menu;
    menu.AddTextItem("a");
    menu.AddSeparator();
    menu.AddTextItem("b");
    // Index 1 is the separator: it counts as an item and carries a state like the text items
    // around it.
    menu.SetItemChecked(1, true);
    EXPECT_EQ(1, Native(menu)->ItemAtIndex(1)->GetState());
    menu.SetItemChecked(1, false);
    EXPECT_EQ(0, Native(menu)->ItemAtIndex(1)->GetState());
    // With three items the valid indexes are 0 to 2. 3 is the first one past the end, and these
    // calls must do nothing and raise no Kit fault.
    for (int index : {7, 3, -1})
        menu.SetItemChecked(index, true);
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

TEST_F(MenuBaseTest, SubMenuChoicesRunInTheSubMenuAndShowAnswersMinusOne)
{
    CLoggedAction inner("Inner", log);
    CPopupMenu menu;
    menu.AddTextItem("Top");
    CMenu* sub = new CMenu("Factory Presets");
    sub->AddItem(&inner, false);
    menu.AddSubMenu(sub, true);
    EXPECT_EQ(std::string("Factory Presets"), Native(menu)->ItemAtIndex(1)->GetTitleText());
    // The path through the menus: item 1 of the outer menu is the submenu, and item 0 inside it is
    // "Inner".
    driver.ScriptMenu(std::vector<int>{1, 0});
    // The choice belongs to the submenu, so the outer menu answers -1 as for a dismissal, although
    // an action ran.
    EXPECT_EQ(-1, menu.Show(*parent, C2DPoint(150, 150)));
    EXPECT_EQ(std::vector<std::string>{"ran Inner"}, log);
}

TEST_F(MenuBaseTest, OwnedItemsAreDeletedAndOthersLetGo)
{
    // Declared outside the block, so it outlives the menu that refers to it without owning it.
    CLoggedAction kept("Kept", log);
    {
        CPopupMenu menu;
        menu.AddItem(new CLoggedAction("Owned", log), true);
        menu.AddItem(&kept, false);
        menu.AddSubMenu(new CLoggedMenu("Sub", log), true);
        CLoggedMenu* sub = new CLoggedMenu("Inner", log);
        // "Deep" belongs to the inner menu, not to the outer one, and goes when the inner menu
        // does.
        sub->AddItem(new CLoggedAction("Deep", log), true);
        menu.AddSubMenu(sub, true);
    }
    // Items go in the order they were added, and "Deep" comes after its menu's own line. "Kept" is
    // missing because it was added without ownership.
    EXPECT_EQ((std::vector<std::string>{"deleted Owned", "deleted menu Sub", "deleted menu Inner",
                                        "deleted Deep"}),
              log);
    // No listener of the destroyed menu is left on the kept action (ASan would report it).
    kept.SetEnabled(false);
    kept.SetEnabled(true);
}

TEST_F(MenuBaseTest, AnUnboundItemTargetIgnoresChoices)
{
    std::vector<int> picks;
    // Collects the indexes the target passes on, so a choice that is ignored leaves no entry.
    struct CPick : Core::TIArgCommand<int>
    {
        explicit CPick(std::vector<int>& p) : picks(p) {}
        void Execute(int index) override { picks.push_back(index); }
        std::vector<int>& picks;
    } pick(picks);
    Kit::CNSMenu* menu = Kit::CNSMenu::New();
    Kit::CNSMenuItem* item = menu->AddItemWithTitleText("x", nullptr);
    Kit::CNSMenu* other = Kit::CNSMenu::New();
    Kit::CNSMenuItem* stranger = other->AddItemWithTitleText("y", nullptr);
    Kit::id target = CMenuItemTarget::Create(&pick, menu);
    Kit::SEL selector = Kit::RegisterSelector("menuItemSelected:");
    Kit::SendVoidObject(target, selector, item);
    // The stranger sits in another menu. The command still runs, but with -1 in place of an index.
    Kit::SendVoidObject(target, selector, stranger);
    // Once unbound, the target drops the choice altogether: the three sends give the two entries 0
    // and -1.
    CMenuItemTarget::SetMenu(target, nullptr);
    Kit::SendVoidObject(target, selector, item);
    EXPECT_EQ((std::vector<int>{0, -1}), picks);
    Kit::Release(target);
    Kit::Release(menu);
    Kit::Release(other);
}

} // namespace

// Titles from skins and presets may hold any bytes: the native items show malformed UTF-8 as
// U+FFFD, never raw.
TEST_F(MenuBaseTest, MalformedTitlesReachTheItemsWellFormed)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and "b" is
    // one.
    CLoggedAction bad("a\xff"
                      "b",
                      log);
    // Not owned by the menu, and declared before it so that it is destroyed after it.
    CMenu sub("s\xc3");
    CMenu menu("m\x80");
    menu.AddItem(&bad, false);
    menu.AddTextItem("t\xe2\x82");
    menu.AddSubMenu(&sub, false);
    Kit::CNSMenu* native = Native(menu);
    EXPECT_EQ("m\xef\xbf\xbd", native->GetTitleText());
    EXPECT_EQ("a\xef\xbf\xbd"
              "b",
              native->ItemAtIndex(0)->GetTitleText());
    // A three-byte character cut short after two bytes gives one U+FFFD for each stray byte, not
    // one for the whole.
    EXPECT_EQ("t\xef\xbf\xbd\xef\xbf\xbd", native->ItemAtIndex(1)->GetTitleText());
    EXPECT_EQ("s\xef\xbf\xbd", native->ItemAtIndex(2)->GetTitleText());
}
