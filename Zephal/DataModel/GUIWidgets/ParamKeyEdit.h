#pragma once
// What the keyboard controllers of the parameter widgets (knobs, sliders, text controls, scratch
// pads, buttons, menu buttons) share when keys edit a parameter control:
// - GetKeyStep: the position change of one key step: one visible position when the control has
//   discrete positions (none when it has a single one), else one pixel of the pixel range (a
//   fine-ratio-th of a pixel in fine mode); none for a zero range.
// - GetSteppedPosition: the position a move from the control's current position reaches. A
//   continuous control over a parameter that only takes some values (integers, two-state
//   types) would round a small move back to the value it holds, so the keys and the wheel
//   would do nothing: when the move leaves the value unchanged, the position of the next
//   value in the move's direction is returned instead (response curve, reversal and zoom
//   included). Larger moves, real parameters and stepped controls keep the plain sum.
// - MoveByKeys: begins an edit gesture on the control and moves its position by move (nothing
//   moves for 0) to GetSteppedPosition. The gesture is the keyboard's own (keyEditing set) unless a
//   mouse capture already holds the control: that gesture then ends with the capture, not with the
//   key.
// - ResetByKeys: the reset key's MoveByKeys: the same gesture, in which the control's default is
//   written. A reset is an edit as a step is: the history records it when the gesture ends
//   (none when the value was at its default already).
// - ResetInAGesture: for the controllers that keep no gesture of the keyboard's own: the default
//   written in a gesture that ends at once, or in the one already open on the control (a held
//   press), which then ends it as it would have.
// - EndKeyEdit: ends the keyboard's own gesture, if one is open.
// - IsKeyEditCharacter: the characters the controllers take: '+', '-', 'D'/'d' (default) and
//   'E'/'e' (fine edit).
// - CEditKeys: the keys (GUI::IKeyEvent::GetPhysicalKey) pressed on a controller and not let go
//   yet, so that each key's release ends its gesture whatever modifiers came or went since its
//   press ("+" typed with Shift released first comes up as "=", "-" with Shift pressed after
//   it as "_", characters no controller takes), and so that only the repeats of a press the
//   controller took act there. Add keeps the key of a key-down (a key the record does not
//   know, -1, is not kept); Holds tells whether an event is one of a key kept; Remove forgets
//   the key of a key-up; Clear forgets them all (the focus lost, the gestures abandoned).
//
// Ownership: nothing is kept; the control is borrowed for the call.
//
// Threads: the UI thread that delivers the key events.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/GUI/Event.h"

#include <vector>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

float GetKeyStep(const Controls::IParamControl& control, float pixelRange);
float GetSteppedPosition(const Controls::IParamControl& control, float move);
void MoveByKeys(Controls::IParamControl& control, bool& keyEditing, float move);
void ResetByKeys(Controls::IParamControl& control, bool& keyEditing);
void ResetInAGesture(Controls::IParamControl& control);
void EndKeyEdit(Controls::IParamControl& control, bool& keyEditing);
bool IsKeyEditCharacter(int character);

class CEditKeys
{
public:
    void Add(const GUI::IKeyEvent& event);
    bool Holds(const GUI::IKeyEvent& event) const;
    void Remove(const GUI::IKeyEvent& event);
    void Clear() { m_Keys.clear(); }

private:
    std::vector<int> m_Keys;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
