#pragma once
// Mouse targets: receivers of a widget's mouse input, one operation per kind of event.
// A native widget calls its current mouse target; a light-widget host routes the same calls into
// its tree. Targets chain: input controllers handle what they want and pass the rest on.
//
// CRoutingMouseTarget implements every operation by handing the event to one hook, Route, with
// the operation it came in through (the leave and wheel events, of other kinds, go to RouteLeave
// and RouteWheel): a target that treats all kinds alike writes the hooks only, and overrides
// just the operations it treats apart.
//
// CMouseTarget forwards every operation to its next target with the very same event object;
// without a next target (null) the event is swallowed. The next target is not owned.
//
// OnMouseLeave takes a plain IEvent: a leave can be reported without a position.
//
// Threads: the UI thread that received the event.

#include "Zephal/GUI/Event.h"

namespace Zephal
{
namespace GUI
{

class IMouseTarget
{
public:
    virtual void OnLeftButtonDown(const IMouseEvent& event) = 0;
    virtual void OnLeftButtonUp(const IMouseEvent& event) = 0;
    virtual void OnLeftClick(const IMouseEvent& event) = 0;
    virtual void OnLeftDoubleClick(const IMouseEvent& event) = 0;
    virtual void OnRightButtonDown(const IMouseEvent& event) = 0;
    virtual void OnRightButtonUp(const IMouseEvent& event) = 0;
    virtual void OnRightClick(const IMouseEvent& event) = 0;
    virtual void OnRightDoubleClick(const IMouseEvent& event) = 0;
    virtual void OnMouseEnter(const IMouseEvent& event) = 0;
    virtual void OnMouseMove(const IMouseEvent& event) = 0;
    virtual void OnMouseHover(const IMouseEvent& event) = 0;
    virtual void OnMouseLeave(const IEvent& event) = 0;
    virtual void OnMouseDrag(const IMouseEvent& event) = 0;
    virtual void OnMouseWheel(const IMouseWheelEvent& event) = 0;
    virtual ~IMouseTarget() {}
};

class CRoutingMouseTarget : public IMouseTarget
{
public:
    // One of the operations that take a mouse event.
    typedef void (IMouseTarget::*MouseCall)(const IMouseEvent&);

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

protected:
    // `call` is the operation the event came in through.
    virtual void Route(MouseCall call, const IMouseEvent& event) = 0;
    virtual void RouteLeave(const IEvent& event) = 0;
    virtual void RouteWheel(const IMouseWheelEvent& event) = 0;
};

class CMouseTarget : public CRoutingMouseTarget
{
public:
    explicit CMouseTarget(IMouseTarget* next = nullptr) : m_Next(next) {}

    IMouseTarget* GetNext() const { return m_Next; }

protected:
    void Route(MouseCall call, const IMouseEvent& event) override;
    void RouteLeave(const IEvent& event) override;
    void RouteWheel(const IMouseWheelEvent& event) override;

    IMouseTarget* m_Next; // not owned, may be null
};

} // namespace GUI
} // namespace Zephal
