#pragma once
// CParamKnobMouseControl: the mouse controller of the knob-like widgets (knob, parameter text
// control, and the base of the slider's mouse target). It edits one parameter control through
// normalised positions.
//
// Contract (Shift is modifier 1, Option modifier 0; d = 1 / fine ratio while the control is in
// fine mode and the ratio is above 0, else 1):
// - Left press: fine mode follows Shift. With Option: one gesture that resets to the default.
//   Otherwise a drag starts: one edit gesture from the press to the release, the pushed flag
//   set meanwhile.
// - Drag: fine mode follows Shift; when it changed since the previous step the drag restarts
//   from the current point and position (toggling Shift never makes the value jump). The new
//   position is d · (p.x − origin.x) / range + origin position (horizontal), or
//   d · (origin.y − p.y) / range + origin position (vertical): product, quotient, sum, in
//   single precision. A pixel range of 0 makes the drag inert.
// - Release: fine mode follows Shift; the gesture ends and the pushed flag clears.
// - Right press: a gesture begins and the default is written; right release ends it.
// - Wheel: one complete gesture per notch. n = visible positions count: the step is
//   delta / (n − 1) when n > 1, 0 when 0 < n ≤ 1 (one position: nothing to step to), else
//   d · delta / range (0 with a range of 0); a continuous step that would round back to the
//   value of an integer or two-state parameter reaches its next value (GetSteppedPosition).
//   Fine mode is switched off afterwards.
// - Double click: opens the parameter fine-edit panel at the click point on the screen (the
//   panel opened before by this controller goes).
// - Every handler passes the event on to the next target after its own work.
// - Abandon ends a gesture left open and clears the pushed flag; owners call it before the
//   control they share goes.
//
// Ownership: widget, control and state are borrowed; the controller owns the last panel it
// opened. The next target is not owned.
//
// Threads: UI thread only.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
#include "Zephal/DataModel/GUIWidgets/ParamMouseTarget.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/GUIWidgets/SegmentDrag.h"
#include "Zephal/GUI/MouseTarget.h"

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

class CParamKnobMouseControl : public CParamMouseTarget
{
public:
    CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::CLightWidget& widget,
                           CPushableWidgetState& state, Controls::IParamControl& control);
    CParamKnobMouseControl(const CParamKnobMouseControl&) = delete;
    CParamKnobMouseControl& operator=(const CParamKnobMouseControl&) = delete;
    ~CParamKnobMouseControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    void SetPixelRange(int pixels) { m_PixelRange = static_cast<float>(pixels); }
    float GetPixelRange() const { return m_PixelRange; }
    void SetHorizontal(bool horizontal) { m_Horizontal = horizontal; }
    bool IsHorizontal() const { return m_Horizontal; }
    bool IsDragging() const { return m_Dragging; }
    IFineEditDialog* GetDialog() const { return m_Dialog.GetDialog(); }

    void Abandon();

protected:
    // The drag's scale: 1 / fine ratio in fine mode, else 1.
    float GetFineScale() const;

    GUI::CLightWidget* m_Widget;   // not owned
    CPushableWidgetState* m_State; // not owned

private:
    bool m_Dragging;
    CSegmentDrag m_Drag;
    float m_PixelRange;
    bool m_Horizontal;
    CFineEditOpener m_Dialog;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
