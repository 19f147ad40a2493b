/*
 * Outlines the object's whole area in the colour held by its base class, handing the pen state to
 * the surface before the rectangle is drawn.
 */
#include "Zephal/Graphics/2DRectangleGraphics.h"

namespace Zephal
{
namespace Graphics
{

C2DRectangleGraphics::C2DRectangleGraphics()
    : COneColorGraphics(CColor(255, 255, 255)), m_PenStyle(0)
{
}

void C2DRectangleGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion*)
{
    Core::C2DSize size = GetSize();
    // Skips only when both edges are 0; a 0 x 5 object still reaches the surface.
    if (size.width == 0 && size.height == 0)
        return;
    surface.SetTransparentText(true);
    surface.SetColor(GetColor());
    surface.SetPenStyle(m_PenStyle);
    surface.DrawRectangle(Core::C2DRectangle(0, 0, size.width, size.height));
}

bool C2DRectangleGraphics::HitTest(const Core::C2DPoint&) const
{
    return false;
}

bool C2DRectangleGraphics::IsTransparent() const
{
    return true;
}

} // namespace Graphics
} // namespace Zephal
