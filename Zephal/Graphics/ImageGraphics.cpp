#include "Zephal/Graphics/ImageGraphics.h"

#include <algorithm>
#include <memory>

namespace Zephal
{
namespace Graphics
{

CImageGraphics::CImageGraphics()
    : m_Catalog(1), m_Mode(kModeNormal), m_StretchCache(Core::C2DSize(0, 0), 32), m_CacheFlag(false)
{
}

void CImageGraphics::SetImage(const ISharedImage* image, const ISharedBitmap* mask)
{
    m_Catalog.SetImage(0, image, mask);
    m_CacheFlag = true;
}

void CImageGraphics::SetAlphaImage(const ISharedImage* image, const ISharedBitmap* mask, unsigned char opacity)
{
    m_Catalog.SetAlphaImage(0, image, mask, opacity);
    m_CacheFlag = true;
}

Core::C2DSize CImageGraphics::GetImageSize() const
{
    return m_Catalog.GetImageSize(0);
}

void CImageGraphics::FitSizeToImage()
{
    SetSize(GetImageSize());
}

void CImageGraphics::SetMode(int mode)
{
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    RequestRedraw();
}

bool CImageGraphics::IsTransparent() const
{
    return m_Catalog.IsTransparent(0);
}

void CImageGraphics::UpdateStretchCache() const
{
    Core::C2DSize size = GetSize();
    if (m_StretchCache.GetSize() != size)
    {
        m_StretchCache.SetSize(size);
        m_CacheFlag = true;
    }
    if (!m_CacheFlag)
        return;
    IImage* image = m_Catalog.GetImage(0);
    if (image == nullptr)
        return;
    std::unique_ptr<IDrawSurface> surface(m_StretchCache.CreateDrawSurface());
    if (!surface)
        return; // a drawer of size 0 has no cache pixels
    Core::C2DSize s = image->GetSize();
    Core::C2DSize c = m_StretchCache.GetSize();
    surface->DrawImage(*image, Core::C2DRectangle(0, 0, s.width, s.height), Core::C2DRectangle(0, 0, c.width, c.height));
}

void CImageGraphics::DrawRepeated(IDrawSurface& surface, const Core::C2DRectangle& a)
{
    Core::C2DSize s = GetImageSize();
    int w = s.width, h = s.height;
    if (w <= 0 || h <= 0 || a.height < 1 || a.width < 1)
        return;
    // Offsets into the picture, non-negative also for areas left of or above the origin.
    int x0 = ((a.x % w) + w) % w;
    int y0 = ((a.y % h) + h) % h;
    int sourceY = y0;
    int rowHeight = std::min(a.height, h - y0);
    int remainingHeight = a.height;
    Core::C2DPoint destination(a.x, a.y);
    for (;;)
    {
        int remainingWidth = a.width;
        int sourceX = x0;
        int tileWidth = std::min(a.width, w - x0);
        Core::C2DPoint d = destination;
        while (remainingWidth > 0)
        {
            m_Catalog.DrawImage(0, surface, Core::C2DRectangle(sourceX, sourceY, tileWidth, rowHeight), d);
            remainingWidth -= tileWidth;
            d.x += tileWidth;
            sourceX = 0;
            tileWidth = std::min(remainingWidth, w);
        }
        remainingHeight -= rowHeight;
        if (remainingHeight < 1)
            break;
        destination.y += rowHeight;
        sourceY = 0;
        rowHeight = std::min(remainingHeight, h);
    }
}

void CImageGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion* dirty)
{
    Core::C2DRectangle a = GetPaintArea(dirty);
    switch (m_Mode)
    {
    case kModeRepeat:
        DrawRepeated(surface, a);
        break;
    case kModeStretch:
        UpdateStretchCache();
        if (m_StretchCache.GetPixels() == nullptr || m_Catalog.GetImage(0) == nullptr)
            break;
        if (IsTransparent())
            surface.DrawBitmap(m_StretchCache, a.GetPosition(), a.GetPosition(), a.GetSize(), 255);
        else
            surface.DrawBitmap(m_StretchCache, a.GetPosition(), a.GetPosition(), a.GetSize());
        break;
    default:
        m_Catalog.DrawImage(0, surface, a, a.GetPosition());
        break;
    }
}

bool CImageGraphics::HitTest(const Core::C2DPoint& q) const
{
    switch (m_Mode)
    {
    case kModeRepeat:
    {
        Core::C2DSize s = GetImageSize();
        if (s.width <= 0 || s.height <= 0)
            return false;
        // The remainder keeps the sign of q: points left of or above the drawer miss.
        return m_Catalog.HitTest(0, Core::C2DPoint(q.x % s.width, q.y % s.height), 0.2f, Core::C2DPoint(0, 0));
    }
    case kModeStretch:
        UpdateStretchCache();
        return true;
    default:
        return m_Catalog.HitTest(0, q, 0.2f, Core::C2DPoint(0, 0));
    }
}

} // namespace Graphics
} // namespace Zephal
