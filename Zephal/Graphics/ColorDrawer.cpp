/*
 * Fills the area that GetPaintArea derives from the dirty region; the fill colour is set before
 * each fill, as the surface keeps whichever was set last.
 */
#include "Zephal/Graphics/ColorDrawer.h"

namespace Zephal
{
namespace Graphics
{

CColorDrawer::CColorDrawer(const CColor& color, bool hitTest)
    : COneColorGraphics(color), m_HitTest(hitTest)
{
}

void CColorDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* dirty)
{
    Core::C2DRectangle area = GetPaintArea(dirty);
    surface.SetFillColor(GetColor());
    surface.FillRectangle(area);
}

bool CColorDrawer::HitTest(const Core::C2DPoint&) const
{
    return m_HitTest;
}

bool CColorDrawer::IsTransparent() const
{
    return false;
}

} // namespace Graphics
} // namespace Zephal
