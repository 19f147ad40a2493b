#pragma once
// CGUIXYZoomSelectorMouseControl: turns a rectangle dragged over a graph into zoom and offset
// values, and reports the pointer like the mouse-coordinates pad while it hovers or drags.
//
// Contract:
// - Left down without Alt starts a selection: the four zoom and offset controls begin one edit
//   gesture each, which lasts until the left button comes up. During the drag the frame
//   follows the pointer unclamped.
// - Left up: the release point is clamped to the columns and rows where the parameters' full
//   ranges begin and end in the current view (the pointer controls' zoom and offset); the zoom
//   parameters get the current zooms times widget size over selection size (a selection of
//   1 pixel or less on an axis keeps that zoom), read back after the parameters' clamping;
//   offsets are chosen so the selection's centre lands in the middle of the new view, and are
//   left alone on an axis whose new zoom is exactly 1. A widget 1 pixel wide or high changes
//   nothing. Then the gestures end and the frame is hidden. A cancelled release (a window took
//   the press away) only ends the gestures and hides the frame.
// - Alt + left down: the four reset to their defaults, each in a gesture of its own.
// - Right down opens the four gestures, right up resets the four (not when cancelled) and
//   closes them; neither is forwarded.
// - Abandon (the widget's destructor) closes gestures left open, so a widget dying mid-drag
//   never leaves the model inside a gesture.
//
// Ownership: controls and drawer are borrowed from the owning widget.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelectorGraphics.h"
#include "Zephal/DataModel/GUIWidgets/MouseCoordinatesMouseControl.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIXYZoomSelector;

class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
{
public:
    CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next, CGUIXYZoomSelector& selector);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;

    bool IsSelecting() const { return m_Selecting; }
    void Abandon();

private:
    void BeginEdits();
    void EndEdits();
    void ResetAll();
    void ApplySelection(const Core::C2DPoint& release);

    CGUIXYZoomSelector* m_Selector;
    Core::C2DPoint m_StartPoint;
    bool m_Selecting;
    bool m_EditsOpen;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
