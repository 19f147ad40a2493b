#include "Zephal/Layout/BaseGroupLayoutCell.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace Layout
{

CBaseGroupLayoutCell::CBaseGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin)
    : m_OptionsListener(this, &CBaseGroupLayoutCell::Invalidate), m_HMargin(hMargin), m_VMargin(vMargin),
      m_PreferredSize(preferredWidth, preferredHeight)
{
}

int CBaseGroupLayoutCell::SaturateToInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN))
    {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int CBaseGroupLayoutCell::ClampToInt(int64_t value)
{
    if (value > INT_MAX)
    {
        return INT_MAX;
    }
    if (value < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void CBaseGroupLayoutCell::Layout()
{
    if (!IsDirty())
    {
        return;
    }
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

} // namespace Layout
} // namespace Zephal
