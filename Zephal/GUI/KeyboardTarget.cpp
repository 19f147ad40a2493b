/*
 * Funnels key and focus calls: each operation passes its own member pointer to a hook, and the
 * chaining target applies that pointer to its next target.
 */
#include "Zephal/GUI/KeyboardTarget.h"

namespace Zephal
{
namespace GUI
{

void CRoutingKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    RouteKey(&IKeyboardTarget::OnKeyDown, event);
}

void CRoutingKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    RouteKey(&IKeyboardTarget::OnKeyUp, event);
}

void CRoutingKeyboardTarget::OnKeyPress(const IKeyEvent& event)
{
    RouteKey(&IKeyboardTarget::OnKeyPress, event);
}

void CRoutingKeyboardTarget::OnFocusGained(const IEvent& event)
{
    RouteFocus(&IKeyboardTarget::OnFocusGained, event);
}

void CRoutingKeyboardTarget::OnFocusLost(const IEvent& event)
{
    RouteFocus(&IKeyboardTarget::OnFocusLost, event);
}

void CKeyboardTarget::RouteKey(KeyCall call, const IKeyEvent& event)
{
    // The pointer names an interface method but the call is virtual, so the next target's own
    // override runs.
    if (m_Next != nullptr)
        (m_Next->*call)(event);
}

void CKeyboardTarget::RouteFocus(FocusCall call, const IEvent& event)
{
    if (m_Next != nullptr)
        (m_Next->*call)(event);
}

bool CKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    // The question travels down the chain, and a null end answers false.
    return m_Next != nullptr && m_Next->WantsKey(event);
}

} // namespace GUI
} // namespace Zephal
