/*
 * Feeds hover positions over an undrawn area into two parameter controls.
 */
#include "Zephal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The mouse control is declared last because it takes the drawer and both controls by reference.
CGUIParamMouseCoordinates::CGUIParamMouseCoordinates(Controls::IParamObject& xParam,
                                                     Controls::IParamObject& yParam)
    : m_XControl(xParam), m_YControl(yParam), m_Graphics(Core::C2DSize(0, 0), true, true),
      m_MouseControl(&CLightWidget::GetMouseController(), m_Graphics, m_XControl, m_YControl)
{
    ConnectGraphics();
}

CGUIParamMouseCoordinates::~CGUIParamMouseCoordinates()
{
    // Must happen here: m_Graphics is gone before the base destructor runs.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
