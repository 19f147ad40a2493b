/*
 * Resets a parameter to its default through two gestures, one complete within a single click and
 * one spread over the press and release of the right button.
 */
#include "Zephal/DataModel/GUIWidgets/ParamMouseTarget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CParamMouseTarget::CParamMouseTarget(GUI::IMouseTarget* next, Controls::IParamControl& control)
    : GUI::CMouseTarget(next), m_Control(&control)
{
}

CParamMouseTarget::~CParamMouseTarget() {}

bool CParamMouseTarget::ResetOnOptionClick(const GUI::IMouseEvent& event)
{
    // Set before the Option test, so a caller that gets false can already read the right mode for
    // the drag it starts.
    m_Control->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
    if (!event.IsModifierPressed(GUI::Modifier::kAlt))
        return false;
    m_Control->BeginEdit();
    m_Control->ResetToDefault();
    m_Control->EndEdit();
    return true;
}

void CParamMouseTarget::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    // The edit stays open when this handler returns; OnRightButtonUp is what closes it.
    m_Control->BeginEdit();
    m_Control->ResetToDefault();
    CMouseTarget::OnRightButtonDown(event);
}

void CParamMouseTarget::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    m_Control->EndEdit();
    CMouseTarget::OnRightButtonUp(event);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
