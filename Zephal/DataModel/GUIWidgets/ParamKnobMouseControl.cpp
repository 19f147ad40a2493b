/*
 * Turns left-button, drag and wheel events into edits of one borrowed parameter control. A press
 * stores its starting point and position in m_Drag and begins the edit, each drag event derives a
 * new position from that record, and the release ends the edit. A wheel event is complete in
 * itself and never touches the drag record. m_Dragging links the handlers: drag events write only
 * while it is set, and a press that reset the value does not set it.
 */
#include "Zephal/DataModel/GUIWidgets/ParamKnobMouseControl.h"

#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::CLightWidget& widget,
                                               CPushableWidgetState& state,
                                               Controls::IParamControl& control)
    : CParamMouseTarget(next, control), m_Widget(&widget), m_State(&state), m_Dragging(false),
      m_PixelRange(60.0f), m_Horizontal(false)
{
    // The right button resets the value.
    widget.SetUsesRightButton(true);
}

CParamKnobMouseControl::~CParamKnobMouseControl() {}

float CParamKnobMouseControl::GetFineScale() const
{
    // In fine mode a ratio of 4 gives 0.25, so the pointer must travel four times as far for the
    // same change. A ratio of 0 or less falls back to 1 and never reaches the division.
    int ratio = m_Control->GetFineRatio();
    if (m_Control->IsFineMode() && ratio > 0)
        return 1.0f / static_cast<float>(ratio);
    return 1.0f;
}

void CParamKnobMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (!ResetOnOptionClick(event))
    {
        m_Dragging = true;
        m_Drag.Begin(event.GetPosition(), &m_Control, 1);
        m_Drag.Moved(event.GetPosition(), m_Control->IsFineMode());
        m_Control->BeginEdit();
        if (!m_State->IsPushed())
            m_State->SetPushed(true);
    }
    CMouseTarget::OnLeftButtonDown(event);
}

void CParamKnobMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_Dragging)
    {
        m_Control->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
        bool fine = m_Control->IsFineMode();
        // Comes before the position is computed, so that after a Shift change the new scale does
        // not apply to travel already made.
        m_Drag.Follow(fine);
        Core::C2DPoint p = event.GetPosition();
        if (m_PixelRange != 0.0f)
        {
            // With a range of 60 and a scale of 1, a drag 15 pixels up from position 0.5 gives 15
            // / 60 + 0.5 = 0.75.
            float moved = m_Horizontal ? m_Drag.Right(p) : m_Drag.Up(p);
            m_Control->SetPosition(m_Drag.Position(0, moved, GetFineScale(), m_PixelRange));
        }
        m_Drag.Moved(p, fine);
    }
    CMouseTarget::OnMouseDrag(event);
}

void CParamKnobMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    m_Control->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
    m_Dragging = false;
    m_Control->EndEdit();
    if (m_State->IsPushed())
        m_State->SetPushed(false);
    CMouseTarget::OnLeftButtonUp(event);
}

void CParamKnobMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    Core::C2DPoint point = event.GetPosition();
    // Converts the point in place, since the panel is placed in screen coordinates.
    m_Widget->ClientToScreen(point);
    Controls::IParamControl* control = m_Control;
    m_Dialog.Open(*m_Widget, point, [control]() { return CreateParamFineEditDialog(*control); });
    CMouseTarget::OnLeftDoubleClick(event);
}

void CParamKnobMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    // Must precede GetKeyStep, whose result depends on fine mode when the control has no counted
    // positions.
    m_Control->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
    // A notch moves as far as a key step.
    const float step = static_cast<float>(event.GetDelta()) * GetKeyStep(*m_Control, m_PixelRange);
    m_Control->BeginEdit();
    // A zero step writes nothing: re-writing the position of a one-position control would snap
    // the parameter to its minimum.
    if (step != 0.0f)
        m_Control->SetPosition(GetSteppedPosition(*m_Control, step));
    m_Control->EndEdit();
    m_Control->SetFineMode(false);
    CMouseTarget::OnMouseWheel(event);
}

void CParamKnobMouseControl::Abandon()
{
    m_Dragging = false;
    // Owners may call this with no edit open, so EndEdit runs only when the control is captured.
    if (m_Control->IsCaptured())
        m_Control->EndEdit();
    if (m_State->IsPushed())
        m_State->SetPushed(false);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
