/*
 * Turns the settings shared by group cells into a size, and holds the arithmetic that places
 * children inside a group. A changed setting ends in Invalidate, or in SetDirty for
 * StorePreferredSize, and the next Layout call recomputes the size. Layout gets the content size
 * from the derived group's ComputeContentSize, which has to store it through SetContentSize. The
 * position helpers take and return 64-bit values and do not clamp, so the derived group narrows
 * the result itself.
 */
#include "Zephal/Layout/BaseGroupLayoutCell.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace Layout
{

CBaseGroupLayoutCell::CBaseGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin,
                                           int vMargin)
    : m_OptionsListener(this, &CBaseGroupLayoutCell::Invalidate), m_HMargin(hMargin),
      m_VMargin(vMargin), m_PreferredSize(preferredWidth, preferredHeight)
{
}

void CBaseGroupLayoutCell::Layout()
{
    if (!IsDirty())
    {
        return;
    }
    // Has to come before SetSize, which reads the m_ContentSize stored by this call.
    ComputeContentSize(true);
    SetSize(Core::C2DSize(m_AutoWidth ? m_ContentSize.width : m_PreferredSize.width,
                          m_AutoHeight ? m_ContentSize.height : m_PreferredSize.height));
    ClearDirty();
}

void CBaseGroupLayoutCell::SetInternalAlign(const CAlignPair& align)
{
    if (align.first == m_InternalHAlign && align.second == m_InternalVAlign)
    {
        return;
    }
    m_InternalHAlign = align.first;
    m_InternalVAlign = align.second;
    Invalidate();
}

void CBaseGroupLayoutCell::SetInternalHAlign(Core::Align::EHAlign align)
{
    if (align != m_InternalHAlign)
    {
        m_InternalHAlign = align;
        Invalidate();
    }
}

void CBaseGroupLayoutCell::SetInternalVAlign(Core::Align::EVAlign align)
{
    if (align != m_InternalVAlign)
    {
        m_InternalVAlign = align;
        Invalidate();
    }
}

void CBaseGroupLayoutCell::SetAutoWidth(bool autoWidth)
{
    if (autoWidth != m_AutoWidth)
    {
        m_AutoWidth = autoWidth;
        Invalidate();
    }
}

void CBaseGroupLayoutCell::SetAutoSize(bool autoSize)
{
    if (autoSize == m_AutoWidth && autoSize == m_AutoHeight)
    {
        return;
    }
    m_AutoWidth = autoSize;
    m_AutoHeight = autoSize;
    Invalidate();
}

void CBaseGroupLayoutCell::SetAutoHeight(bool autoHeight)
{
    if (autoHeight != m_AutoHeight)
    {
        m_AutoHeight = autoHeight;
        Invalidate();
    }
}

void CBaseGroupLayoutCell::SetPreferredSize(const Core::C2DSize& size)
{
    if (size != m_PreferredSize)
    {
        m_PreferredSize = size;
        Invalidate();
    }
}

void CBaseGroupLayoutCell::StorePreferredSize(const Core::C2DSize& size)
{
    if (size != m_PreferredSize)
    {
        m_PreferredSize = size;
        SetDirty();
    }
}

void CBaseGroupLayoutCell::SetHMargin(int margin)
{
    if (margin != m_HMargin)
    {
        m_HMargin = margin;
        Invalidate();
    }
}

void CBaseGroupLayoutCell::SetVMargin(int margin)
{
    if (margin != m_VMargin)
    {
        m_VMargin = margin;
        Invalidate();
    }
}

int64_t CBaseGroupLayoutCell::AlignedX(Core::Align::EHAlign align, int64_t px, int64_t W,
                                       int64_t hm, int64_t w)
{
    switch (align)
    {
    case Core::Align::kLeft:
        return px + hm;
    case Core::Align::kHCenter:
        // The margin plays no part in centring. A child of 50 in a width of 101 is shifted by 25,
        // as the division drops the fraction; one of 100 in a width of 50 gets -25 and sticks out
        // on both sides.
        return px + (W - w) / 2;
    case Core::Align::kRight:
        return px + W - hm - w;
    }
    return 0;
}

int64_t CBaseGroupLayoutCell::AlignedY(Core::Align::EVAlign align, int64_t py, int64_t H,
                                       int64_t vm, int64_t h)
{
    switch (align)
    {
    case Core::Align::kTop:
        return py + vm;
    case Core::Align::kVCenter:
        return py + (H - h) / 2;
    case Core::Align::kBottom:
        return py + H - vm - h;
    }
    return 0;
}

int64_t CBaseGroupLayoutCell::ContentStartX(int64_t px, int64_t W, int64_t hm, int64_t cw) const
{
    // The margin stays in front whatever the alignment: content is shifted, not re-aligned.
    const int64_t shift = AlignedX(GetInternalHAlign(), 0, W, 0, cw);
    // The width cw already includes both margins. With W 200, hm 10 and cw 100, right alignment
    // shifts by 100 and content starts at px + 110; its inner 80 end at 190, which leaves the
    // right margin free.
    return px + hm + (W != cw ? shift : 0);
}

int64_t CBaseGroupLayoutCell::ContentStartY(int64_t py, int64_t H, int64_t vm, int64_t ch) const
{
    const int64_t shift = AlignedY(GetInternalVAlign(), 0, H, 0, ch);
    return py + vm + (H != ch ? shift : 0);
}

} // namespace Layout
} // namespace Zephal
