#include "Zephal/GUI/NativeKeyboardTarget.h"

namespace Zephal
{
namespace GUI
{

void CNativeKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

void CNativeKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

void CNativeKeyboardTarget::OnKeyPress(const IKeyEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

bool CNativeKeyboardTarget::WantsKey(const IKeyEvent&)
{
    return false;
}

void CNativeKeyboardTarget::OnFocusGained(const IEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

void CNativeKeyboardTarget::OnFocusLost(const IEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

} // namespace GUI
} // namespace Zephal
