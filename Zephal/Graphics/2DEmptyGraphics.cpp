/*
 * Answers hit tests from the size kept by the base class and paints nothing.
 */
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace Graphics
{

C2DEmptyGraphics::C2DEmptyGraphics(const Core::C2DSize& size, bool transparent, bool hittable)
    : m_Transparent(transparent), m_Hittable(hittable)
{
    if (size.width != 0 || size.height != 0)
        SetSize(size);
}

void C2DEmptyGraphics::Draw(IDrawSurface&, const ISimple2DRegion*) {}

bool C2DEmptyGraphics::HitTest(const Core::C2DPoint& point) const
{
    if (!m_Hittable)
        return false;
    Core::C2DSize size = GetSize();
    // Right and bottom edges are exclusive: at width 10, x = 9 hits and x = 10 does not.
    return point.x >= 0 && point.x < size.width && point.y >= 0 && point.y < size.height;
}

} // namespace Graphics
} // namespace Zephal
