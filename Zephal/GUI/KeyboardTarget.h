#pragma once
// Keyboard targets: receivers of a widget's key and focus input. The native layer asks
// WantsKey before each key-down or key-up and calls OnKeyDown or OnKeyUp only when the answer is
// true; otherwise the platform handles the key.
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

class CKeyboardTarget : public IKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* next = nullptr) : m_Next(next) {}

    IKeyboardTarget* GetNext() const { return m_Next; }

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnKeyPress(const IKeyEvent& event) override;
    bool WantsKey(const IKeyEvent& event) override;
    void OnFocusGained(const IEvent& event) override;
    void OnFocusLost(const IEvent& event) override;

protected:
    IKeyboardTarget* m_Next; // not owned, may be null
};

} // namespace GUI
} // namespace Zephal
