// A small loadable module over the run-time class registry: the two-module test builds it twice
// (one source, two files) and loads both into one process, as the two plug-ins are.

#include "Platform/Kit/NSObject.h"
#include "Zephal/GUI/OSX/OSXActionTarget.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
namespace Private = Zephal::GUI::Private;

class CCountCommand : public Zephal::Core::ICommand
{
public:
    explicit CCountCommand(int* count) : m_Count(count) {}
    void Execute() override { ++*m_Count; }

private:
    int* m_Count;
};
} // namespace

MODULE_EXPORT const char* RuntimeClassModule_Prefix()
{
    return Private::GetModulePrefix();
}

MODULE_EXPORT unsigned RuntimeClassModule_RegistryCount()
{
    return Private::CRuntimeClassRegistry::GetInstance().GetCount();
}

MODULE_EXPORT bool RuntimeClassModule_RegisterNull()
{
    return Private::RegisterRuntimeClass(nullptr);
}

// Makes an action target (its class on first use), works it once and lets it go; answers how
// many times its command ran.
MODULE_EXPORT int RuntimeClassModule_UseActionTarget()
{
    int count = 0;
    CCountCommand command(&count);
    Platform::Kit::id target = Zephal::GUI::COSXActionTarget::Create(&command);
    if (!target)
        return -1;
    Platform::Kit::SendVoidObject(target, Private::g_OnActionSelector, nullptr);
    Platform::Kit::Release(target);
    return count;
}
