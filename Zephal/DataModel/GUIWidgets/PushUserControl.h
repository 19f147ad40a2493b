#pragma once
// TPushUserControl: the rules the controllers of push widgets (parameter buttons, momentary
// switches, action buttons) share, over the mouse target they extend.
// - Leaving the widget while held lets go without effect and remembers it ("held on leave");
//   entering again holds again when that is remembered.
// - The keys the derived class names (IsWantedKey) are wanted; other keys go on.
// - Focus lost: Abandon (a press whose release goes elsewhere is let go), then passed on.
// The derived class says whether it is held (IsHeld) and how to hold or let go without effect
// (Hold); it clears "held on leave" where a press ends.
//
// Ownership: widget and state are borrowed; next targets are not owned.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/GUI/KeyboardTarget.h"
#include "Zephal/GUI/MouseTarget.h"

#include <utility>

namespace Zephal
{
namespace GUI
{
class CLightWidget;
} // namespace GUI

namespace DataModel
{
namespace GUIWidgets
{

template <class MouseBase>
class TPushUserControl : public MouseBase, public GUI::CKeyboardTarget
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
    TPushUserControl(GUI::IKeyboardTarget* nextKeyboard, GUI::CLightWidget& widget,
                     CPushableWidgetState& state, A&&... mouseArguments)
        : MouseBase(std::forward<A>(mouseArguments)...),
          GUI::CKeyboardTarget(nextKeyboard),
          m_Widget(&widget),
          m_HeldOnLeave(false),
          m_State(&state)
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

    GUI::CLightWidget* m_Widget; // not owned
    bool m_HeldOnLeave;
    CPushableWidgetState* m_State; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
