/*
 * Draws a track as four pieces cut from two full-size pictures, with the cut placed by a
 * normalised position. The setters store geometry and ask for a redraw; Draw then derives the
 * pieces from the stored values and the current size. Drawing and hit testing share one rounding
 * helper, but Draw measures the drawer's own size while HitTest measures the picture.
 */
#include "Zephal/DataModel/GUIWidgets/MultiBitmapLinearDrawer.h"

#include "Zephal/Core/IntConversion.h"
#include "Zephal/Graphics/MultiImageDrawer.h"

#include <climits>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

using Core::C2DPoint;
using Core::C2DRectangle;

namespace
{

// (int)((double)(length · p in single precision) + 0.5), held inside the int range (a NaN
// position gives 0).
int Split(int length, float position)
{
    // The half makes the truncation round to the nearest pixel for positive products: 101 at 0.5
    // gives 50.5, then 51.
    return Core::AddHalfAndTruncateToInt(static_cast<float>(length) * position);
}

} // namespace

CMultiBitmapLinearDrawer::CMultiBitmapLinearDrawer()
    : m_Unselected(0), m_Selected(0), m_Position(0.0f), m_ImageIndex(0), m_Reverse(false),
      m_Horizontal(false), m_MarginBefore(0), m_MarginAfter(0)
{
}

int CMultiBitmapLinearDrawer::FilledLength(int travel, float position)
{
    return Split(travel, position);
}

void CMultiBitmapLinearDrawer::SetPosition(float position)
{
    if (position == m_Position)
        return;
    m_Position = position;
    RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetImageIndex(int index)
{
    if (index == m_ImageIndex)
        return;
    m_ImageIndex = index;
    RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
        return;
    m_Reverse = reverse;
    RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetHorizontal(bool horizontal)
{
    if (horizontal == m_Horizontal)
        return;
    m_Horizontal = horizontal;
    RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetMarginBefore(int pixels)
{
    if (pixels == m_MarginBefore)
        return;
    m_MarginBefore = pixels;
    RequestRedraw();
}

void CMultiBitmapLinearDrawer::SetMarginAfter(int pixels)
{
    if (pixels == m_MarginAfter)
        return;
    m_MarginAfter = pixels;
    RequestRedraw();
}

void CMultiBitmapLinearDrawer::FitSizeToImages()
{
    // Width and height are maximised separately, so pictures of 100 x 20 and 80 x 30 give 100 x
    // 30, a size neither picture has.
    Core::C2DSize a = Graphics::GetMaxImageSize(m_Unselected);
    Core::C2DSize b = Graphics::GetMaxImageSize(m_Selected);
    SetSize(Core::C2DSize(a.width > b.width ? a.width : b.width,
                          a.height > b.height ? a.height : b.height));
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface& surface,
                                    const Graphics::ISimple2DRegion*)
{
    // Piece geometry in 64 bits: margins come from skins and may be anything.
    const int64_t w = GetSize().width;
    const int64_t h = GetSize().height;
    const int64_t mb = m_MarginBefore;
    const int64_t ma = m_MarginAfter;
    const float p = m_Position;
    // Split takes an int, so the 64-bit difference is clamped first. Margins larger than the track
    // make it negative: 100 - 60 - 60 gives -20.
    const int64_t travel = Core::ClampToInt((m_Horizontal ? w : h) - mb - ma);
    const int64_t b = Split(static_cast<int>(travel), p);
    // The swap happens once here, so the margin choices below follow the reverse flag without
    // testing it again.
    const Graphics::CImageCatalog& s = m_Reverse ? m_Unselected : m_Selected;
    const Graphics::CImageCatalog& u = m_Reverse ? m_Selected : m_Unselected;
    const int k = m_ImageIndex;
    // Both comparisons are exact: the first margin fills as soon as the position leaves 0, while
    // the other waits for exactly 1.
    const Graphics::CImageCatalog& before = p != 0.0f ? s : u;
    const Graphics::CImageCatalog& after = p == 1.0f ? s : u;

    auto piece =
        [&](const Graphics::CImageCatalog& catalog, int64_t x, int64_t y, int64_t pw, int64_t ph)
    {
        C2DRectangle rect(Core::ClampToInt(x), Core::ClampToInt(y), Core::ClampToInt(pw),
                          Core::ClampToInt(ph));
        // The rectangle's own position is also the picture offset, so neighbouring pieces line up
        // as parts of one whole track.
        catalog.DrawImage(k, surface, rect, rect.GetPosition());
    };
    if (m_Horizontal)
    {
        // With w = 100, both margins 10 and p = 0.25, travel is 80 and b is 20: the pieces cover
        // 0-10, 10-30, 30-90 and 90-100.
        piece(before, 0, 0, mb, h);
        piece(s, mb, 0, b, h);
        piece(u, mb + b, 0, travel - b, h);
        piece(after, w - ma, 0, ma, h);
    }
    else
    {
        piece(after, 0, 0, w, ma);
        piece(u, 0, ma, w, travel - b);
        piece(s, 0, ma + travel - b, w, b);
        piece(before, 0, h - mb, w, mb);
    }
}

bool CMultiBitmapLinearDrawer::HitTest(const C2DPoint& point) const
{
    // The split is measured on the unselected picture of the current index, so resizing the drawer
    // does not move it.
    Core::C2DSize n = m_Unselected.GetImageSize(m_ImageIndex);
    const float threshold = 0.2f;
    if (m_Horizontal)
    {
        int t = Split(n.width, m_Position);
        const Graphics::CImageCatalog& catalog = point.x < t ? m_Selected : m_Unselected;
        return catalog.HitTest(m_ImageIndex, point, threshold, C2DPoint());
    }
    int t = Split(n.height, m_Position);
    const Graphics::CImageCatalog& catalog = point.y < t ? m_Unselected : m_Selected;
    return catalog.HitTest(m_ImageIndex, point, threshold, C2DPoint());
}

bool CMultiBitmapLinearDrawer::IsTransparent() const
{
    // Parts of both pictures can be on show together, so one transparent picture is enough.
    return m_Unselected.IsTransparent(m_ImageIndex) || m_Selected.IsTransparent(m_ImageIndex);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
