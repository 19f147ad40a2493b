/*
 * Three style functions funnel into one dispatcher, which passes the arguments on to the
 * replaceable hook, else to the default one, else drops the box. Both slots are swapped by atomic
 * exchange, so whoever sets one gets the old pointer back and can restore it.
 */
#include "Platform/System/MessageBox.h"

#include <atomic>

namespace Platform
{
namespace
{
std::atomic<IMessageBoxHook*> g_Hook{nullptr};
std::atomic<IMessageBoxHook*> g_DefaultHook{nullptr};

void Show(EMessageStyle style, void* owner, const char* text, const char* headline)
{
    // Read once into a local, so a hook cleared after the test cannot become a null call.
    IMessageBoxHook* hook = g_Hook.load(std::memory_order_acquire);
    if (hook == nullptr)
        hook = g_DefaultHook.load(std::memory_order_acquire);
    if (hook != nullptr)
        hook->Show(style, owner, text, headline);
}
} // namespace

void ShowErrorMessage(void* owner, const char* text, const char* headline)
{
    Show(EMessageStyle::kError, owner, text, headline);
}

void ShowWarningMessage(void* owner, const char* text, const char* headline)
{
    Show(EMessageStyle::kWarning, owner, text, headline);
}

void ShowInfoMessage(void* owner, const char* text, const char* headline)
{
    Show(EMessageStyle::kInfo, owner, text, headline);
}

IMessageBoxHook* SetMessageBoxHook(IMessageBoxHook* hook)
{
    return g_Hook.exchange(hook, std::memory_order_acq_rel);
}

IMessageBoxHook* SetDefaultMessageBoxHook(IMessageBoxHook* hook)
{
    return g_DefaultHook.exchange(hook, std::memory_order_acq_rel);
}

} // namespace Platform
