#pragma once
// CScratchPadKeyboardControl: edits three parameters with the keys. Arrows step X (left,
// right) and Y (up, down); page keys step Y only, by the control's page ratio; "+" and "-"
// step Z ("+" always raises the value, also on a reversed control); "D"/"d" reset all three;
// "E"/"e" opens the fine-edit panel on Z at the widget's centre on screen.
//
// Contract:
// - Step of a control with pixel range r: n = the positions it shows (fine mode has multiplied
//   it); 1 / (n - 1) when n > 1; 0 for a single position; else 1 / r (divided by the fine
//   ratio in fine mode), 0 with r = 0. A key's repeat count multiplies the step.
// - Key down sets fine mode from Shift on the three controls and opens a gesture on the
//   control it steps (on all three for a reset); the key up of a key held closes the gestures
//   keys opened (never a mouse drag's). Losing the focus closes them too, as does Abandon (the
//   widget's death).
// - Each wanted key pressed is kept (CEditKeys) until its key up, which closes the gestures
//   whatever modifiers came or went since its key down ("+" with Shift released first comes up
//   as "="); another key still held goes on in gestures of its own. A record that does not
//   tell its key closes them when it is a wanted one.
// - Repeats (IKeyEvent::IsRepeat) of a key held step on; the reset and fine-edit keys act once
//   a press. A repeat of a key whose press this controller did not take does nothing.
// - WantsKey: "+", "-", "D", "d", "E", "e", the arrows, the page keys and the keys kept;
//   anything else is the next target's answer. Every handler passes the event on.
//
// Ownership: widget and controls are borrowed; the controller owns the last panel it opened.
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

class CScratchPadKeyboardControl : public GUI::CKeyboardTarget
{
public:
    CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::CLightWidget& widget,
                               Controls::IParamControl& xControl, Controls::IParamControl& yControl,
                               Controls::IParamControl& zControl);
    CScratchPadKeyboardControl(const CScratchPadKeyboardControl&) = delete;
    CScratchPadKeyboardControl& operator=(const CScratchPadKeyboardControl&) = delete;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnFocusLost(const GUI::IEvent& event) override;

    void SetXPixelRange(int pixels) { m_PixelRanges[0] = static_cast<float>(pixels); }
    void SetYPixelRange(int pixels) { m_PixelRanges[1] = static_cast<float>(pixels); }
    void SetZPixelRange(int pixels) { m_PixelRanges[2] = static_cast<float>(pixels); }
    void SetFineEditEnabled(bool enabled) { m_FineEditEnabled = enabled; }
    IFineEditDialog* GetDialog() const { return m_Dialog.GetDialog(); }

    void Abandon();

private:
    enum
    {
        kX = 0,
        kY = 1,
        kZ = 2
    };
    float GetStep(int axis) const;
    void Step(int axis, float steps);

    GUI::CLightWidget* m_Widget;
    Controls::IParamControl* m_Controls[3];
    float m_PixelRanges[3];
    bool m_FineEditEnabled;
    bool m_KeyEditing[3];
    CEditKeys m_EditKeys;
    CFineEditOpener m_Dialog;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
