/*
 * Assembles the zoom pad from six parameter controls, the frame drawer and a mouse controller that
 * reaches them through this widget.
 */
#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelector.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The next mouse target is fetched with a qualified call because the override would return
// m_MouseControl itself.
CGUIXYZoomSelector::CGUIXYZoomSelector(Controls::IParamObject& x, Controls::IParamObject& y,
                                       Controls::IParamObject& xZoom,
                                       Controls::IParamObject& xOffset,
                                       Controls::IParamObject& yZoom,
                                       Controls::IParamObject& yOffset)
    : m_XControl(x), m_YControl(y), m_XZoomControl(xZoom), m_YZoomControl(yZoom),
      m_XOffsetControl(xOffset), m_YOffsetControl(yOffset),
      m_MouseControl(&CLightWidget::GetMouseController(), *this)
{
    // A right click resets the zoom.
    SetUsesRightButton(true);
    ConnectGraphics();
}

CGUIXYZoomSelector::~CGUIXYZoomSelector()
{
    // Runs before the graphics are disconnected and the members destroyed, since it may clear the
    // frame and end open edits.
    m_MouseControl.Abandon();
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
