#pragma once
// TPushUserControl: the rules the controllers of push widgets (parameter buttons, momentary
// switches, action buttons) share, over the mouse target they extend.
// - Leaving the widget while held lets go without effect and remembers it ("held on leave");
//   entering again holds again when that is remembered.
// - The keys the derived class names (IsWantedKey) are wanted; other keys go on.
// - Focus lost: Abandon (a press whose release goes elsewhere is let go), then passed on.
// The derived class says whether it is held (IsHeld) and how to hold or let go without effect
// (Hold); it forgets "held on leave" where a press ends (ForgetHeldOnLeave). It keeps its widget
// and state itself.
//
// Ownership: next targets are not owned.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/GUI/KeyboardTarget.h"
#include "Zephal/GUI/MouseTarget.h"

#include <utility>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

template <class MouseBase> class TPushUserControl : public MouseBase, public GUI::CKeyboardTarget
{
public:
    TPushUserControl(const TPushUserControl&) = delete;
    TPushUserControl& operator=(const TPushUserControl&) = delete;

    void OnMouseLeave(const GUI::IEvent& event) override
    {
        m_HeldOnLeave = IsHeld();
        Hold(false);
        MouseBase::OnMouseLeave(event);
    }

    void OnMouseEnter(const GUI::IMouseEvent& event) override
    {
        Hold(m_HeldOnLeave);
        MouseBase::OnMouseEnter(event);
    }

    bool WantsKey(const GUI::IKeyEvent& event) override
    {
        if (IsWantedKey(event))
            return true;
        return CKeyboardTarget::WantsKey(event);
    }

    void OnFocusLost(const GUI::IEvent& event) override
    {
        Abandon();
        CKeyboardTarget::OnFocusLost(event);
    }

    // Lets go of a press left open, without its effect; owners call it before their control
    // goes.
    virtual void Abandon() = 0;

protected:
    template <class... A>
    TPushUserControl(GUI::IKeyboardTarget* nextKeyboard, A&&... mouseArguments)
        : MouseBase(std::forward<A>(mouseArguments)...), GUI::CKeyboardTarget(nextKeyboard)
    {
    }

    // Return, the arrows and the page keys.
    static bool IsPushKey(const GUI::IKeyEvent& event)
    {
        const int code = event.GetKeyCode();
        return code == GUI::KeyCode::kReturn ||
               (code >= GUI::KeyCode::kUp && code <= GUI::KeyCode::kPageDown);
    }

    virtual bool IsHeld() const = 0;
    virtual void Hold(bool held) = 0;
    virtual bool IsWantedKey(const GUI::IKeyEvent& event) const = 0;

    // A press ended: coming back over the widget does not hold again.
    void ForgetHeldOnLeave() { m_HeldOnLeave = false; }

private:
    bool m_HeldOnLeave = false;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
