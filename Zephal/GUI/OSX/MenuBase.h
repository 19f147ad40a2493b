#pragma once
// CMenuBase: IMenu over a native menu (autoenabling off, so items keep the enabled state given
// here). CMenu is a titled menu, used as a sub-menu; CPopupMenu (PopupMenu.h) pops up at a
// screen point.
//
// Items (see IMenu): every action and text item is appended through the menu itself
// (addItemWithTitle:action:keyEquivalent:), so equal titles stay separate items and an item's
// index is the number of items before it. Action and text items all target one
// CPopupMenu_CMenuItemTarget that reports the chosen index to OnItemSelected.
// - An action item shows the name of the action's info and is enabled as the action is; a
//   listener on the action's enable events keeps the item in step while the menu lives.
// - AddItem(null, ...) appends an enabled "" item that runs nothing.
// - OnItemSelected (CMenu): runs the action of the item at the index, if it has one; an index
//   outside the items, a text item, a separator or a sub-menu item runs nothing.
// - Destruction: ReleaseItems (listeners removed, owned actions and sub-menus deleted), the item
//   target unbound and released, the native menu released.
//
// Threads: the UI thread only.
#include "Platform/Kit/Runtime.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/GUI/Menu.h"

#include <vector>

namespace Zephal
{
namespace GUI
{

class CMenuBase : public IMenu
{
public:
    class CItemData
    {
    public:
        CItemData(DataModel::Objects::IConstAction* action, IMenu* subMenu, bool owned, int index,
                  CMenuBase* owner);
        void OnActionEnableChanged();

        DataModel::Objects::IConstAction* m_Action;
        IMenu* m_SubMenu;
        bool m_Owned;
        Core::TCommand<CItemData> m_EnableListener;
        int m_Index;
        CMenuBase* m_Owner;
    };

    explicit CMenuBase(const char* title);
    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;
    ~CMenuBase() override;

    const char* GetTitle() const override;
    void AddItem(DataModel::Objects::IConstAction* action, bool owned) override;
    void AddTextItem(const char* title) override;
    void AddSeparator() override;
    void AddSubMenu(IMenu* menu, bool owned) override;
    void ReleaseItems(bool recursive) override;
    void SetItemChecked(int index, bool checked) override;
    void* GetSystemHandle() const override { return m_Menu; }

    virtual void OnItemSelected(int index) = 0;

    int GetItemCount() const { return static_cast<int>(m_Items.size()); }

protected:
    // Runs the action of the item at the index, if it has one.
    void RunItemAction(int index);

    ::Platform::Kit::id m_Menu;
    Core::TArgCommand<CMenuBase, int> m_ItemSelectedCommand;
    ::Platform::Kit::id m_ItemTarget;
    std::vector<CItemData*> m_Items;

private:
    void AppendTextItem(const char* title);
    mutable Core::CCharString m_Title;
};

class CMenu : public CMenuBase
{
public:
    explicit CMenu(const char* title);
    void OnItemSelected(int index) override;
};

} // namespace GUI
} // namespace Zephal
