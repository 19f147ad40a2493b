/*
 * Lets a group layout cell steer a light widget: the constructor reads the widget's size and shown
 * state, and Place writes the laid out result back to it.
 */
#include "Zephal/GUI/LightWidgetLayoutCell.h"

namespace Zephal
{
namespace GUI
{

CLightWidgetLayoutCell::CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin,
                                               int spacing, int layoutType)
    : CWidgetBoundLayoutCell(widget->GetGraphics().GetSize().width,
                             widget->GetGraphics().GetSize().height, hMargin, vMargin, spacing,
                             layoutType, widget->IsShown()),
      m_Widget(widget)
{
    SetAutoWidth(false);
    SetAutoHeight(false);
}

void CLightWidgetLayoutCell::Layout()
{
    // Must come before the group's Layout, which is to work with that size.
    TakeFirstPreferredSize();
    CGroupLayoutCell::Layout();
}

void CLightWidgetLayoutCell::Place(const Core::C2DPoint& position)
{
    ShowAsPlaced();
    m_Widget->SetPosition(position);
    m_Widget->GetGraphics().SetSize(GetSize());
    // The children live in the widget's own coordinates.
    CGroupLayoutCell::Place(Core::C2DPoint(0, 0));
    // Set after the group's Place, which was given (0, 0) and not this position.
    SetPosition(position);
}

} // namespace GUI
} // namespace Zephal
