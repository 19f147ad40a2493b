/*
 * Builds the colour scale widget and attaches its drawer.
 */
#include "Zephal/DataModel/GUIWidgets/GUIColorScaleViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The config is declared before the drawer, so it is already built when passed on.
CGUIColorScaleViewer::CGUIColorScaleViewer(const Objects::IConstParamInfo& info)
    : m_Config(info), m_Graphics(m_Config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
