#pragma once
// Menus ("NSMenu") and their items ("NSMenuItem"), and menu tracking: the time a menu is up and
// waits for a choice.
//
// Contract:
// - A menu has a title, owns (retains) its items in order and answers autoenablesItems (YES by
//   default). addItemWithTitle:action:keyEquivalent: appends a new item, also when an item of
//   the same title exists already, and answers it (owned by the menu). addItem: appends an item
//   (retained) that belongs to no other menu; an item of another menu is refused with a fault.
//   itemAtIndex: out of range answers nil with "Kit: itemAtIndex: index <i> out of range (count
//   <n>)"; indexOfItem: of an item that is not in the menu answers -1.
// - setSubmenu:forItem: gives the item the menu as its sub-menu (retained); a sub-menu belongs
//   to one item at a time.
// - An item has a title, an action, a target (not retained), a key equivalent, an enabled flag
//   (YES by default), a state (0 off, 1 on, -1 mixed) and maybe a sub-menu. separatorItem
//   answers a new autoreleased separator (never enabled, never chosen).
// - With autoenablesItems YES an item counts as enabled when it has a sub-menu, or an action and
//   a target that answers it (or no target); its own flag is used otherwise.
// - Track (pop-up button clicks, NSPopUpButtonCell performClickWithFrame:inView:) shows the
//   menu at a screen rectangle and answers the chosen item, or nil when the menu is dismissed.
//   The answer comes from the next menu script (KitScripts.h; the tracking first runs one pass
//   of the run loop in NSEventTrackingRunLoopMode, so default-mode timers wait and common-mode
//   ones fire), else from a Kit menu window under a presenter (a modal session in
//   NSEventTrackingRunLoopMode until a click on an item, a click elsewhere or Escape; the
//   pointer resting on an item with a sub-menu cascades the sub-menu in a window beside the
//   item; the press that opened the menu may drag onto an item and choose it by its release, or
//   dismiss by a release outside the menus), else from the modal watchdog (a fault; dismissed).
//   Keys work one menu at a time: the root menu has them at first, the menu under the pointer
//   takes them. Up and Down highlight its previous or next item that can be chosen, wrapping,
//   and with none highlighted Up takes the last and Down the first; Right or Return on an item
//   with a sub-menu shows the sub-menu and moves the keys into it with its first item that can
//   be chosen highlighted; Left and Escape close the sub-menu that has the keys and give them
//   back to its parent (Escape in the root menu dismisses, Left does nothing there); Return on
//   another item chooses it. The menu window hangs below the rectangle, or with the selected
//   item over it, and a sub-menu's beside its item; both flip up or left where the screen has
//   no room (CNSScreen::PlacePopup). A menu taller than the visible frame of its screen gets a
//   window as tall as that frame and scrolls: a scroll area with an arrow at each end (the
//   pointer resting on one moves the rows a row at once and then a row every 50 ms, a press
//   on it a row), the wheel (a row a step; the row then under the pointer is highlighted),
//   and the keys (the highlighted row is kept in view; the selected item shows at first).
//   Scrolling closes the sub-menus cascaded from that menu.
//   Every tracking is recorded (titles, enabled, state, position). Track does not send the
//   action: SendItemAction does (with the item as sender, to its own target, so an item of a
//   sub-menu reports to its own target).
// - While a Kit menu window is tracked, GetTrackingWindow answers the root menu's window (from
//   before it is ordered in until it is closed; null otherwise): a presenter gives it the
//   display's pointer and keyboard, as every desktop's pop-up menu takes them, so that a click
//   beside it in any window (the host's own, the desktop) dismisses it and the keys reach it.
//
// Threads: the UI thread's.
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSObject.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSMenu;
class CNSString;
class CNSWindow;

class CNSMenuItem : public CNSObject
{
public:
    static Class GetNSMenuItemClass();
    static CNSObject* Create(Class cls);
    // alloc + initWithTitle:action:keyEquivalent: (retain count 1).
    static CNSMenuItem* New(const std::string& title, SEL action, const std::string& keyEquivalent);
    // separatorItem: autoreleased.
    static CNSMenuItem* SeparatorItem();

