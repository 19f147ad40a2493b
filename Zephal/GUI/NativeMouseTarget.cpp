/*
 * Sends mouse events to the window procedure's native default. The three overrides below stop
 * their events before Route, which would otherwise hand them to that default like the rest.
 */
#include "Zephal/GUI/NativeMouseTarget.h"

namespace Zephal
{
namespace GUI
{

void CNativeMouseTarget::Route(MouseCall, const IMouseEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

void CNativeMouseTarget::RouteWheel(const IMouseWheelEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

void CNativeMouseTarget::RouteLeave(const IEvent&) {}

void CNativeMouseTarget::OnRightClick(const IMouseEvent&) {}

void CNativeMouseTarget::OnMouseEnter(const IMouseEvent&) {}

void CNativeMouseTarget::OnMouseMove(const IMouseEvent&) {}

} // namespace GUI
} // namespace Zephal
