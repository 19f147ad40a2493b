#pragma once
// CParamKnobKeyboardControl: the keyboard controller of the knob-like widgets (knob, linear
// slider, parameter text control).
//
// Contract:
// - GetStep, one key press: n = visible positions count; 1 / (n − 1) when n > 1; 0 when
//   0 < n ≤ 1 (one position); else d / range (d = 1 / fine ratio in fine mode, else 1), or 0
//   with a range of 0.
// - Key-down: fine mode follows Shift, c = repeat count, then: "+" steps by c (by −c on a
//   reversed control), "-" the other way; up and right arrows step by c, down and left by −c;
//   page up and page down step by ±c pages of GetKeyStepRatio steps; "D"/"d" resets to the
//   default; "E"/"e" opens the fine-edit panel at the widget's top-left corner on the screen.
//   A stepping or reset key opens an edit gesture that lasts to the key-up.
//   A zero step writes nothing. A step of a continuous control that would round back to the
//   value of an integer or two-state parameter reaches its next value instead
//   (GetSteppedPosition), so every press moves.
// - Repeats (IKeyEvent::IsRepeat) of a key held step on in its gesture (or, when another
//   key's release ended that one, in a gesture of their own); the reset and fine-edit keys act
//   once a press. A repeat of a key this controller did not take the press of (pressed on
//   another control, or before the focus was lost) does nothing.
// - Key-up: fine mode follows Shift, and Shift's own release does nothing more (a key's
//   gesture lasts through modifiers coming and going). Each wanted key pressed is kept
//   (CEditKeys) until its key-up, which ends the gesture a key opened (only that one: a
//   mouse drag's gesture is left alone) whatever modifiers came or went since its key-down
//   ("-" with Shift pressed after it comes up as "_"); another key still held goes on. A
//   record that does not tell its key ends the gesture when the key is a wanted one.
// - Focus lost: a gesture a key opened is ended (its key-up goes elsewhere), and the keys
//   held are forgotten.
// - A disabled widget ignores key-downs; key-ups still end a gesture.
// - WantsKey: "+", "-", "D", "d", "E", "e", Shift, the arrows, the page keys and the keys kept;
//   anything else is the next target's answer. Every handler passes the event on to the next
//   target.
//
// Ownership: widget and control are borrowed; the controller owns the last panel it opened.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"
#include "Zephal/GUI/KeyboardTarget.h"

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

class CParamKnobKeyboardControl : public GUI::CKeyboardTarget
{
public:
    CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::CLightWidget& widget,
                              Controls::IParamControl& control);
    CParamKnobKeyboardControl(const CParamKnobKeyboardControl&) = delete;
    CParamKnobKeyboardControl& operator=(const CParamKnobKeyboardControl&) = delete;
    ~CParamKnobKeyboardControl() override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnFocusLost(const GUI::IEvent& event) override;

    void SetPixelRange(int pixels) { m_PixelRange = static_cast<float>(pixels); }
    float GetPixelRange() const { return m_PixelRange; }
    float GetStep() const;
    void StepPages(int count);
    IFineEditDialog* GetDialog() const { return m_Dialog.GetDialog(); }

    // Ends a gesture a key left open.
    void Abandon();

private:
    void Step(float steps);

    Controls::IParamControl* m_Control; // not owned
    float m_PixelRange;
    CFineEditOpener m_Dialog;
    GUI::CLightWidget* m_Widget; // not owned
    bool m_KeyEditing;
    CEditKeys m_EditKeys;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
