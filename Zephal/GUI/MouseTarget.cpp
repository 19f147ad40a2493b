/*
 * Funnels the twelve operations that take an IMouseEvent into Route, naming each by a member
 * pointer; leave and wheel events have hooks of their own. CMouseTarget's hooks repeat the same
 * operation on m_Next, so an event moves down the chain one target at a time.
 */
#include "Zephal/GUI/MouseTarget.h"

namespace Zephal
{
namespace GUI
{

// The pointer names the operation of IMouseTarget, so a call through it is virtual and reaches the
// receiver's own override.
#define ZEPHAL_ROUTE_MOUSE(Operation)                                                              \
    void CRoutingMouseTarget::Operation(const IMouseEvent& event)                                  \
    {                                                                                              \
        Route(&IMouseTarget::Operation, event);                                                    \
    }

ZEPHAL_ROUTE_MOUSE(OnLeftButtonDown)
ZEPHAL_ROUTE_MOUSE(OnLeftButtonUp)
ZEPHAL_ROUTE_MOUSE(OnLeftClick)
ZEPHAL_ROUTE_MOUSE(OnLeftDoubleClick)
ZEPHAL_ROUTE_MOUSE(OnRightButtonDown)
ZEPHAL_ROUTE_MOUSE(OnRightButtonUp)
ZEPHAL_ROUTE_MOUSE(OnRightClick)
ZEPHAL_ROUTE_MOUSE(OnRightDoubleClick)
ZEPHAL_ROUTE_MOUSE(OnMouseEnter)
ZEPHAL_ROUTE_MOUSE(OnMouseMove)
ZEPHAL_ROUTE_MOUSE(OnMouseHover)
ZEPHAL_ROUTE_MOUSE(OnMouseDrag)

#undef ZEPHAL_ROUTE_MOUSE

void CRoutingMouseTarget::OnMouseLeave(const IEvent& event)
{
    RouteLeave(event);
}

void CRoutingMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    RouteWheel(event);
}

void CMouseTarget::Route(MouseCall call, const IMouseEvent& event)
{
    // The null test ends the chain: OnMouseMove on a last target returns without any call.
    if (m_Next != nullptr)
    {
        (m_Next->*call)(event);
    }
}

void CMouseTarget::RouteLeave(const IEvent& event)
{
    if (m_Next != nullptr)
    {
        m_Next->OnMouseLeave(event);
    }
}

void CMouseTarget::RouteWheel(const IMouseWheelEvent& event)
{
    if (m_Next != nullptr)
    {
        m_Next->OnMouseWheel(event);
    }
}

} // namespace GUI
} // namespace Zephal
