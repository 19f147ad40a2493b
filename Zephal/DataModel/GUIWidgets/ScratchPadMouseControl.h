#pragma once
// CScratchPadMouseControl: edits three parameters with the mouse. A left drag moves X with
// horizontal and Y with vertical motion (right and up raise them); the wheel moves Z; Alt-click
// and right click reset all three; a double click opens the fine-edit panel on Z.
//
// Contract:
// - A drag of the X (Y) pixel range moves that position by 1.0 (clamped by the control); with
//   Shift the control's fine ratio divides the rate. Pressing or releasing Shift mid-drag
//   restarts the segment where the pointer is, so the value never jumps. A pixel range of 0
//   freezes that axis. X and Y are in one edit gesture each from left down to left up.
// - Alt + left down: X, Y and Z reset to their defaults in a gesture each.
// - Right down opens a gesture on X, Y and Z and resets them; right up closes the three.
// - Wheel, on Z, a complete gesture per notch: d / (n - 1) for a control showing n > 1
//   positions (fine mode has multiplied n already), 0 for a single position, else
//   d / Z pixel range, divided by the fine ratio with Shift; 0 with a range of 0. A continuous
//   step that would round back to the value of an integer or two-state Z reaches its next
//   value, as the keys do (GetSteppedPosition).
// - Double click: when fine edit is enabled, the panel opens on Z at the click point on screen;
//   a second opening deletes the first panel.
// - Abandon (the widget's destructor) closes the gestures a drag or right press left open.
// Every event is forwarded to the next target afterwards (a drag as a move).
//
// Ownership: widget and controls are borrowed; the controller owns the last panel it opened.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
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

class CScratchPadMouseControl : public GUI::CMouseTarget
{
public:
    CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::CLightWidget& widget,
                            Controls::IParamControl& xControl, Controls::IParamControl& yControl,
                            Controls::IParamControl& zControl);
    CScratchPadMouseControl(const CScratchPadMouseControl&) = delete;
    CScratchPadMouseControl& operator=(const CScratchPadMouseControl&) = delete;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    void SetXPixelRange(int pixels) { m_XPixelRange = static_cast<float>(pixels); }
    void SetYPixelRange(int pixels) { m_YPixelRange = static_cast<float>(pixels); }
    void SetZPixelRange(int pixels) { m_ZPixelRange = static_cast<float>(pixels); }
    float GetXPixelRange() const { return m_XPixelRange; }
    float GetYPixelRange() const { return m_YPixelRange; }
    float GetZPixelRange() const { return m_ZPixelRange; }
    void SetFineEditEnabled(bool enabled) { m_FineEditEnabled = enabled; }
    bool IsFineEditEnabled() const { return m_FineEditEnabled; }
    bool IsDragging() const { return m_Dragging; }
    IFineEditDialog* GetDialog() const { return m_Dialog.GetDialog(); }

    void Abandon();

private:
    void SetXYFineMode(bool fine);

    GUI::CLightWidget* m_Widget;
    Controls::IParamControl* m_XControl;
    Controls::IParamControl* m_YControl;
    Controls::IParamControl* m_ZControl;
    bool m_Dragging;
    CSegmentDrag m_Drag; // over X and Y
    float m_XPixelRange;
    float m_YPixelRange;
    float m_ZPixelRange;
    bool m_FineEditEnabled;
    bool m_RightEditing;
    CFineEditOpener m_Dialog;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
