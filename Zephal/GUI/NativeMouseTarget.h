#pragma once
// CNativeMouseTarget: the default mouse target of a native widget, at the end of its chain. The
// button, click, hover, drag and wheel events go back to the native object's default
// processing (IWindowProc::CallNativeDefault with the event's native event); right click,
// enter, move and leave have no platform default and do nothing.
//
// The window procedure is the widget's own; it is not owned and outlives the target (both die
// with their native widget).
//
// Threads: the UI thread of the widget.

#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/GUI/WindowProc.h"

namespace Zephal
{
namespace GUI
{

class CNativeMouseTarget : public CRoutingMouseTarget
{
public:
    explicit CNativeMouseTarget(IWindowProc& proc) : m_Proc(&proc) {}

    // No platform default.
    void OnRightClick(const IMouseEvent& event) override;
    void OnMouseEnter(const IMouseEvent& event) override;
    void OnMouseMove(const IMouseEvent& event) override;

protected:
    void Route(MouseCall call, const IMouseEvent& event) override;
    void RouteLeave(const IEvent& event) override;
    void RouteWheel(const IMouseWheelEvent& event) override;

private:
    IWindowProc* m_Proc; // not owned
};

} // namespace GUI
} // namespace Zephal
