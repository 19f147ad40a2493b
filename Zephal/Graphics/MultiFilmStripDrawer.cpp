/*
 * Shows one frame of a strip by shifting the drawer's coordinates into the strip. GetFrameOffset
 * works out that shift from the strip size, frame count and orientation, and Draw and HitTest both
 * use it, so what is seen and what is hit agree. Count, orientation and catalog must be set before
 * FitSizeToFrames, because their setters do not resize the drawer.
 */
#include "Zephal/Graphics/MultiFilmStripDrawer.h"

#include "Zephal/Core/IntConversion.h"
#include "Zephal/Graphics/MultiImageDrawer.h"

#include <climits>

namespace Zephal
{
namespace Graphics
{

CMultiFilmStripDrawer::CMultiFilmStripDrawer()
    : m_FrameCount(1), m_Vertical(true), m_Catalog(0), m_StripIndex(0), m_FrameIndex(0)
{
}

// Multiplying before dividing spreads the remainder over the frames: height 101 with 3 frames puts
// frame 2 at 202 / 3 = 67, not 2 * 33 = 66. The frame index is not clamped here.
void CMultiFilmStripDrawer::GetFrameOffset(int64_t& x, int64_t& y) const
{
    Core::C2DSize s = m_Catalog.GetImageSize(m_StripIndex);
    int64_t n = GetEffectiveFrameCount();
    x = y = 0;
    if (m_Vertical)
        y = static_cast<int64_t>(s.height) * m_FrameIndex / n;
    else
        x = static_cast<int64_t>(s.width) * m_FrameIndex / n;
}

void CMultiFilmStripDrawer::SetStripIndex(int index)
{
    if (index == m_StripIndex)
        return;
    // Compared before the index is overwritten, while both the old and the new slot are known.
    bool same = m_Catalog.IsSameImage(index, m_StripIndex);
    m_StripIndex = index;
    if (!same)
        RequestRedraw();
}

void CMultiFilmStripDrawer::SetFrameIndex(int index)
{
    if (index == m_FrameIndex)
        return;
    m_FrameIndex = index;
    RequestRedraw();
}

void CMultiFilmStripDrawer::FitSizeToFrames()
{
    // Vertical strips of 20 x 300 and 30 x 250 with 10 frames give 30 x 30.
    Core::C2DSize m = GetMaxImageSize(m_Catalog);
    if (m_Vertical)
        m.height /= GetEffectiveFrameCount();
    else
        m.width /= GetEffectiveFrameCount();
    SetSize(m);
}

void CMultiFilmStripDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* dirty)
{
    Core::C2DRectangle a = GetPaintArea(dirty);
    int64_t ox, oy;
    GetFrameOffset(ox, oy);
    int64_t sx = a.x + ox, sy = a.y + oy;
    // ClampToInt changes only values that do not fit an int, so a difference means the casts below
    // would lose bits.
    if (sx != Core::ClampToInt(sx) || sy != Core::ClampToInt(sy))
        return; // beyond the int range: outside any picture
    m_Catalog.DrawImage(
        m_StripIndex, surface,
        Core::C2DRectangle(static_cast<int>(sx), static_cast<int>(sy), a.width, a.height),
        a.GetPosition());
}

bool CMultiFilmStripDrawer::HitTest(const Core::C2DPoint& q) const
{
    int64_t ox, oy;
    GetFrameOffset(ox, oy);
    int64_t x = q.x + ox, y = q.y + oy;
    if (x != Core::ClampToInt(x) || y != Core::ClampToInt(y))
        return false;
    return m_Catalog.HitTest(m_StripIndex, Core::C2DPoint(static_cast<int>(x), static_cast<int>(y)),
                             0.2f, Core::C2DPoint(0, 0));
}

bool CMultiFilmStripDrawer::IsTransparent() const
{
    return m_Catalog.IsTransparent(m_StripIndex);
}

} // namespace Graphics
} // namespace Zephal
