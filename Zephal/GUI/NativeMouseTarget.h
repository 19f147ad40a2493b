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

class CNativeMouseTarget : public IMouseTarget
{
public:
    explicit CNativeMouseTarget(IWindowProc& proc) : m_Proc(&proc) {}

    void OnLeftButtonDown(const IMouseEvent& event) override;
    void OnLeftButtonUp(const IMouseEvent& event) override;
    void OnLeftClick(const IMouseEvent& event) override;
    void OnLeftDoubleClick(const IMouseEvent& event) override;
    void OnRightButtonDown(const IMouseEvent& event) override;
    void OnRightButtonUp(const IMouseEvent& event) override;
    void OnRightClick(const IMouseEvent& event) override;
    void OnRightDoubleClick(const IMouseEvent& event) override;
    void OnMouseEnter(const IMouseEvent& event) override;
    void OnMouseMove(const IMouseEvent& event) override;
    void OnMouseHover(const IMouseEvent& event) override;
    void OnMouseLeave(const IEvent& event) override;
    void OnMouseDrag(const IMouseEvent& event) override;
    void OnMouseWheel(const IMouseWheelEvent& event) override;

private:
    IWindowProc* m_Proc; // not owned
};

} // namespace GUI
} // namespace Zephal
