/*
 * Shows the widget only while both the stored flag and the cell's display in the tree allow it,
 * and settles the preferred size once.
 */
#include "Zephal/GUI/WidgetBoundLayoutCell.h"

namespace Zephal
{
namespace GUI
{

CWidgetBoundLayoutCell::CWidgetBoundLayoutCell(int width, int height, int hMargin, int vMargin,
                                               int spacing, int layoutType, bool visible)
    : CGroupLayoutCell(width, height, hMargin, vMargin, spacing, layoutType), m_Visible(visible)
{
}

void CWidgetBoundLayoutCell::SetVisible(bool visible)
{
    // Kept even while the cell is not displayed, so a later ShowAsPlaced can act on it.
    m_Visible = visible;
    ShowWidget(visible && IsDisplayedInTree());
}

void CWidgetBoundLayoutCell::SetPreferredSize(const Core::C2DSize& size)
{
    CGroupLayoutCell::SetPreferredSize(size);
    m_PreferredSizeSet = true;
}

void CWidgetBoundLayoutCell::ShowAsPlaced()
{
    ShowWidget(IsDisplayedInTree() && m_Visible);
}

void CWidgetBoundLayoutCell::TakeFirstPreferredSize()
{
    if (m_PreferredSizeSet)
        return;
    // Already laying out: store without invalidating, which would lay out again from inside.
    StorePreferredSize(GetWidgetSize());
    // Later layouts keep this size: a widget first met at 80 x 20 and then stretched still prefers
    // 80 x 20.
    m_PreferredSizeSet = true;
}

} // namespace GUI
} // namespace Zephal
