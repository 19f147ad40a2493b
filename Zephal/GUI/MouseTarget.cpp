#include "Zephal/GUI/MouseTarget.h"

namespace Zephal
{
namespace GUI
{

#define ZEPHAL_FORWARD_MOUSE(Operation, EventType)                                                 \
    void CMouseTarget::Operation(const EventType& event)                                           \
    {                                                                                              \
        if (m_Next != nullptr)                                                                     \
        {                                                                                          \
            m_Next->Operation(event);                                                              \
        }                                                                                          \
    }

ZEPHAL_FORWARD_MOUSE(OnLeftButtonDown, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnLeftButtonUp, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnLeftClick, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnLeftDoubleClick, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnRightButtonDown, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnRightButtonUp, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnRightClick, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnRightDoubleClick, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnMouseEnter, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnMouseMove, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnMouseHover, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnMouseLeave, IEvent)
ZEPHAL_FORWARD_MOUSE(OnMouseDrag, IMouseEvent)
ZEPHAL_FORWARD_MOUSE(OnMouseWheel, IMouseWheelEvent)

#undef ZEPHAL_FORWARD_MOUSE

} // namespace GUI
} // namespace Zephal