    bool IsSeparatorItem() const { return m_Separator; }
    void SetTitle(id title);
    const std::string& GetTitleText() const { return m_Title; }
    void SetTarget(id target);
    id GetTarget() const { return m_Target; }
    void SetAction(SEL action);
    SEL GetAction() const { return m_Action; }
    const std::string& GetKeyEquivalent() const { return m_KeyEquivalent; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Enabled; }
    void SetState(long state);
    long GetState() const { return m_State; }
    CNSMenu* GetSubmenu() const { return m_Submenu; }
    CNSMenu* GetMenu() const { return m_Menu; }
    // Enabled as the menu shows it (autoenabling included).
    bool IsEffectivelyEnabled() const;

protected:
    ~CNSMenuItem() override;

private:
    friend class CNSMenu;
    explicit CNSMenuItem(Class cls);

    std::string m_Title;
    id m_Target;
    SEL m_Action;
    std::string m_KeyEquivalent;
    bool m_Enabled;
    long m_State;
    bool m_Separator;
    CNSMenu* m_Submenu;
    CNSMenu* m_Menu;
};

class CNSMenu : public CNSObject
{
public:
    static Class GetNSMenuClass();
    static CNSObject* Create(Class cls);
    // alloc + init (retain count 1), title "".
    static CNSMenu* New();

    void SetTitle(id title);
    // title: an autoreleased string.
    CNSString* Title() const;
    const std::string& GetTitleText() const { return m_Title; }
    void SetAutoenablesItems(bool autoenables);
    bool GetAutoenablesItems() const { return m_Autoenables; }

    // The new item (owned by the menu); nil title refused with a fault.
    CNSMenuItem* AddItemWithTitle(id title, SEL action, id keyEquivalent);
    CNSMenuItem* AddItemWithTitleText(const std::string& title, SEL action,
                                      const std::string& keyEquivalent = "");
    void AddItem(CNSMenuItem* item);
    void RemoveItemAtIndex(long index);
    CNSMenuItem* ItemAtIndex(long index) const;
    long IndexOfItem(const CNSMenuItem* item) const;
    long NumberOfItems() const;
    const std::vector<CNSMenuItem*>& GetItems() const { return m_Items; }
    void SetSubmenuForItem(CNSMenu* submenu, CNSMenuItem* item);
    CNSMenuItem* GetSupermenuItem() const { return m_SupermenuItem; }

    // The rows as the Kit's menu window lays them out, measured once after the items or their
    // titles change: the size that shows every row, a row's top (2 above the first row; an index
    // past the last answers the bottom of the rows) and the row at a height from the top (-1
    // above or below the rows).
    NSSize GetRowsSize() const;
    double GetRowTop(long index) const;
    long GetRowAt(double y) const;

    // Menu tracking (see above): the chosen item (owned by this menu or one of its sub-menus:
    // the caller keeps the menu alive), or nil. call names the operation for records and faults.
    CNSMenuItem* Track(NSRect screenRect, long selectedIndex, const char* call);
    // Sends the item's action to its target with the item as sender; false when none was sent.
    static bool SendItemAction(CNSMenuItem* item);
    // The root window of the menu tracked in a Kit menu window now (null when none).
    static CNSWindow* GetTrackingWindow();

protected:
    ~CNSMenu() override;

private:
    friend class CNSMenuItem;
    explicit CNSMenu(Class cls);
    SMenuRecord MakeRecord(NSRect screenRect, long selectedIndex) const;
    CNSMenuItem* FollowPath(const std::vector<int>& path, const char* call);
    CNSMenuItem* TrackWithWindow(NSRect screenRect, long selectedIndex, const char* call);
    void Layout() const;

    std::string m_Title;
    bool m_Autoenables;
    std::vector<CNSMenuItem*> m_Items;
    CNSMenuItem* m_SupermenuItem;
    // The rows' layout (GetRowsSize), valid until the items or their titles change.
    mutable bool m_LayoutValid = false;
    mutable NSSize m_RowsSize = {0, 0};
    mutable std::vector<double> m_RowTops;
};

} // namespace Kit
} // namespace Platform
