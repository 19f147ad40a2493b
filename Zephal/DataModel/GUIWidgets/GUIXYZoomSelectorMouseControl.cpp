/*
 * Turns a left-button rectangle into zoom and offset values, and an Alt press or right click into
 * a reset. A left press opens edits on the four controls, drags only move the frame, and the
 * release writes the values before the edits close. m_Selecting and m_EditsOpen record what is in
 * progress, so Abandon can unwind it. The base class's X and Y controls supply the current view
 * for the arithmetic.
 */
#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelectorMouseControl.h"

#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelector.h"
#include "Zephal/GUI/Event.h"

#include <algorithm>
#include <cstdlib>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{

// A float pixel truncated toward zero and held to +/- 2^30 (NaN to 0).
int HoldPixel(float v)
{
    // A float holds 2^30 exactly, so the cast stays in range; the largest int would round up to
    // 2^31 and overflow.
    const float most = float(1 << 30);
    if (!(v == v))
        return 0;
    return static_cast<int>(v < -most ? -most : (v > most ? most : v));
}

// The rectangle with the two inclusive corners, whichever way round they come.
Core::C2DRectangle Span(const Core::C2DPoint& a, const Core::C2DPoint& b)
{
    // Both corners count, hence the + 1: columns 10 and 14 give a width of 5, and a press without
    // movement gives 1 x 1.
    return Core::C2DRectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1,
                              std::abs(b.y - a.y) + 1);
}

} // namespace

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next,
                                                               CGUIXYZoomSelector& selector)
    : CMouseCoordinatesMouseControl(next, selector.GetSelectorGraphics(), selector.GetXControl(),
                                    selector.GetYControl()),
      m_Selector(&selector), m_Selecting(false), m_EditsOpen(false)
{
}

void CGUIXYZoomSelectorMouseControl::BeginEdits()
{
    m_EditsOpen = true;
    m_Selector->GetXZoomControl().BeginEdit();
    m_Selector->GetXOffsetControl().BeginEdit();
    m_Selector->GetYZoomControl().BeginEdit();
    m_Selector->GetYOffsetControl().BeginEdit();
}

void CGUIXYZoomSelectorMouseControl::EndEdits()
{
    m_EditsOpen = false;
    m_Selector->GetXZoomControl().EndEdit();
    m_Selector->GetXOffsetControl().EndEdit();
    m_Selector->GetYZoomControl().EndEdit();
    m_Selector->GetYOffsetControl().EndEdit();
}

// Opens no edits itself; both callers put it between BeginEdits and EndEdits.
void CGUIXYZoomSelectorMouseControl::ResetAll()
{
    m_Selector->GetXZoomControl().ResetToDefault();
    m_Selector->GetXOffsetControl().ResetToDefault();
    m_Selector->GetYZoomControl().ResetToDefault();
    m_Selector->GetYOffsetControl().ResetToDefault();
}

void CGUIXYZoomSelectorMouseControl::Abandon()
{
    // The two flags are tested separately because a right press opens edits without starting a
    // selection.
    if (m_Selecting)
    {
        m_Selecting = false;
        m_Selector->GetSelectorGraphics().SetSelection(
            Core::C2DRectangle(m_StartPoint, Core::C2DSize()));
    }
    if (m_EditsOpen)
        EndEdits();
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (event.IsModifierPressed(GUI::Modifier::kAlt))
    {
        // m_Selecting is not set here, so the matching release skips the selection work and is
        // only passed on.
        BeginEdits();
        ResetAll();
        EndEdits();
    }
    else
    {
        m_Selecting = true;
        m_StartPoint = event.GetPosition();
        m_Selector->GetSelectorGraphics().SetSelection(Span(m_StartPoint, m_StartPoint));
        BeginEdits();
    }
    GUI::CMouseTarget::OnLeftButtonDown(event);
}

void CGUIXYZoomSelectorMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_Selecting)
        m_Selector->GetSelectorGraphics().SetSelection(Span(m_StartPoint, event.GetPosition()));
    CMouseCoordinatesMouseControl::OnMouseMove(event);
}

