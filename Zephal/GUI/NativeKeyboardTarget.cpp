/*
 * Hands key and focus events to the window procedure's native default, ignoring which operation
 * delivered them, since the native event alone is passed on.
 */
#include "Zephal/GUI/NativeKeyboardTarget.h"

namespace Zephal
{
namespace GUI
{

void CNativeKeyboardTarget::RouteKey(KeyCall, const IKeyEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

void CNativeKeyboardTarget::RouteFocus(FocusCall, const IEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

bool CNativeKeyboardTarget::WantsKey(const IKeyEvent&)
{
    return false;
}

} // namespace GUI
} // namespace Zephal
