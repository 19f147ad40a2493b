/*
 * Turns mouse events into edits of three parameter controls. A plain left press anchors m_Drag on
 * X and Y and opens their gestures, each drag event computes positions from that anchor, and the
 * release closes them. Right press and release form a second pair, while an Alt press and a wheel
 * event open and close their gestures within one call. m_Dragging and m_RightEditing record which
 * pair is open, so that Abandon can close it without a release.
 */
#include "Zephal/DataModel/GUIWidgets/ScratchPadMouseControl.h"

#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

#include "Zephal/GUI/Event.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::CLightWidget& widget,
                                                 Controls::IParamControl& xControl,
                                                 Controls::IParamControl& yControl,
                                                 Controls::IParamControl& zControl)
    : GUI::CMouseTarget(next), m_Widget(&widget), m_XControl(&xControl), m_YControl(&yControl),
      m_ZControl(&zControl), m_Dragging(false), m_XPixelRange(40.0f), m_YPixelRange(40.0f),
      m_ZPixelRange(40.0f), m_FineEditEnabled(true), m_RightEditing(false)
{
    // The right button resets the three values.
    widget.SetUsesRightButton(true);
}

void CScratchPadMouseControl::SetXYFineMode(bool fine)
{
    m_XControl->SetFineMode(fine);
    m_YControl->SetFineMode(fine);
}

void CScratchPadMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (event.IsModifierPressed(GUI::Modifier::kAlt))
    {
        // Separate loops keep the three gestures open together: none ends before the last reset is
        // done. m_Dragging is not set here, so this press starts no drag.
        Controls::IParamControl* controls[] = {m_XControl, m_YControl, m_ZControl};
        for (Controls::IParamControl* c : controls)
            c->BeginEdit();
        for (Controls::IParamControl* c : controls)
            c->ResetToDefault();
        for (Controls::IParamControl* c : controls)
            c->EndEdit();
    }
    else
    {
        m_Dragging = true;
        Controls::IParamControl* controls[] = {m_XControl, m_YControl};
        m_Drag.Begin(event.GetPosition(), controls, 2);
        bool fine = event.IsModifierPressed(GUI::Modifier::kShift);
        SetXYFineMode(fine);
        // The mode is read back from the controls, as OnMouseDrag does, so the first Follow
        // restarts the segment only on a real change.
        m_Drag.Moved(event.GetPosition(), m_XControl->IsFineMode() || m_YControl->IsFineMode());
        m_XControl->BeginEdit();
        m_YControl->BeginEdit();
    }
    GUI::CMouseTarget::OnLeftButtonDown(event);
}

void CScratchPadMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_Dragging)
    {
        SetXYFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
        bool fine = m_XControl->IsFineMode() || m_YControl->IsFineMode();
        // Must precede the Position calls, which use the anchor it may replace, and the Moved
        // call, which overwrites the mode it compares with.
        m_Drag.Follow(fine);
        float fx = 1.0f;
        float fy = 1.0f;
        if (fine)
        {
            int rx = m_XControl->GetFineRatio();
            int ry = m_YControl->GetFineRatio();
            // A ratio of 0 or less leaves the full rate and avoids dividing by zero.
            fx = rx > 0 ? 1.0f / static_cast<float>(rx) : 1.0f;
            fy = ry > 0 ? 1.0f / static_cast<float>(ry) : 1.0f;
        }
        Core::C2DPoint p = event.GetPosition();
        // With range 40 and an anchor of 0.5, 10 pixels right give 0.5 + 10 / 40 = 0.75; a fine
        // ratio of 10 makes it 0.525.
        if (m_XPixelRange != 0.0f)
            m_XControl->SetPosition(m_Drag.Position(0, m_Drag.Right(p), fx, m_XPixelRange));
        if (m_YPixelRange != 0.0f)
            m_YControl->SetPosition(m_Drag.Position(1, m_Drag.Up(p), fy, m_YPixelRange));
        m_Drag.Moved(p, fine);
    }
    GUI::CMouseTarget::OnMouseMove(event);
}

void CScratchPadMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    // The release of an Alt press finds the flag false; its gestures are closed already, so an
    // EndEdit here would be unpaired.
    if (m_Dragging)
    {
        m_Dragging = false;
        m_XControl->EndEdit();
        m_YControl->EndEdit();
    }
    SetXYFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
    GUI::CMouseTarget::OnLeftButtonUp(event);
}

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    if (m_FineEditEnabled)
    {
        Core::C2DPoint point = event.GetPosition();
        m_Widget->ClientToScreen(point);
        Controls::IParamControl* control = m_ZControl;
        m_Dialog.Open(*m_Widget, point,
                      [control]() { return CreateParamFineEditDialog(*control); });
    }
    GUI::CMouseTarget::OnLeftDoubleClick(event);
}

void CScratchPadMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    m_RightEditing = true;
    Controls::IParamControl* controls[] = {m_XControl, m_YControl, m_ZControl};
    for (Controls::IParamControl* c : controls)
    {
        c->BeginEdit();
        c->ResetToDefault();
    }
    GUI::CMouseTarget::OnRightButtonDown(event);
}

void CScratchPadMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    m_RightEditing = false;
    m_XControl->EndEdit();
    m_YControl->EndEdit();
    m_ZControl->EndEdit();
    GUI::CMouseTarget::OnRightButtonUp(event);
}

void CScratchPadMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    m_ZControl->BeginEdit();
    // Set before GetKeyStep, which depends on it. With five positions shown a step is 1 / 4, so a
    // delta of -2 asks for -0.5.
    m_ZControl->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
    // A notch moves as far as a key step; a zero step writes nothing.
    const float step =
        static_cast<float>(event.GetDelta()) * GetKeyStep(*m_ZControl, m_ZPixelRange);
    if (step != 0.0f)
        m_ZControl->SetPosition(GetSteppedPosition(*m_ZControl, step));
    // Cleared even with Shift held, since the left button's release resets the mode of X and Y but
    // not of Z.
    m_ZControl->SetFineMode(false);
    m_ZControl->EndEdit();
    GUI::CMouseTarget::OnMouseWheel(event);
}

void CScratchPadMouseControl::Abandon()
{
    if (m_Dragging)
    {
        m_Dragging = false;
        m_XControl->EndEdit();
        m_YControl->EndEdit();
    }
    // Not an else: both buttons can be down, and X and Y then have two gestures open, each needing
    // its own EndEdit.
    if (m_RightEditing)
    {
        m_RightEditing = false;
        m_XControl->EndEdit();
        m_YControl->EndEdit();
        m_ZControl->EndEdit();
    }
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
