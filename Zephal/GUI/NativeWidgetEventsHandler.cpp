/*
 * Supplies default answers to widget notifications, passing only system events on to the window
 * procedure.
 */
#include "Zephal/GUI/NativeWidgetEventsHandler.h"

namespace Zephal
{
namespace GUI
{

void CNativeWidgetEventsHandler::OnSize(const ISizeEvent&) {}

void CNativeWidgetEventsHandler::OnMove(const IPositionEvent&) {}

void CNativeWidgetEventsHandler::OnEnable(const IEnableEvent&) {}

// The event is not examined, so creation is accepted whatever it describes.
bool CNativeWidgetEventsHandler::OnCreate(const IWindowCreateEvent&)
{
    return true;
}

void CNativeWidgetEventsHandler::OnDestroy(const IEvent&) {}

void CNativeWidgetEventsHandler::OnSystemEvent(const IEvent& event)
{
    m_Proc->CallNativeDefault(event.GetNativeEvent());
}

} // namespace GUI
} // namespace Zephal
