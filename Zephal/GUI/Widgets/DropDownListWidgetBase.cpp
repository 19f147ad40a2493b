/*
 * Runs a native pop-up button as a drop-down list and reports the user's picks to an events
 * handler. Items are added to the button's menu with a shared item target, whose pick command
 * leads to OnPick. The target lives as long as the widget, but its menu and callback are set when
 * a view is created and cleared when it is unbound. Items and selection are held by the native
 * button, so they need a view; the font is kept here and can be set earlier.
 */
#include "Zephal/GUI/Widgets/DropDownListWidgetBase.h"

#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSNumber.h"
#include "Platform/Kit/NSPopUpButton.h"
#include "Zephal/GUI/OSX/MenuItemTarget.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

namespace Kit = ::Platform::Kit;

namespace
{
Kit::CNSPopUpButton* AsPopUp(NativeViewHandle view)
{
    return dynamic_cast<Kit::CNSPopUpButton*>(Kit::AsKitObject(static_cast<Kit::id>(view)));
}
} // namespace

CDropDownListWidgetBase::CDropDownListWidgetBase()
    : m_PickCommand(this, &CDropDownListWidgetBase::OnPick), m_ItemTarget(nullptr), m_Font(nullptr)
{
    // No menu is given yet because it belongs to the pop-up button, which CreateSystemObject
    // makes.
    m_ItemTarget = CMenuItemTarget::Create(&m_PickCommand, nullptr);
    SetSize(Core::C2DSize(80, 25));
    SetFocusable(true);
}

CDropDownListWidgetBase::~CDropDownListWidgetBase()
{
    delete m_Font;
    m_Font = nullptr;
    if (m_ItemTarget)
    {
        // The menu and callback are cleared before the release, so a target still referenced
        // elsewhere keeps no pointer to m_PickCommand, which dies with this object.
        CMenuItemTarget::SetMenu(m_ItemTarget, nullptr);
        CMenuItemTarget::SetCallback(m_ItemTarget, nullptr);
        Kit::Release(m_ItemTarget);
    }
}

void CDropDownListWidgetBase::UnbindView(Kit::id view)
{
    if (m_ItemTarget)
    {
        CMenuItemTarget::SetMenu(m_ItemTarget, nullptr);
        CMenuItemTarget::SetCallback(m_ItemTarget, nullptr);
    }
    CWidget::UnbindView(view);
}

bool CDropDownListWidgetBase::CreateSystemObject(IWidget& parent)
{
    if (!CreateNSView(parent.GetSystemHandle(), Kit::CNSPopUpButton::GetNSPopUpButtonClass(),
                      "CDropDownListWidgetBase"))
        return false;
    Kit::CNSPopUpButton* button = AsPopUp(m_View);
    if (!button)
        return m_View != nullptr;
    // In pop-up mode the button shows the selected item; a pull-down would use its first item as a
    // title.
    button->SetPullsDown(false);
    // With automatic enabling, AppKit would decide each item's enabled state itself, overriding
    // what was set on the item.
    button->SetAutoenablesItems(false);
    if (m_Font)
        button->SetFont(static_cast<Kit::id>(m_Font->GetNativeFont()));
    if (m_ItemTarget)
    {
        // UnbindView cleared both links, so they are made again for each new view, with the menu
        // of the new button.
        CMenuItemTarget::SetCallback(m_ItemTarget, &m_PickCommand);
        CMenuItemTarget::SetMenu(m_ItemTarget, button->Menu());
    }
    return true;
}

int CDropDownListWidgetBase::AddItem(const char* title)
{
    Kit::CNSPopUpButton* button = AsPopUp(m_View);
    if (!button)
        return 0;
    // Appended through the menu: the pop-up button's own adding would drop an earlier item of
    // the same title and move every index after it.
    Kit::CNSMenuItem* item = button->Menu()->AddItemWithTitleText(
        OSXGUIUtils::WellFormedUTF8(title).GetString(), Private::g_MenuItemSelectedSelector, "");
    item->SetTarget(m_ItemTarget);
    // The index is looked up from the item itself: the first item gives 0, and one added after
    // three others gives 3, even if its title repeats an earlier one.
    return static_cast<int>(button->IndexOfItem(item));
}

int CDropDownListWidgetBase::GetItemCount() const
{
    Kit::CNSPopUpButton* button = AsPopUp(m_View);
    return button ? static_cast<int>(button->NumberOfItems()) : 0;
}

void CDropDownListWidgetBase::SelectItem(int index)
{
    Kit::CNSPopUpButton* button = AsPopUp(m_View);
    // The platform raises for an index outside the items: nothing happens here.
    if (!button || index < 0 || index >= button->NumberOfItems())
        return;
    button->SelectItemAtIndex(index);
}

int CDropDownListWidgetBase::GetSelectedItem() const
{
    Kit::CNSPopUpButton* button = AsPopUp(m_View);
    // -1 means no selection, which is also AppKit's own answer when nothing is selected.
    return button ? static_cast<int>(button->GetIndexOfSelectedItem()) : -1;
}

void CDropDownListWidgetBase::SetFont(const Graphics::IFont& font)
{
    delete m_Font;
    // The clone is owned by the widget, so a font set before the view exists is still there for
    // CreateSystemObject to apply.
    m_Font = font.Clone();
    if (Kit::CNSPopUpButton* button = AsPopUp(m_View))
        button->SetFont(static_cast<Kit::id>(m_Font->GetNativeFont()));
}

int CDropDownListWidgetBase::ReserveItems(int count, int)
{
    // Nothing is allocated: the count comes straight back and the second argument is ignored.
    return count;
}

void CDropDownListWidgetBase::OnPick(int index)
{
    // A sender that is no item of the list's menu picks nothing.
    if (index < 0)
        return;
    if (Kit::CNSPopUpButton* button = AsPopUp(m_View))
    {
        // Valid indexes run from 0 to the item count minus 1: with three items, 2 updates the
        // button and 3 does not.
        if (index >= 0 && index < button->NumberOfItems())
        {
            Kit::CNSNumber* number = Kit::CNSNumber::NewWithInt(index);
            // A pop-up button takes its object value as the index to select. NewWithInt hands over
            // a reference, which is released once the value is set.
            button->SetObjectValue(number);
            Kit::Release(number);
            button->SynchronizeTitleAndSelectedItem();
        }
    }
    // The handler is called after the button is updated, so GetSelectedItem already gives the new
    // choice when a valid index was picked.
    GetEventsHandler().OnSelectionBegin();
    GetEventsHandler().OnItemSelected(index);
    GetEventsHandler().OnSelectionEnd(index);
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
