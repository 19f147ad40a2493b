#include "Zephal/GUI/LightWidgetLayoutCell.h"

namespace Zephal
{
namespace GUI
{

CLightWidgetLayoutCell::CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin,
                                               int spacing, int layoutType)
    : CGroupLayoutCell(widget->GetGraphics().GetSize().width,
                       widget->GetGraphics().GetSize().height, hMargin, vMargin, spacing,
                       layoutType),
      m_Widget(widget), m_Visible(widget->IsShown())
{
    SetAutoWidth(false);
    SetAutoHeight(false);
}

void CLightWidgetLayoutCell::SetVisible(bool visible)
{
    m_Visible = visible;
    m_Widget->Show(visible && IsDisplayedInTree());
}

void CLightWidgetLayoutCell::SetPreferredSize(const Core::C2DSize& size)
{
    CGroupLayoutCell::SetPreferredSize(size);
    m_PreferredSizeSet = true;
}

void CLightWidgetLayoutCell::Layout()
{
    if (!m_PreferredSizeSet)
    {
        // Already laying out: store without invalidating, which would lay out again from inside.
        StorePreferredSize(m_Widget->GetGraphics().GetSize());
        m_PreferredSizeSet = true;
    }
    CGroupLayoutCell::Layout();
}

void CLightWidgetLayoutCell::Place(const Core::C2DPoint& position)
{
    m_Widget->Show(IsDisplayedInTree() && m_Visible);
    m_Widget->SetPosition(position);
    m_Widget->GetGraphics().SetSize(GetSize());
    // The children live in the widget's own coordinates.
    CGroupLayoutCell::Place(Core::C2DPoint(0, 0));
    SetPosition(position);
}

} // namespace GUI
} // namespace Zephal
