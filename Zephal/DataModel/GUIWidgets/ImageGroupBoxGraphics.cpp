/*
 * Arranges nine pictures into a frame that fits any box size, then draws and hit-tests through the
 * table of positions and areas this produces. SetSize fills the table from the picture sizes; Draw
 * and HitTest only read it, so the order that counts is pictures first, then SetSize. Both convert
 * from box to piece coordinates by subtracting the piece's position. The transparency answer
 * ignores the table and looks at the pictures alone.
 */
#include "Zephal/DataModel/GUIWidgets/ImageGroupBoxGraphics.h"

#include <algorithm>
#include <memory>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CImageGroupBoxGraphics::CImageGroupBoxGraphics()
{
    const int repeated[] = {kTop, kBottom, kLeft, kRight, kCenter};
    for (int index : repeated)
        m_Pieces[index].SetMode(Graphics::CImageGraphics::kModeRepeat);
}

void CImageGroupBoxGraphics::SetPieceImage(int index, const Graphics::ISharedImage* image,
                                           const Graphics::ISharedBitmap* mask)
{
    if (index < 0 || index >= kPiecesCount)
        return;
    m_Pieces[index].SetImage(image, mask);
    RequestRedraw();
}

void CImageGroupBoxGraphics::SetPieceImageWithAlpha(int index, const Graphics::ISharedImage* image,
                                                    const Graphics::ISharedBitmap* mask,
                                                    unsigned char opacity)
{
    if (index < 0 || index >= kPiecesCount)
        return;
    m_Pieces[index].SetAlphaImage(image, mask, opacity);
    RequestRedraw();
}

void CImageGroupBoxGraphics::SetSize(const Core::C2DSize& size)
{
    // The base class goes first because the layout reads the stored size back through GetSize, not
    // the argument.
    Graphics::C2DGraphicsBase::SetSize(size);

    // All picture sizes are gathered before any piece is placed, since an edge needs the sizes of
    // its neighbouring corners.
    Core::C2DSize s[kPiecesCount];
    for (int i = 0; i < kPiecesCount; ++i)
    {
        s[i] = m_Pieces[i].GetImageSize();
        // The piece drawer gets its picture's own size; the area worked out below reaches it only
        // as the clipped region in Draw.
        m_Pieces[i].SetSize(s[i]);
    }
    const int W = GetSize().width;
    const int H = GetSize().height;
    // In a box 60 wide with two corners 40 wide the top edge would be -20 long; held to 0, it is
    // skipped by Draw and contains no point for HitTest.
    auto area = [](int w, int h) { return Core::C2DSize(std::max(w, 0), std::max(h, 0)); };

    m_Positions[kTopLeft] = Core::C2DPoint(0, 0);
    m_Areas[kTopLeft] = area(s[kTopLeft].width, s[kTopLeft].height);
    m_Positions[kTopRight] = Core::C2DPoint(W - s[kTopRight].width, 0);
    m_Areas[kTopRight] = area(s[kTopRight].width, s[kTopRight].height);
    m_Positions[kBottomLeft] = Core::C2DPoint(0, H - s[kBottomLeft].height);
    m_Areas[kBottomLeft] = area(s[kBottomLeft].width, s[kBottomLeft].height);
    m_Positions[kBottomRight] =
        Core::C2DPoint(W - s[kBottomRight].width, H - s[kBottomRight].height);
    m_Areas[kBottomRight] = area(s[kBottomRight].width, s[kBottomRight].height);

    // With W = 100 and top corners 10 and 20 wide, the top edge starts at x = 10 and is 100 - 10 -
    // 20 = 70 long.
    m_Positions[kTop] = Core::C2DPoint(s[kTopLeft].width, 0);
    m_Areas[kTop] = area(W - s[kTopLeft].width - s[kTopRight].width, s[kTop].height);
    m_Positions[kLeft] = Core::C2DPoint(0, s[kTopLeft].height);
    m_Areas[kLeft] = area(s[kLeft].width, H - s[kTopLeft].height - s[kBottomLeft].height);
    m_Positions[kRight] = Core::C2DPoint(W - s[kRight].width, s[kTopRight].height);
    m_Areas[kRight] = area(s[kRight].width, H - s[kTopRight].height - s[kBottomRight].height);
    m_Positions[kBottom] = Core::C2DPoint(s[kBottomLeft].width, H - s[kBottom].height);
    m_Areas[kBottom] = area(W - s[kBottomLeft].width - s[kBottomRight].width, s[kBottom].height);
    // The centre is bounded by the edges' thickness, not by the corners. With a left edge 4 thick
    // and a corner 10 wide it starts at x = 4, reaching into the corner, and having the last index
    // it is drawn over it.
    m_Positions[kCenter] = Core::C2DPoint(s[kLeft].width, s[kTop].height);
    m_Areas[kCenter] =
        area(W - s[kLeft].width - s[kRight].width, H - s[kTop].height - s[kBottom].height);
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface& surface,
                                  const Graphics::ISimple2DRegion* dirty)
{
    Core::C2DSize size = GetSize();
    std::unique_ptr<Graphics::ISimple2DRegion> region(
        dirty ? dirty->Clone()
              : new Graphics::CSimple2DRegion(Core::C2DRectangle(0, 0, size.width, size.height)));
    for (int i = 0; i < kPiecesCount; ++i)
    {
        const Core::C2DPoint& p = m_Positions[i];
        // Intersect and Offset change the region in place, so each piece starts from a fresh copy;
        // a shared one would already be cut down to the previous piece.
        std::unique_ptr<Graphics::ISimple2DRegion> piece(region->Clone());
        piece->Intersect(Core::C2DRectangle(p.x, p.y, m_Areas[i].width, m_Areas[i].height));
        if (piece->IsEmpty())
            continue;
        // Region and surface shift in opposite directions: for a piece at (90, 0), the dirty pixel
        // (95, 5) becomes (5, 5) and still lands at (95, 5).
        piece->Offset(Core::C2DPoint(-p.x, -p.y));
        surface.Translate(p);
        m_Pieces[i].Draw(surface, piece.get());
        // Undoes the shift, as translations add up and the next piece would otherwise be
        // displaced.
        surface.Translate(Core::C2DPoint(-p.x, -p.y));
    }
}

