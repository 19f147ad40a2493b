#pragma once
// IMenu: a menu of the toolkit. Items are appended (never removed one by one): data-model
// actions (the item shows the action's name, follows its enabled state and runs it when
// chosen), plain text items (chosen, they only report their index), separators and sub-menus.
//
// - AddItem(action, owned) with a null action appends an enabled "" item that runs nothing.
// - AddSubMenu(menu, owned): the sub-menu's items report to the sub-menu itself.
// - Owned actions and sub-menus are deleted with the menu; the others are only let go of.
// - SetItemChecked(index, checked) outside the items does nothing.
// - GetSystemHandle: the native menu.
// - ReleaseItems(flag) runs from the destructor (flag clear); with the flag set it also
//   releases the items of every sub-menu.
//
// Ownership: the menu owns its native menu; see above for actions and sub-menus.
//
// Threads: the UI thread only.

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
class IConstAction;
}
} // namespace DataModel

namespace GUI
{

class IMenu
{
public:
    virtual const char* GetTitle() const = 0;
    virtual void AddItem(DataModel::Objects::IConstAction* action, bool owned) = 0;
    virtual void AddTextItem(const char* title) = 0;
    virtual void AddSeparator() = 0;
    virtual void AddSubMenu(IMenu* menu, bool owned) = 0;
    virtual void ReleaseItems(bool recursive) = 0;
    virtual void SetItemChecked(int index, bool checked) = 0;
    virtual void* GetSystemHandle() const = 0;
    virtual ~IMenu() {}
};

} // namespace GUI
} // namespace Zephal
