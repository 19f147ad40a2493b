#pragma once
// CNativeWidgetEventsHandler: the default events target of a native widget. Size, move, enable
// and destroy notifications need nothing by default; OnCreate accepts the new native object;
// OnSystemEvent hands its native event to the native object's default processing.
//
// The window procedure is the widget's own; it is not owned.
//
// Threads: the UI thread of the widget.

#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Zephal/GUI/WindowProc.h"

namespace Zephal
{
namespace GUI
{

class CNativeWidgetEventsHandler : public virtual IWidgetEventsTarget
{
public:
    explicit CNativeWidgetEventsHandler(IWindowProc& proc) : m_Proc(&proc) {}

    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    bool OnCreate(const IWindowCreateEvent& event) override;
    void OnDestroy(const IEvent& event) override;
    void OnSystemEvent(const IEvent& event) override;

private:
    IWindowProc* m_Proc; // not owned
};

} // namespace GUI
} // namespace Zephal
