/*
 * Holds the rules by which keys edit a parameter control: how far a step goes, where it lands and
 * who ends the edit gesture. A caller passes the step from GetKeyStep to MoveByKeys, keeps the
 * keyEditing flag between calls, and hands that flag to EndKeyEdit when the key is released.
 * CEditKeys separately remembers which physical keys are down.
 */
#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

#include <algorithm>
#include <initializer_list>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

float GetKeyStep(const Controls::IParamControl& control, float pixelRange)
{
    const float n = control.GetVisiblePositionsCount();
    // N positions have N - 1 gaps between them: 11 positions give a step of 0.1.
    if (n > 1.0f)
        return 1.0f / (n - 1.0f);
    if (n > 0.0f)
        return 0.0f; // a single position: nothing to step to
    if (pixelRange == 0.0f)
        return 0.0f;
    const int ratio = control.GetFineRatio();
    // The ratio test avoids a division by zero. With a range of 60 and a ratio of 10, a step is
    // 1/60, or 1/600 in fine mode.
    const float pixel = control.IsFineMode() && ratio > 0 ? 1.0f / static_cast<float>(ratio) : 1.0f;
    return pixel / pixelRange;
}

float GetSteppedPosition(const Controls::IParamControl& control, float move)
{
    const float position = control.GetPosition();
    const float target = position + move;
    if (move == 0.0f || control.GetVisiblePositionsCount() >= 0.0f)
        return target;
    // A control that is not a CParamViewerConfig keeps -1 here and so gets the plain sum.
    const auto* config = dynamic_cast<const Controls::CParamViewerConfig*>(&control);
    const int natural = config != nullptr ? config->GetNaturalPositionsCount() : -1;
    if (natural <= 1)
        return target;
    const float current = control.GetParam().GetValue();
    // The target is clamped only for this test; the returned sum may lie outside 0 to 1.
    if (control.PositionToValue(std::min(std::max(target, 0.0f), 1.0f)) != current)
        return target;
    // The move rounds back: go to the neighbouring value that lies on the move's side, whatever
    // the direction the curve and the reversal give the travel.
    const Objects::IConstParamInfo& info = control.GetParamInfo();
    const float low = std::min(info.GetMin(), info.GetMax());
    const float high = std::max(info.GetMin(), info.GetMax());
    // For a parameter from 0 to 4 with 5 natural positions the step is 1. At value 2 on a straight
    // curve, a move of 1/60 rounds back to 2, so 3 is tried and its position 0.75 is returned.
    const float valueStep = (high - low) / static_cast<float>(natural - 1);
    for (float value : {current + valueStep, current - valueStep})
    {
        value = std::min(std::max(value, low), high);
        if (value == current)
            continue;
        const float reached = control.ValueToPosition(value, true);
        // The product is positive only when the candidate lies on the move's side, which also
        // picks the lower value on a reversed control.
        if ((reached - position) * move > 0.0f)
            return reached;
    }
    return target; // at the end of the travel already
}

namespace
{
void BeginKeyEdit(Controls::IParamControl& control, bool& keyEditing)
{
    // This must be read before BeginEdit, to tell a capture that was already there. The flag is
    // never cleared here, so a repeat keeps the gesture it owns.
    if (!control.IsCaptured())
        keyEditing = true;
    control.BeginEdit();
}
} // namespace

void MoveByKeys(Controls::IParamControl& control, bool& keyEditing, float move)
{
    BeginKeyEdit(control, keyEditing);
    if (move != 0.0f)
        control.SetPosition(GetSteppedPosition(control, move));
}

void ResetByKeys(Controls::IParamControl& control, bool& keyEditing)
{
    BeginKeyEdit(control, keyEditing);
    control.ResetToDefault();
}

void ResetInAGesture(Controls::IParamControl& control)
{
    const bool own = !control.IsCaptured();
    control.BeginEdit();
    control.ResetToDefault();
    if (own)
        control.EndEdit();
}

void EndKeyEdit(Controls::IParamControl& control, bool& keyEditing)
{
    if (!keyEditing)
        return;
    // Clearing the flag first makes a nested call during EndEdit return at once.
    keyEditing = false;
    control.EndEdit();
}

bool IsKeyEditCharacter(int character)
{
    switch (character)
    {
    case '+':
    case '-':
    case 'D':
    case 'd':
    case 'E':
    case 'e':
        return true;
    default:
        return false;
    }
}

void CEditKeys::Add(const GUI::IKeyEvent& event)
{
    const int key = event.GetPhysicalKey();
    // The Holds test keeps each key once, however often its key-down arrives.
    if (key >= 0 && !Holds(event))
        m_Keys.push_back(key);
}

void CEditKeys::Remove(const GUI::IKeyEvent& event)
{
    const int key = event.GetPhysicalKey();
    m_Keys.erase(std::remove(m_Keys.begin(), m_Keys.end(), key), m_Keys.end());
}

bool CEditKeys::Holds(const GUI::IKeyEvent& event) const
{
    const int key = event.GetPhysicalKey();
    return key >= 0 && std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