void CGUIXYZoomSelectorMouseControl::ApplySelection(const Core::C2DPoint& release)
{
    Core::C2DSize size = m_SizeSource->GetSize();
    const int W = size.width;
    const int H = size.height;
    if (W <= 1 || H <= 1)
        return;

    // The view is read before any write, because these controls may follow the zoom parameters
    // changed below.
    const float zx = m_XControl->GetZoom();
    const float ox = m_XControl->GetOffset();
    const float zy = m_YControl->GetZoom();
    const float oy = m_YControl->GetOffset();

    Core::C2DPoint p = release;
    // The ends of the zoomed range in pixels; a large zoom puts them far beyond the int range.
    const int left = HoldPixel((W - 1) * (1 - zx) * ox + 0.5f);
    // A position v from 0 to 1 lies at (W - 1) * ((1 - zx) * ox + v * zx); left is v = 0, right is
    // v = 1. With W = 101, zx = 2 and ox = 0.5 they are -49 and 150.
    const int right = HoldPixel((W - 1) * ((1 - zx) * ox + zx) + 0.5f);
    // Rows count downwards, so top is position 1 and bottom is position 0.
    const int top = HoldPixel((H - 1) * (1 - zy) * (1 - oy) + 0.5f);
    const int bottom = HoldPixel((H - 1) * ((1 - zy) * (1 - oy) + zy) + 0.5f);
    p.x = std::max(left, std::min(p.x, right));
    p.y = std::max(top, std::min(p.y, bottom));

    Core::C2DRectangle s = Span(m_StartPoint, p);
    m_Selector->GetSelectorGraphics().SetSelection(s);
    const float x0 = static_cast<float>(s.x);
    const float x1 = static_cast<float>(s.x + s.width);
    const float y0 = static_cast<float>(s.y);
    const float y1 = static_cast<float>(s.y + s.height);
    const float fx = s.width > 1 ? static_cast<float>(W) / s.width : 1.0f;
    const float fy = s.height > 1 ? static_cast<float>(H) / s.height : 1.0f;

    Controls::IParamObject& xZoom = m_Selector->GetXZoomControl().GetWritableParam();
    Controls::IParamObject& yZoom = m_Selector->GetYZoomControl().GetWritableParam();
    xZoom.SetValue(zx * fx);
    yZoom.SetValue(zy * fy);
    // The offsets must use the zoom the parameter really took, or the selection would land off
    // centre.
    const float zx2 = xZoom.GetValue();
    const float zy2 = yZoom.GetValue();

    // At zoom 1 the offset drops out of the mapping and the division below would be by zero.
    if (zx2 != 1.0f)
    {
        // Inverts the mapping above to get the selection's middle as a position, then solves for
        // the offset that puts it at 0.5. With W = 101, zx = 1 and columns 20 to 39, the zoom
        // becomes 5.05, the centre 0.3 and the offset about 0.25. A one-pixel selection at another
        // zoom keeps that zoom but still recentres.
        float centre = ((zx - 1) * ox + ((x0 + x1) / 2) / (W - 1)) / zx;
        m_Selector->GetXOffsetControl().GetWritableParam().SetValue((centre * zx2 - 0.5f) /
                                                                    (zx2 - 1));
    }
    if (zy2 != 1.0f)
    {
        // Same as for X, with the row turned into a height from the bottom by 1 - row / (H - 1).
        float centre = ((zy - 1) * oy + 1 - ((y0 + y1) / 2) / (H - 1)) / zy;
        m_Selector->GetYOffsetControl().GetWritableParam().SetValue((centre * zy2 - 0.5f) /
                                                                    (zy2 - 1));
    }
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (m_Selecting)
    {
        m_Selecting = false;
        // A release no one made (a window took the press) applies nothing.
        if (!event.IsCancelled())
            ApplySelection(event.GetPosition());
        if (m_EditsOpen)
            EndEdits();
        m_Selector->GetSelectorGraphics().SetSelection(
            Core::C2DRectangle(event.GetPosition(), Core::C2DSize()));
    }
    GUI::CMouseTarget::OnLeftButtonUp(event);
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonDown(const GUI::IMouseEvent&)
{
    BeginEdits();
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    if (!event.IsCancelled())
        ResetAll();
    // Runs for a cancelled release too, since the press has already opened the edits.
    EndEdits();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
