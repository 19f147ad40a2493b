#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

float GetKeyStep(const Controls::IParamControl& control, float pixelRange)
{
    const float n = control.GetVisiblePositionsCount();
    if (n > 1.0f)
        return 1.0f / (n - 1.0f);
    if (n > 0.0f)
        return 0.0f; // a single position: nothing to step to
    if (pixelRange == 0.0f)
        return 0.0f;
    const int ratio = control.GetFineRatio();
    const float pixel = control.IsFineMode() && ratio > 0 ? 1.0f / static_cast<float>(ratio) : 1.0f;
    return pixel / pixelRange;
}

void MoveByKeys(Controls::IParamControl& control, bool& keyEditing, float move)
{
    if (!control.IsCaptured())
        keyEditing = true;
    control.BeginEdit();
    if (move != 0.0f)
        control.SetPosition(control.GetPosition() + move);
}

void EndKeyEdit(Controls::IParamControl& control, bool& keyEditing)
{
    if (!keyEditing)
        return;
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

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
