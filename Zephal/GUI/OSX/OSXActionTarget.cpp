/*
 * Makes a run-time class whose instances hold a command pointer and execute that command when a
 * control sends its action. Create and SetCommand write the pointer, and OnAction reads it again
 * at each action, so a rebound target runs its new command from the next action on.
 */
#include "Zephal/GUI/OSX/OSXActionTarget.h"

#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;

namespace
{
const char* const kCallbackMember = "m_callbackMember";
}

void COSXActionTarget::Build(Kit::Class cls)
{
    Private::AddVoidObjectMethod(cls, Private::g_OnActionSelector, &COSXActionTarget::OnAction);
    // The variable is added while the class is being built, since the Objective-C runtime refuses
    // new instance variables once a class is registered.
    Private::AddBindingVariable(cls, kCallbackMember, "^{ICommand=^^?}");
}

Kit::Class COSXActionTarget::GetClass()
{
    return Private::GetOrCreateClass("COSXActionTarget", "NSObject", &COSXActionTarget::Build);
}

Kit::id COSXActionTarget::Create(Core::ICommand* command)
{
    return Private::CreateBoundInstance(GetClass(), kCallbackMember, command);
}

void COSXActionTarget::SetCommand(Kit::id target, Core::ICommand* command)
{
    Private::SetBinding(target, kCallbackMember, command);
}

Core::ICommand* COSXActionTarget::GetCommand(Kit::id target)
{
    return static_cast<Core::ICommand*>(Private::GetBinding(target, kCallbackMember));
}

void COSXActionTarget::OnAction(Kit::id self, Kit::SEL, Kit::id)
{
    if (Core::ICommand* command = GetCommand(self))
        command->Execute();
}

} // namespace GUI
} // namespace Zephal
