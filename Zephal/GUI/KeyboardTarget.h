#pragma once
// Keyboard targets: receivers of a widget's key and focus input. The native layer asks
// WantsKey before each key-down or key-up and calls OnKeyDown or OnKeyUp only when the answer is
// true; otherwise the platform handles the key.
//
// CRoutingKeyboardTarget implements the key operations by handing the event to one hook,
// RouteKey, and the focus operations to another, RouteFocus, each with the operation the event
// came in through; WantsKey stays with the derived class.
//
// CKeyboardTarget forwards every operation to its next target with the same event object;
// without a next target (null) the event is swallowed and WantsKey answers false. The next
// target is not owned.
//
// Threads: the UI thread that received the event.

#include "Zephal/GUI/Event.h"

namespace Zephal
{
namespace GUI
{

class IKeyboardTarget
{
public:
    virtual void OnKeyDown(const IKeyEvent& event) = 0;
    virtual void OnKeyUp(const IKeyEvent& event) = 0;
    virtual void OnKeyPress(const IKeyEvent& event) = 0;
    virtual bool WantsKey(const IKeyEvent& event) = 0;
    virtual void OnFocusGained(const IEvent& event) = 0;
    virtual void OnFocusLost(const IEvent& event) = 0;
    virtual ~IKeyboardTarget() {}
};

class CRoutingKeyboardTarget : public IKeyboardTarget
{
public:
    // One of the key operations, one of the focus operations.
    typedef void (IKeyboardTarget::*KeyCall)(const IKeyEvent&);
    typedef void (IKeyboardTarget::*FocusCall)(const IEvent&);

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnKeyPress(const IKeyEvent& event) override;
    void OnFocusGained(const IEvent& event) override;
    void OnFocusLost(const IEvent& event) override;

protected:
    // `call` is the operation the event came in through.
    virtual void RouteKey(KeyCall call, const IKeyEvent& event) = 0;
    virtual void RouteFocus(FocusCall call, const IEvent& event) = 0;
};

class CKeyboardTarget : public CRoutingKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* next = nullptr) : m_Next(next) {}

    IKeyboardTarget* GetNext() const { return m_Next; }

    bool WantsKey(const IKeyEvent& event) override;

protected:
    void RouteKey(KeyCall call, const IKeyEvent& event) override;
    void RouteFocus(FocusCall call, const IEvent& event) override;

    IKeyboardTarget* m_Next; // not owned, may be null
};

} // namespace GUI
} // namespace Zephal
