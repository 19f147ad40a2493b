#pragma once
// CActionButtonUserControl: the controller of action buttons. A click (left button released
// over the widget after a press on it) or a released Return runs the action the slot holds at
// that moment.
//
// Contract ("pushed" means the state value is 4; push and release set the pushed flag):
// - Left press: push when not pushed. Left release: over = the widget's mouse-over flag (taken
//   first); when pushed, release, then Execute when over; "held on leave" cleared. A double
//   click is a press and a release (each passed on), then the double click passed on.
// - Leaving while pushed releases and remembers it; entering again pushes again.
// - Return: pushes on key-down (not on its repeats), and on key-up releases then executes (no
//   mouse-over test).
//   A disabled widget ignores key-downs (a disabled widget never counts as pushed).
// - The release always comes before the execution: the picture has left "pushed" when the
//   action runs, and an action that deletes the widget finds it released.
// - Focus lost: a push left open is released without executing.
// - Every handler passes the event on to its next target afterwards.
//
// Ownership: widget, slot and state are borrowed; next targets are not owned.
//
// Threads: UI thread only; the action runs synchronously inside the release handler.

#include "Zephal/Core/ConnectablePointer.h"
#include "Zephal/DataModel/GUIWidgets/PushUserControl.h"
#include "Zephal/DataModel/Objects/Action.h"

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

class CActionButtonUserControl : public TPushUserControl<GUI::CMouseTarget>
{
public:
    typedef Core::TConnectablePointer<Objects::IConstAction> CActionSlot;

    CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::CLightWidget& widget, CActionSlot& action,
                             CPushableWidgetState& state);
    CActionButtonUserControl(const CActionButtonUserControl&) = delete;
    CActionButtonUserControl& operator=(const CActionButtonUserControl&) = delete;
    ~CActionButtonUserControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;

    // Releases a push left open, without executing.
    void Abandon() override;

protected:
    bool IsHeld() const override { return IsPushed(); }
    void Hold(bool held) override;
    bool IsWantedKey(const GUI::IKeyEvent& event) const override;

private:
    bool IsPushed() const;
    void Press();
    // Ends a push; runs the action when the pointer is over the widget and the release is the
    // person's (not cancelled).
    void Release(bool cancelled);

    GUI::CLightWidget* m_Widget;   // not owned
    CPushableWidgetState* m_State; // not owned
    CActionSlot* m_Action;         // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
