/*
 * Ties axis settings to a ruler drawer for display only.
 */
#include "Zephal/DataModel/GUIWidgets/GUIRuler.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIRuler::CGUIRuler(const Objects::IConstParamInfo& info) : m_Config(info), m_Graphics(m_Config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIRuler::~CGUIRuler()
{
    // Detaches the drawer before members are destroyed.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
