#pragma once
// The target of native menu items: a run-time created object (class prefix +
// "CPopupMenu_CMenuItemTarget", a subclass of NSObject) with the method menuItemSelected: and two
// variables, "m_callbackMember" (the TIArgCommand<int> to run, not owned) and "m_hMenuMember"
// (the native menu, not retained). menuItemSelected: runs the command with the index of the
// sender in that menu (-1 when the sender is not one of its items); a target without menu or
// without command ignores the call. The pop-up and sub-menus of CMenuBase and the native
// drop-down list use it.
//
// - Create(callback, menu) answers a new instance (retained once: the caller releases it), null
//   when none can be made. SetMenu and SetCallback replace the variables (unbinding sets both to
//   null, so a late choice reaches nothing).
//
// Threads: the UI thread.
#include "Platform/Kit/Runtime.h"
#include "Zephal/Core/Command.h"

namespace Zephal
{
namespace GUI
{

class CMenuItemTarget
{
public:
    static ::Platform::Kit::Class GetClass();
    static ::Platform::Kit::id Create(Core::TIArgCommand<int>* callback, ::Platform::Kit::id menu);
    static void SetMenu(::Platform::Kit::id target, ::Platform::Kit::id menu);
    static void SetCallback(::Platform::Kit::id target, Core::TIArgCommand<int>* callback);

private:
    static void MenuItemSelected(::Platform::Kit::id self, ::Platform::Kit::SEL selector,
                                 ::Platform::Kit::id sender);
    static void Build(::Platform::Kit::Class cls);
};

} // namespace GUI
} // namespace Zephal
