#pragma once
// CButtonUserControl: the mouse and keyboard controller of parameter buttons. Each click
// advances the parameter to its next discrete position and, after the last, wraps to the first
// (loop, the default) or stays.
//
// Contract:
// - SetDown(down, step): nothing when down already matches "the state value is pushed (4)".
//   Down opens the control's edit gesture. Up first steps (when step is set and the control has
//   n > 1 visible positions: index i = trunc(p · (n − 1) + 0.5) goes to i + 1, or to 0 after
//   the last when looping) and then ends the gesture. The pushed flag follows down.
// - Left press: fine mode follows Shift; with Option one gesture resets to the default;
//   otherwise SetDown(true, true). Left release: fine mode follows Shift, SetDown(false, mouse
//   over the widget). A double click is one more press and release.
// - Right press: a gesture begins and the default is written; right release ends it.
// - Leaving while held: the gesture ends without a step, the pushed image goes ("held on
//   leave" remembered); entering again while still held re-opens it.
// - Keys: "d" resets in a gesture of its own (or in the press already held); Return, the
//   arrows and the page keys press on key-down and step on key-up. A key held acts once: its
//   repeats (IKeyEvent::IsRepeat) change nothing, however long it is held. A disabled widget
//   ignores key-downs.
// - Focus lost: a press left open (its release goes elsewhere) is ended without a step.
// - Abandon: ends an open press without a step; owners call it before their control goes.
// - Every handler passes the event on to its next target afterwards.
//
// Ownership: widget, control and state are borrowed; next targets are not owned.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/ParamMouseTarget.h"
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

class CButtonUserControl : public TPushUserControl<CParamMouseTarget>
{
public:
    CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                       GUI::CLightWidget& widget, Controls::IParamControl& control,
                       CPushableWidgetState& state);
    CButtonUserControl(const CButtonUserControl&) = delete;
    CButtonUserControl& operator=(const CButtonUserControl&) = delete;
    ~CButtonUserControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;

    void SetLoop(bool loop) { m_Loop = loop; }
    bool IsLoop() const { return m_Loop; }
    void Abandon() override;

protected:
    bool IsHeld() const override { return m_State->GetValue() == PushableWidget::ePushed; }
    void Hold(bool held) override { SetDown(held, false); }
    bool IsWantedKey(const GUI::IKeyEvent& event) const override;

private:
    void SetDown(bool down, bool step);
    void Press(const GUI::IMouseEvent& event);
    void Release(const GUI::IMouseEvent& event);

    GUI::CLightWidget* m_Widget;   // not owned
    CPushableWidgetState* m_State; // not owned
    bool m_Loop;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
