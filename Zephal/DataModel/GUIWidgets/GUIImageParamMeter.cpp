/*
 * Feeds one drawer from two sources, the parameter viewer and the widget's enabled state.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeter.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// Members must stay declared in this order, since m_Graphics takes the other two.
CGUIImageParamMeter::CGUIImageParamMeter(Controls::IConstParamObject& param)
    : m_Viewer(param), m_State(*this), m_Graphics(m_Viewer, m_State)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIImageParamMeter::~CGUIImageParamMeter()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
