#pragma once
// CToggleSwitchUserControl: the controller of momentary switches. While the left button or a
// switch key is held the parameter sits at position 1 (its maximum, or its minimum on a
// reversed control); on release it goes back to position 0. Press and release are one edit
// gesture.
//
// Contract:
// - SetDown(b): nothing when b equals the held flag. Down: gesture begins, position 1. Up:
//   position 0, gesture ends. The pushed flag follows.
// - Left press: down. Left release: up ("down on leave" cleared). A double click is a press,
//   a release, and the double click passed on.
// - Leaving while held releases (remembering it); entering again while still held presses
//   again.
// - Keys: Return, the arrows and the page keys press on key-down and release on key-up;
//   repeats (IKeyEvent::IsRepeat) change nothing. A disabled widget ignores key-downs.
// - Focus lost: a held switch is released (its key-up goes elsewhere).
// - Abandon releases a held switch; owners call it before their control goes.
// - Every handler passes the event on to its next target afterwards.
//
// Ownership: widget, control and state are borrowed; next targets are not owned.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/PushUserControl.h"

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

class CToggleSwitchUserControl : public TPushUserControl<GUI::CMouseTarget>
{
public:
    CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::CLightWidget& widget, Controls::IParamControl& control,
                             CPushableWidgetState& state);
    CToggleSwitchUserControl(const CToggleSwitchUserControl&) = delete;
    CToggleSwitchUserControl& operator=(const CToggleSwitchUserControl&) = delete;
    ~CToggleSwitchUserControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;

    bool IsDown() const { return m_Down; }
    void SetDown(bool down);
    void Abandon() override;

protected:
    bool IsHeld() const override { return m_Down; }
    void Hold(bool held) override { SetDown(held); }
    bool IsWantedKey(const GUI::IKeyEvent& event) const override { return IsPushKey(event); }

private:
    GUI::CLightWidget* m_Widget;   // not owned
    CPushableWidgetState* m_State; // not owned
    bool m_Down;
    Controls::IParamControl* m_Control; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
