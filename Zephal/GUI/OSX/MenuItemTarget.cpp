/*
 * Builds the run-time class whose instances turn a native menu choice into an indexed command
 * call. Create binds a command and a menu to an instance, and MenuItemSelected reads both back
 * when an item is chosen. Neither is owned, so their owner must clear the bindings before they go
 * away, as CMenuBase's destructor does.
 */
#include "Zephal/GUI/OSX/MenuItemTarget.h"

#include "Platform/Kit/NSMenu.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;

namespace
{
const char* const kCallbackMember = "m_callbackMember";
const char* const kMenuMember = "m_hMenuMember";
} // namespace

void CMenuItemTarget::Build(Kit::Class cls)
{
    Private::AddVoidObjectMethod(cls, Private::g_MenuItemSelectedSelector,
                                 &CMenuItemTarget::MenuItemSelected);
    // The type codes follow the Objective-C encoding: "^v" is a plain pointer, "@" an object.
    Private::AddBindingVariable(cls, kCallbackMember, "^v");
    Private::AddBindingVariable(cls, kMenuMember, "@");
}

Kit::Class CMenuItemTarget::GetClass()
{
    return Private::GetOrCreateClass("CPopupMenu_CMenuItemTarget", "NSObject",
                                     &CMenuItemTarget::Build);
}

Kit::id CMenuItemTarget::Create(Core::TIArgCommand<int>* callback, Kit::id menu)
{
    Kit::id target = Private::CreateBoundInstance(GetClass(), kCallbackMember, callback);
    if (target)
        Private::SetBinding(target, kMenuMember, menu);
    return target;
}

void CMenuItemTarget::SetMenu(Kit::id target, Kit::id menu)
{
    Private::SetBinding(target, kMenuMember, menu);
}

void CMenuItemTarget::SetCallback(Kit::id target, Core::TIArgCommand<int>* callback)
{
    Private::SetBinding(target, kCallbackMember, callback);
}

void CMenuItemTarget::MenuItemSelected(Kit::id self, Kit::SEL, Kit::id sender)
{
    // The bindings are read at each choice, so SetMenu and SetCallback affect the next one.
    auto* menu = dynamic_cast<Kit::CNSMenu*>(
        Kit::AsKitObject(static_cast<Kit::id>(Private::GetBinding(self, kMenuMember))));
    auto* callback =
        static_cast<Core::TIArgCommand<int>*>(Private::GetBinding(self, kCallbackMember));
    if (!menu || !callback)
        return;
    auto* item = dynamic_cast<Kit::CNSMenuItem*>(Kit::AsKitObject(sender));
    // The index is looked up at the moment of choice: the third item gives 2.
    callback->Execute(item ? static_cast<int>(menu->IndexOfItem(item)) : -1);
}

} // namespace GUI
} // namespace Zephal