bool CImageGroupBoxGraphics::HitTest(const Core::C2DPoint& point) const
{
    for (int i = 0; i < kPiecesCount; ++i)
    {
        const Core::C2DPoint& p = m_Positions[i];
        // The right and bottom borders are exclusive: a piece at x = 90 with width 10 covers 90 to
        // 99.
        if (point.x < p.x || point.y < p.y || point.x >= p.x + m_Areas[i].width ||
            point.y >= p.y + m_Areas[i].height)
            continue;
        // A miss does not end the search, because areas can overlap and a later piece may still be
        // hit.
        if (m_Pieces[i].HitTest(Core::C2DPoint(point.x - p.x, point.y - p.y)))
            return true;
    }
    return false;
}

bool CImageGroupBoxGraphics::IsTransparent() const
{
    bool empty[kPiecesCount];
    int emptyCount = 0;
    for (int i = 0; i < kPiecesCount; ++i)
    {
        if (m_Pieces[i].IsTransparent())
            return true;
        Core::C2DSize s = m_Pieces[i].GetImageSize();
        empty[i] = s.width == 0 || s.height == 0;
        if (empty[i])
            ++emptyCount;
    }
    // Nine empty pieces would pass the line test below, since no line mixes empty and filled, so
    // they are answered here.
    if (emptyCount == kPiecesCount)
        return true;
    // A lone centre would fail the line test on its middle row, so it has to be accepted first.
    if (emptyCount == kPiecesCount - 1 && !empty[kCenter])
        return false;
    static const int lines[6][3] = {{kTopLeft, kTop, kTopRight},
                                    {kLeft, kCenter, kRight},
                                    {kBottomLeft, kBottom, kBottomRight},
                                    {kTopLeft, kLeft, kBottomLeft},
                                    {kTop, kCenter, kBottom},
                                    {kTopRight, kRight, kBottomRight}};
    for (const auto& line : lines)
    {
        // One mixed line settles it: an empty top edge between two filled corners already fails
        // the first row.
        if (empty[line[0]] != empty[line[1]] || empty[line[1]] != empty[line[2]])
            return true;
    }
    return false;
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
