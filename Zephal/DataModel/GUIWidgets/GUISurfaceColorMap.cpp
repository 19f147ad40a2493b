/*
 * Chains a surface to a viewer and the viewer to a drawer, which the widget connects as its
 * graphics.
 */
#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMap.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUISurfaceColorMap::CGUISurfaceColorMap(Controls::IConstSurfaceObject& surface)
    : m_Viewer(surface), m_Graphics(m_Viewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUISurfaceColorMap::~CGUISurfaceColorMap()
{
    // Runs before the members are destroyed.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
