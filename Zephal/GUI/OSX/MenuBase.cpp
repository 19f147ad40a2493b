/*
 * Keeps a native menu and the m_Items list in step: each Add method appends one entry to both, so
 * one index serves either. A choice comes back from the item target through m_ItemSelectedCommand
 * to OnItemSelected, which in CMenu runs the action stored at that index. Enable changes travel
 * the other way, from an action's event through the entry's listener to the native item.
 */
#include "Zephal/GUI/OSX/MenuBase.h"

#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSString.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/MenuItemTarget.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;
using DataModel::Objects::IConstAction;

namespace
{
Kit::CNSMenu* AsMenu(Kit::id menu)
{
    return dynamic_cast<Kit::CNSMenu*>(Kit::AsKitObject(menu));
}
} // namespace

CMenuBase::CItemData::CItemData(IConstAction* action, IMenu* subMenu, bool owned, int index,
                                CMenuBase* owner)
    : m_Action(action), m_SubMenu(subMenu), m_Owned(owned),
      m_EnableListener(this, &CItemData::OnActionEnableChanged), m_Index(index), m_Owner(owner)
{
}

// Reads the state afresh from the action, as the listener receives no value. The index fixed at
// creation finds the native item, which works because items are only appended.
void CMenuBase::CItemData::OnActionEnableChanged()
{
    Kit::CNSMenu* menu = AsMenu(m_Owner->m_Menu);
    if (!menu || !m_Action || m_Index < 0 || m_Index >= menu->NumberOfItems())
        return;
    menu->ItemAtIndex(m_Index)->SetEnabled(m_Action->IsEnabled());
}

CMenuBase::CMenuBase(const char* title)
    : m_Menu(nullptr), m_ItemSelectedCommand(this, &CMenuBase::OnItemSelected),
      m_ItemTarget(nullptr)
{
    Kit::CNSMenu* menu = Kit::CNSMenu::New();
    menu->SetAutoenablesItems(false);
    if (title && *title)
    {
        Kit::CNSString* text = OSXGUIUtils::NewNSString(title);
        menu->SetTitle(text);
        Kit::Release(text);
    }
    m_Menu = menu;
    // Created after the native menu, because the target is bound to it and later looks up the
    // sender's index there.
    m_ItemTarget = CMenuItemTarget::Create(&m_ItemSelectedCommand, m_Menu);
}

CMenuBase::~CMenuBase()
{
    // Runs while m_Menu is still valid, since a listener left registered would reach the native
    // menu through its owner.
    ReleaseItems(false);
    if (m_ItemTarget)
    {
        // A choice still on its way reaches nothing.
        CMenuItemTarget::SetCallback(m_ItemTarget, nullptr);
        CMenuItemTarget::SetMenu(m_ItemTarget, nullptr);
        Kit::Release(m_ItemTarget);
    }
    Kit::Release(m_Menu);
}

const char* CMenuBase::GetTitle() const
{
    Kit::CNSMenu* menu = AsMenu(m_Menu);
    // The returned pointer belongs to m_Title, so a later GetTitle call can invalidate it.
    m_Title = menu ? menu->GetTitleText().c_str() : "";
    return m_Title.GetString();
}

void CMenuBase::AppendTextItem(const char* title)
{
    COSXAutoreleasePool pool;
    Kit::CNSMenuItem* item = AsMenu(m_Menu)->AddItemWithTitleText(
        OSXGUIUtils::WellFormedUTF8(title).GetString(), Private::g_MenuItemSelectedSelector, "");
    item->SetTarget(m_ItemTarget);
}

void CMenuBase::AddItem(IConstAction* action, bool owned)
{
    const char* title = action ? action->GetActionInfo().GetName() : "";
    AppendTextItem(title);
    CItemData* data = new CItemData(action, nullptr, owned, static_cast<int>(m_Items.size()), this);
    if (action)
        action->GetEnableChangedEvent().AddListener(data->m_EnableListener);
    m_Items.push_back(data);
    Kit::CNSMenu* menu = AsMenu(m_Menu);
    // The item just appended is the last one: with three items in the menu, its index is 2.
    menu->ItemAtIndex(menu->NumberOfItems() - 1)->SetEnabled(action ? action->IsEnabled() : true);
}

void CMenuBase::AddTextItem(const char* title)
{
    AppendTextItem(title);
    // The null entry holds the item's place. After an action, a text and another action, the
    // second action has index 2 in both lists.
    m_Items.push_back(nullptr);
}

void CMenuBase::AddSeparator()
{
    COSXAutoreleasePool pool;
    AsMenu(m_Menu)->AddItem(Kit::CNSMenuItem::SeparatorItem());
    m_Items.push_back(nullptr);
}

void CMenuBase::AddSubMenu(IMenu* subMenu, bool owned)
{
    Kit::CNSMenu* menu = AsMenu(m_Menu);
    // Has no selector and gets no target, so this item does not report to OnItemSelected.
    Kit::CNSMenuItem* item = menu->AddItemWithTitleText(
        OSXGUIUtils::WellFormedUTF8(subMenu ? subMenu->GetTitle() : nullptr).GetString(), nullptr,
        "");
    if (subMenu)
        if (Kit::CNSMenu* native = AsMenu(static_cast<Kit::id>(subMenu->GetSystemHandle())))
            menu->SetSubmenuForItem(native, item);
    m_Items.push_back(
        new CItemData(nullptr, subMenu, owned, static_cast<int>(m_Items.size()), this));
}

void CMenuBase::ReleaseItems(bool recursive)
{
    // Entries are set to null but not erased, so a second call finds nothing to release and the
    // indices still match the native items, which stay in the menu.
    for (CItemData*& data : m_Items)
    {
        if (!data)
            continue;
        // Must come before the deletion below, which may destroy the sub-menu.
        if (recursive && data->m_SubMenu)
            data->m_SubMenu->ReleaseItems(true);
        // The listener is part of the entry and the event part of the action, so they are
        // separated before either is deleted.
        if (data->m_Action)
            data->m_Action->GetEnableChangedEvent().RemoveListener(&data->m_EnableListener);
        if (data->m_Owned)
        {
            delete data->m_SubMenu;
            delete data->m_Action;
        }
        delete data;
        data = nullptr;
    }
}

void CMenuBase::SetItemChecked(int index, bool checked)
{
    Kit::CNSMenu* menu = AsMenu(m_Menu);
    // The platform raises for an index outside the menu: such a call does nothing here.
    if (!menu || index < 0 || index >= menu->NumberOfItems())
        return;
    menu->ItemAtIndex(index)->SetState(checked ? 1 : 0);
}

void CMenuBase::RunItemAction(int index)
{
    // Also stops the -1 that the item target reports for an unknown sender.
    if (index < 0 || index >= static_cast<int>(m_Items.size()))
        return;
    CItemData* data = m_Items[static_cast<size_t>(index)];
    if (data && data->m_Action)
        data->m_Action->Execute();
}

CMenu::CMenu(const char* title) : CMenuBase(title) {}

void CMenu::OnItemSelected(int index)
{
    RunItemAction(index);
}

} // namespace GUI
} // namespace Zephal
