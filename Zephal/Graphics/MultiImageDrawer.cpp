/*
 * Draws and hit-tests the catalog slot picked by the current index, passing drawer coordinates on
 * unchanged, and measures the catalog so that the drawer can be sized for every slot at once.
 */
#include "Zephal/Graphics/MultiImageDrawer.h"

namespace Zephal
{
namespace Graphics
{

// Slots of 10 x 40 and 30 x 20 give 30 x 40, a size no single slot has; an empty catalog gives 0 x
// 0.
Core::C2DSize GetMaxImageSize(const CImageCatalog& catalog)
{
    Core::C2DSize m(0, 0);
    for (int i = 0; i < catalog.GetCount(); ++i)
    {
        Core::C2DSize s = catalog.GetImageSize(i);
        if (s.width > m.width)
            m.width = s.width;
        if (s.height > m.height)
            m.height = s.height;
    }
    return m;
}

CMultiImageDrawer::CMultiImageDrawer() : m_Catalog(0), m_ImageIndex(0) {}

void CMultiImageDrawer::SetImageIndex(int index)
{
    if (index == m_ImageIndex)
        return;
    m_ImageIndex = index;
    RequestRedraw();
}

Core::C2DSize CMultiImageDrawer::GetMaxImageSize() const
{
    // The qualifier is needed: the member of the same name hides the free function.
    return Graphics::GetMaxImageSize(m_Catalog);
}

void CMultiImageDrawer::FitSizeToImages()
{
    SetSize(GetMaxImageSize());
}

void CMultiImageDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* dirty)
{
    Core::C2DRectangle a = GetPaintArea(dirty);
    // The picture starts at the drawer's origin, so the paint area also serves as the source
    // rectangle.
    m_Catalog.DrawImage(m_ImageIndex, surface, a, a.GetPosition());
}

bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point) const
{
    return m_Catalog.HitTest(m_ImageIndex, point, 0.2f, Core::C2DPoint(0, 0));
}

bool CMultiImageDrawer::IsTransparent() const
{
    return m_Catalog.IsTransparent(m_ImageIndex);
}

} // namespace Graphics
} // namespace Zephal
