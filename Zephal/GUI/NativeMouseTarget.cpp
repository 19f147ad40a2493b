#include "Zephal/GUI/NativeMouseTarget.h"

namespace Zephal
{
namespace GUI
{

#define ZEPHAL_MOUSE_TO_NATIVE(Operation, EventType)                                               \
    void CNativeMouseTarget::Operation(const EventType& event)                                     \
    {                                                                                              \
        m_Proc->CallNativeDefault(event.GetNativeEvent());                                         \
    }

ZEPHAL_MOUSE_TO_NATIVE(OnLeftButtonDown, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnLeftButtonUp, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnLeftClick, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnLeftDoubleClick, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnRightButtonDown, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnRightButtonUp, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnRightDoubleClick, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnMouseHover, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnMouseDrag, IMouseEvent)
ZEPHAL_MOUSE_TO_NATIVE(OnMouseWheel, IMouseWheelEvent)

#undef ZEPHAL_MOUSE_TO_NATIVE

void CNativeMouseTarget::OnRightClick(const IMouseEvent&) {}

void CNativeMouseTarget::OnMouseEnter(const IMouseEvent&) {}

void CNativeMouseTarget::OnMouseMove(const IMouseEvent&) {}

void CNativeMouseTarget::OnMouseLeave(const IEvent&) {}

} // namespace GUI
} // namespace Zephal
