/*
 * Answers the toolkit's questions about one mouse or wheel call by going back to the borrowed
 * native call object on each query. Only the three button flags are stored here, fixed at
 * construction; position, modifiers, cancel state and wheel delta come from the NSEvent. A query
 * that finds no event gives a neutral answer instead of failing. Both records share one modifier
 * test, so they agree on which keys count.
 */
#include "Zephal/GUI/OSX/OSXMouseEvent.h"

#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/Core/IntConversion.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace GUI
{
namespace Private
{

namespace Kit = ::Platform::Kit;

bool IsNSEventModifierPressed(id nsEvent, int modifier)
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(nsEvent);
    if (!event)
        return false;
    unsigned long flag = 0;
    switch (modifier)
    {
    case Modifier::kAlt:
        flag = Kit::kNSAlternateKeyMask;
        break;
    case Modifier::kShift:
        flag = Kit::kNSShiftKeyMask;
        break;
    case Modifier::kControl:
        flag = Kit::kNSControlKeyMask;
        break;
    default:
        return false;
    }
    // Only the asked bit counts, so other held keys do not matter: Shift with Control is 0x60000,
    // and masking with 0x20000 still leaves Shift set.
    return (event->GetModifierFlags() & flag) != 0;
}

// --- COSXMouseEvent ------------------------------------------------------------------------

COSXMouseEvent::COSXMouseEvent(COSXNativeNSEvent& native, bool rightButton, bool leftButton,
                               bool otherButton)
    : m_Native(&native), m_RightButton(rightButton), m_LeftButton(leftButton),
      m_OtherButton(otherButton)
{
}

Core::C2DPoint COSXMouseEvent::GetPosition() const
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(m_Native->GetNSEvent());
    Kit::CNSView* view = OSXGUIUtils::AsNSView(m_Native->GetReceiver());
    if (!event || !view)
        return Core::C2DPoint();
    // A null source view means window coordinates, which is what locationInWindow is given in. The
    // second conversion must use the same view, because its flip state and height decide y.
    const Kit::NSPoint inView = view->ConvertPointFromView(event->GetLocationInWindow(), nullptr);
    return OSXGUIUtils::PointFromNativeInView(view, inView);
}

bool COSXMouseEvent::IsModifierPressed(int modifier) const
{
    return IsNSEventModifierPressed(m_Native->GetNSEvent(), modifier);
}

bool COSXMouseEvent::IsCancelled() const
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(m_Native->GetNSEvent());
    return event && event->IsCancelled();
}

bool COSXMouseEvent::IsButtonPressed(int button) const
{
    // The flags come from the maker and could be set without an event, so this test comes first.
    if (!m_Native->GetNSEvent())
        return false;
    switch (button)
    {
    case MouseButton::kLeft:
        return m_LeftButton;
    case MouseButton::kRight:
        return m_RightButton;
    case MouseButton::kMiddle:
        return m_OtherButton;
    default:
        return false;
    }
}

bool COSXMouseEvent::IsAnyButtonPressed() const
{
    // Asking through IsButtonPressed, not the flags directly, keeps its missing-event rule in
    // force here.
    for (int button = 0; button <= 3; ++button)
    {
        if (IsButtonPressed(button))
            return true;
    }
    return false;
}

// --- COSXMouseWheelEvent -------------------------------------------------------------------

int COSXMouseWheelEvent::GetDelta() const
{
    Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(m_Native->GetNSEvent());
    if (!event)
        return 0;
    return Core::TruncateToInt(event->GetDeltaY());
}

bool COSXMouseWheelEvent::IsModifierPressed(int modifier) const
{
    return IsNSEventModifierPressed(m_Native->GetNSEvent(), modifier);
}

} // namespace Private
} // namespace GUI
} // namespace Zephal
