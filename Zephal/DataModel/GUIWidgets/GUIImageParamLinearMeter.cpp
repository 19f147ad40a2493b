/*
 * Brings the bar's look and position up to date before the drawer is connected to the widget.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(Controls::IConstParamObject& param)
    : m_Viewer(param), m_Graphics(m_Viewer, GetStateValue())
{
    // Called on the finished object, where the GetImageIndex override is in effect; a base
    // constructor would not reach it.
    m_Graphics.UpdateState();
    m_Graphics.UpdatePosition();
    SetMouseSensitive(false);
    ConnectGraphics();
}

CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter()
{
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
