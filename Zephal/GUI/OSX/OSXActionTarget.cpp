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
    Private::AddBindingVariable(cls, kCallbackMember, "^{ICommand=^^?}");
}

Kit::Class COSXActionTarget::GetClass()
{
    return Private::GetOrCreateClass("COSXActionTarget", "NSObject", &COSXActionTarget::Build);
}

Kit::id COSXActionTarget::Create(Core::ICommand* command)
{
    Kit::Class cls = GetClass();
    if (!cls)
        return nullptr;
    Kit::id target = Kit::CreateInstance(cls);
    if (!target)
        return nullptr;
    Private::SetBinding(target, kCallbackMember, command);
    return target;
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
