/*
 * Draws one picture over a drawer's area: once at the origin, repeated, or stretched to the
 * drawer's size. The picture sits in slot 0 of a one-slot catalog, which also supplies its size,
 * its transparency and the mask for hit tests. Draw gets the area to paint and branches on the
 * mode; repeating may go through a tile bitmap and stretching goes through a bitmap of the
 * drawer's size. Setting a picture marks the tile as out of date, and it is rebuilt at the next
 * repeated draw that needs it.
 */
#include "Zephal/Graphics/ImageGraphics.h"

#include <algorithm>
#include <memory>

namespace Zephal
{
namespace Graphics
{

CImageGraphics::CImageGraphics()
    : m_Catalog(1), m_Mode(kModeNormal), m_StretchCache(Core::C2DSize(0, 0), 32),
      m_CacheFlag(false), m_TileCache(Core::C2DSize(0, 0), 32), m_TileValid(false), m_TileDraws(0)
{
}

void CImageGraphics::SetImage(const ISharedImage* image, const ISharedBitmap* mask)
{
    m_Catalog.SetImage(0, image, mask);
    m_CacheFlag = true;
    m_TileValid = false;
}

void CImageGraphics::SetAlphaImage(const ISharedImage* image, const ISharedBitmap* mask,
                                   unsigned char opacity)
{
    m_Catalog.SetAlphaImage(0, image, mask, opacity);
    m_CacheFlag = true;
    m_TileValid = false;
}

Core::C2DSize CImageGraphics::GetImageSize() const
{
    return m_Catalog.GetImageSize(0);
}

// With an empty slot this sets the size to 0 x 0.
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
    // The scaling happens here, from the whole image to the whole cache; Draw then copies from the
    // cache one to one.
    surface->DrawImage(*image, Core::C2DRectangle(0, 0, s.width, s.height),
                       Core::C2DRectangle(0, 0, c.width, c.height));
}

// The picture's sides must be above 0, as they are divisors here; DrawRepeated checks that first.
// Taking 64 for kMinTileEdge as an example, a 10 x 100 picture gives a 70 x 100 tile: 73 / 10 = 7
// repeats across and 163 / 100 = 1 down.
bool CImageGraphics::UpdateTileCache(const Core::C2DSize& picture)
{
    // The picture repeated over at least kMinTileEdge pixels each way (a whole number of times).
    const Core::C2DSize size(picture.width * ((kMinTileEdge + picture.width - 1) / picture.width),
                             picture.height *
                                 ((kMinTileEdge + picture.height - 1) / picture.height));
    // A tile that is reused can still lack pixels; answering false then makes DrawRepeated draw
    // the picture itself.
    if (m_TileValid && m_TileCache.GetSize() == size)
        return m_TileCache.GetPixels() != nullptr;
    m_TileValid = true;
    // A fresh bitmap: transparent everywhere, so a masked or translucent picture keeps its alpha.
    m_TileCache.SetSize(Core::C2DSize(0, 0));
    m_TileCache.SetSize(size);
    std::unique_ptr<IDrawSurface> cache(m_TileCache.CreateDrawSurface());
    if (!cache || m_TileCache.GetPixels() == nullptr)
        return false;
    // The tile is a whole number of pictures each way, so the last copy ends exactly at its edge.
    // An alpha element's opacity goes into the tile here, which is why DrawRepeated passes 255 for
    // it and not that opacity again.
    for (int y = 0; y < size.height; y += picture.height)
        for (int x = 0; x < size.width; x += picture.width)
            m_Catalog.DrawImage(0, *cache, Core::C2DRectangle(Core::C2DPoint(0, 0), picture),
                                Core::C2DPoint(x, y));
    return true;
}

// The pattern is anchored at the drawer's origin, not at the area's corner, so separately painted
// areas fit together.
void CImageGraphics::DrawRepeated(IDrawSurface& surface, const Core::C2DRectangle& a)
{
    Core::C2DSize s = GetImageSize();
    // An empty slot reports 0 x 0, which would make the remainders below divide by zero.
    if (s.width <= 0 || s.height <= 0 || a.height < 1 || a.width < 1)
        return;
    // A small picture is first repeated into a tile of at least kMinTileEdge pixels, so a draw
    // costs one image per such tile, not one per picture (a 1 x 1 picture would be drawn once
    // per pixel).
    const bool tiled = (s.width < kMinTileEdge || s.height < kMinTileEdge) && UpdateTileCache(s);
    // The tile's sides are multiples of the picture's, so offsets taken modulo the tile keep the
    // same pattern.
    if (tiled)
        s = m_TileCache.GetSize();
    const bool transparent = IsTransparent();
    int w = s.width, h = s.height;
    // Offsets into the picture, non-negative also for areas left of or above the origin.
    int x0 = ((a.x % w) + w) % w;
    // With h = 10, an area starting at y = -3 gives (-3 + 10) % 10 = 7, the row of the picture
    // that belongs there.
    int y0 = ((a.y % h) + h) % h;
    int sourceY = y0;
    int rowHeight = std::min(a.height, h - y0);
    int remainingHeight = a.height;
    Core::C2DPoint destination(a.x, a.y);
    for (;;)
    {
        int remainingWidth = a.width;
        int sourceX = x0;
        // The first piece runs only to the picture's right edge and later ones start at its column
        // 0. With w = 10, an area at x = 23 and 25 wide is covered by pieces of 7, 10 and 8.
        int tileWidth = std::min(a.width, w - x0);
        Core::C2DPoint d = destination;
        while (remainingWidth > 0)
        {
            ++m_TileDraws;
            if (!tiled)
                m_Catalog.DrawImage(0, surface,
                                    Core::C2DRectangle(sourceX, sourceY, tileWidth, rowHeight), d);
            else if (transparent)
                surface.DrawBitmap(m_TileCache, Core::C2DPoint(sourceX, sourceY), d,
                                   Core::C2DSize(tileWidth, rowHeight), 255);
            else
                surface.DrawBitmap(m_TileCache, Core::C2DPoint(sourceX, sourceY), d,
                                   Core::C2DSize(tileWidth, rowHeight));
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
        // The image is tested as well as the pixels: for an empty slot UpdateStretchCache returns
        // before drawing, so the cache may still hold an earlier picture.
        if (m_StretchCache.GetPixels() == nullptr || m_Catalog.GetImage(0) == nullptr)
            break;
        // The cache has the drawer's size, so the area's position serves as both source and
        // destination.
        if (IsTransparent())
            surface.DrawBitmap(m_StretchCache, a.GetPosition(), a.GetPosition(), a.GetSize(), 255);
        else
            surface.DrawBitmap(m_StretchCache, a.GetPosition(), a.GetPosition(), a.GetSize());
        break;
    default:
        // The area doubles as the source rectangle; the element clips it to the image, so nothing
        // is drawn beyond the picture.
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
        // With a width of 10, x = 13 tests column 3 and x = -1 stays -1, which the catalog
        // rejects.
        Core::C2DSize s = GetImageSize();
        if (s.width <= 0 || s.height <= 0)
            return false;
        // The remainder keeps the sign of q: points left of or above the drawer miss.
        return m_Catalog.HitTest(0, Core::C2DPoint(q.x % s.width, q.y % s.height), 0.2f,
                                 Core::C2DPoint(0, 0));
    }
    case kModeStretch:
        UpdateStretchCache();
        // Any point counts as a hit when stretched; the mask is not consulted.
        return true;
    default:
        return m_Catalog.HitTest(0, q, 0.2f, Core::C2DPoint(0, 0));
    }
}

} // namespace Graphics
} // namespace Zephal
