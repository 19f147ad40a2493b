#pragma once
// Pop-up buttons ("NSPopUpButton", a button) and their cells ("NSPopUpButtonCell"): a button
// that shows a menu and, in pop-up mode, the title of its selected item.
//
// Contract:
// - A pop-up cell holds a menu (retained; initTextCell:pullsDown: makes an empty one) and a
//   selected item. The items of a pop-up button are its menu's items: items added through the
//   menu count in numberOfItems, itemAtIndex:, indexOfItem:, selectItemAtIndex:, setObjectValue:
//   and the shown title like those added through the button.
// - In pop-up mode (pullsDown NO) a button with items always has a selection: the first item
//   until another is selected, and the first again when the selected item leaves the menu.
//   selectItemAtIndex: -1 clears it (pull-down mode keeps none). An index out of range selects
//   nothing and records a fault.
// - addItemWithTitle: removes an earlier item of the same title first (as the platform does),
//   then appends an item without action; itemAtIndex: out of range answers nil with a fault;
//   indexOfItem: answers -1 for an item not in the menu. setObjectValue: with a number selects
//   the item at it; synchronizeTitleAndSelectedItem shows the selected item's title (the shown
//   title always follows the selection here).
// - performClickWithFrame:inView: tracks the menu (NSMenu.h: a menu script, the Kit menu window
//   under a presenter, else the watchdog) at the frame (view coordinates) with the selected
//   item over it. When an item is chosen: in pop-up mode it becomes the selected item (its state
//   set to on and the old one's to off when the cell alters the state of the selected item, the
//   default), then its action reaches its target with the item as sender (an item without
//   action sends the button's own action, with the button as sender), all before the call
//   returns. Dismissing changes nothing.
// - The button's base mouseDown: (enabled) takes the gesture and tracks the menu over the
//   button at once; its drawRect: draws a push-button face with the shown title at the left and
//   a pair of arrows at the right.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSButton.h"

namespace Platform
{
namespace Kit
{

class CNSMenu;
class CNSMenuItem;

class CNSPopUpButtonCell : public CNSCell
{
public:
    static Class GetNSPopUpButtonCellClass();
    static CNSObject* Create(Class cls);
    // alloc + initTextCell:pullsDown: (retain count 1); the title is a Kit or Quartz string
    // (nil: "").
    static CNSPopUpButtonCell* New(id title, bool pullsDown);

    void SetPullsDown(bool pullsDown);
    bool GetPullsDown() const { return m_PullsDown; }
    void SetAltersStateOfSelectedItem(bool alters);
    void SetAutoenablesItems(bool autoenables);
    // nil is refused with a fault.
    void SetMenu(CNSMenu* menu);
    CNSMenu* GetMenu() const { return m_Menu; }
    void SelectItemAtIndex(long index);
    long GetIndexOfSelectedItem() const;
    CNSMenuItem* GetSelectedItem() const;
    // The title shown: the selected item's (pop-up mode), the cell's title (pull-down).
    std::string GetShownTitle() const;
    void PerformClickWithFrame(NSRect frame, CNSView* view);

protected:
    ~CNSPopUpButtonCell() override;

private:
    explicit CNSPopUpButtonCell(Class cls);
    void Select(CNSMenuItem* item);
    void Changed();

    CNSMenu* m_Menu;
    std::string m_Title;
    bool m_PullsDown;
    bool m_AltersState;
    // Not retained: valid only while it is an item of m_Menu (checked at each use).
    mutable CNSMenuItem* m_Selected;
    bool m_Cleared;
};

class CNSPopUpButton : public CNSButton
{
public:
    static Class GetNSPopUpButtonClass();
    static CNSObject* Create(Class cls);

    CNSPopUpButtonCell* GetPopUpCell() const;
    void SetPullsDown(bool pullsDown);
    void SetAutoenablesItems(bool autoenables);
    CNSMenu* Menu() const;
    long NumberOfItems() const;
    void AddItemWithTitle(id title);
    void AddItemWithTitleText(const std::string& title);
    CNSMenuItem* ItemAtIndex(long index) const;
    long IndexOfItem(CNSMenuItem* item) const;
    void SelectItemAtIndex(long index);
    long GetIndexOfSelectedItem() const;
    void SynchronizeTitleAndSelectedItem();
    void SetObjectValue(id value) override;
    std::string GetStringValueText() const override;

protected:
    explicit CNSPopUpButton(Class cls);
    Class GetCellClass() const override;

private:
    static void MouseDownMethod(id self, SEL selector, id event);
    static void DrawRectMethod(id self, SEL selector, NSRect rect);
};

} // namespace Kit
} // namespace Platform
