/*
 * Draws the selection frame of the zoom pad at a movable origin. The origin is kept here and the
 * size in the frame, so GetSelection joins the two and SetSelection updates each only when it
 * differs. Redraw requests from the frame and from selection changes leave through this drawer's
 * own event.
 */
#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelectorGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics()
    : m_FrameForwarder(this, &CGUIXYZoomSelectorGraphics::OnFrameRedraw)
{
    m_SelectionFrame.GetRedrawEvents().AddListener(m_FrameForwarder);
}

CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics()
{
    // The frame holds a listener that points back to this object, so it is removed before the
    // members go.
    m_SelectionFrame.GetRedrawEvents().RemoveListener(&m_FrameForwarder);
}

void CGUIXYZoomSelectorGraphics::OnFrameRedraw(const Core::C2DRectangle& rect)
{
    GetRedrawEvents().Notify(rect);
}

Core::C2DRectangle CGUIXYZoomSelectorGraphics::GetSelection() const
{
    return Core::C2DRectangle(m_SelectionOrigin, m_SelectionFrame.GetSize());
}

void CGUIXYZoomSelectorGraphics::SetSelection(const Core::C2DRectangle& selection)
{
    // Copied before either part changes, because the old area is needed for the first redraw
    // below.
    Core::C2DRectangle old = GetSelection();
    bool changed = false;
    if (selection.x != m_SelectionOrigin.x || selection.y != m_SelectionOrigin.y)
    {
        m_SelectionOrigin = selection.GetPosition();
        changed = true;
    }
    // Clamped before the comparison, so -3 x 5 is compared and stored as 0 x 5.
    Core::C2DSize size(selection.width < 1 ? 0 : selection.width,
                       selection.height < 1 ? 0 : selection.height);
    if (!(size == m_SelectionFrame.GetSize()))
    {
        m_SelectionFrame.SetSize(size);
        changed = true;
    }
    if (!changed)
        return;
    GetRedrawEvents().Notify(old);
    GetRedrawEvents().Notify(GetSelection());
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface& surface,
                                      const Graphics::ISimple2DRegion*)
{
    // The frame knows only its size, so the surface is moved to the origin and then restored for
    // later drawers.
    surface.SaveState();
    surface.Translate(m_SelectionOrigin);
    m_SelectionFrame.Draw(surface, nullptr);
    surface.RestoreState();
}

bool CGUIXYZoomSelectorGraphics::HitTest(const Core::C2DPoint&) const
{
    return true;
}

bool CGUIXYZoomSelectorGraphics::IsTransparent() const
{
    return true;
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
