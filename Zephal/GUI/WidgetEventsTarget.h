#pragma once
// Widget events targets: receivers of a native widget's life-cycle notifications. A native widget
// has exactly one current events target; by default its CNativeWidgetEventsHandler.
//
// - OnSize, OnMove, OnEnable: the size, the position in the parent or the enabled state
//   changed (the record carries the new value).
// - OnCreate: the native object has just been created; false makes the native layer destroy it
//   again, and creation fails.
// - OnDestroy: the native object is being destroyed.
// - OnSystemEvent: the native view has been moved into a window.
//
// CWidgetEventsTarget wraps another target (not owned) and passes every notification on to it
// unchanged (OnCreate answers the wrapped target's answer). Classes that want to see some of
// the notifications derive from it, override those, and call the base to pass them on.
//
// Threads: the UI thread of the widget.

#include "Zephal/GUI/Event.h"

namespace Zephal
{
namespace GUI
{

class IWidgetBaseEventsTarget
{
public:
    virtual void OnSize(const ISizeEvent& event) = 0;
    virtual void OnMove(const IPositionEvent& event) = 0;
    virtual void OnEnable(const IEnableEvent& event) = 0;
    virtual ~IWidgetBaseEventsTarget() {}
};

class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
{
public:
    virtual bool OnCreate(const IWindowCreateEvent& event) = 0;
    virtual void OnDestroy(const IEvent& event) = 0;
    virtual void OnSystemEvent(const IEvent& event) = 0;
};

class CWidgetEventsTarget : public virtual IWidgetEventsTarget
{
public:
    explicit CWidgetEventsTarget(IWidgetEventsTarget& wrapped) : m_Wrapped(&wrapped) {}

    void OnSize(const ISizeEvent& event) override { m_Wrapped->OnSize(event); }
    void OnMove(const IPositionEvent& event) override { m_Wrapped->OnMove(event); }
    void OnEnable(const IEnableEvent& event) override { m_Wrapped->OnEnable(event); }
    bool OnCreate(const IWindowCreateEvent& event) override { return m_Wrapped->OnCreate(event); }
    void OnDestroy(const IEvent& event) override { m_Wrapped->OnDestroy(event); }
    void OnSystemEvent(const IEvent& event) override { m_Wrapped->OnSystemEvent(event); }

private:
    IWidgetEventsTarget* m_Wrapped; // not owned
};

} // namespace GUI
} // namespace Zephal
