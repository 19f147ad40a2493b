#pragma once
// CDropDownListWidgetBase (80 x 25, focusable): the native drop-down list, a run-time subclass of
// NSPopUpButton in pop-up mode (autoenabling off). Code fills it with text items and selects by
// index; a user pick is reported to the events handler that a derived class supplies.
//
// - Items live in the native menu only: AddItem, SelectItem and GetItemCount do nothing before
//   creation (0 where they answer). AddItem appends through the menu itself, so an item whose
//   title equals an earlier one is a separate item: AddItem answers its index, which stays the
//   index of that entry.
// - SelectItem(index) shows the item and reports nothing; an index outside the items does
//   nothing.
// - A pick (through the one CPopupMenu_CMenuItemTarget of every item; a sender outside the menu
//   picks nothing) first shows the picked item, then calls OnSelectionBegin,
//   OnItemSelected(index), OnSelectionEnd(index), asking
//   GetEventsHandler afresh each time.
// - SetFont keeps a clone (applied at creation and at once when created). ReserveItems does
//   nothing and answers the count.
// - Unbinding and destruction clear the item target's menu and command.
//
// Ownership: the list owns its font clone and its item target (one reference).
//
// Threads: the UI thread only.
#include "Zephal/Core/Command.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/Graphics/Font.h"

class IDropDownListEventsHandler
{
public:
    virtual void OnSelectionBegin() = 0;
    virtual void OnItemSelected(int index) = 0;
    virtual void OnSelectionEnd(int index) = 0;
    virtual ~IDropDownListEventsHandler() {}
};

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

class CDropDownListWidgetBase : public CWidget
{
public:
    CDropDownListWidgetBase();
    ~CDropDownListWidgetBase() override;

    virtual IDropDownListEventsHandler& GetEventsHandler() = 0;
    bool CreateSystemObject(IWidget& parent) override;

    int AddItem(const char* title);
    int GetItemCount() const;
    void SelectItem(int index);
    // The selected item's index, -1 when none (or before creation).
    int GetSelectedItem() const;
    void SetFont(const Graphics::IFont& font);
    int ReserveItems(int count, int textSizeHint);

protected:
    void UnbindView(::Platform::Kit::id view) override;

private:
    void OnPick(int index);

    Core::TArgCommand<CDropDownListWidgetBase, int> m_PickCommand;
    ::Platform::Kit::id m_ItemTarget;
    Graphics::IFont* m_Font;
};

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
