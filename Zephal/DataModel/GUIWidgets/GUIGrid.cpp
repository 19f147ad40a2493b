/*
 * Links one grid drawer to two axis settings and to the widget that shows it.
 */
#include "Zephal/DataModel/GUIWidgets/GUIGrid.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// Both configs are declared before m_Graphics, so they exist when the drawer receives them.
CGUIGrid::CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo)
    : m_XConfig(xInfo), m_YConfig(yInfo), m_Graphics(m_XConfig, m_YConfig)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIGrid::~CGUIGrid()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
