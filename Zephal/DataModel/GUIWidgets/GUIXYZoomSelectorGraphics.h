#pragma once
// CGUIXYZoomSelectorGraphics: the drawer of the XY zoom selector. It draws only the outline of
// the selection being dragged (a C2DRectangleGraphics placed at the selection's origin); the
// outline is hidden while its size is 0 x 0.
//
// Contract:
// - SetSelection(r): stores r's origin and sets the frame's size to r's size (widths and
//   heights below 1 become 0). When either changed, the redraw event fires with the old
//   rectangle, then with the new one; otherwise nothing happens.
// - The frame's own redraw requests (a colour change) are passed on unchanged.
// - HitTest always answers true and the drawer is always transparent.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/2DRectangleGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIXYZoomSelectorGraphics();
    ~CGUIXYZoomSelectorGraphics() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

    void SetSelection(const Core::C2DRectangle& selection);
    Core::C2DRectangle GetSelection() const;
    Graphics::C2DRectangleGraphics& GetSelectionFrame() { return m_SelectionFrame; }

private:
    void OnFrameRedraw(const Core::C2DRectangle& rect);

    Graphics::C2DRectangleGraphics m_SelectionFrame;
    Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_FrameForwarder;
    Core::C2DPoint m_SelectionOrigin;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
