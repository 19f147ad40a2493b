#include "Zephal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamToggleSwitch::CGUIImageParamToggleSwitch(Controls::IParamObject& param)
    : m_Control(param),
      m_State(*this),
      m_Graphics(m_State),
      m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(), *this, m_Control,
                   m_State)
{
    SetAutoFocus(true);
    m_Control.SetPositionsCount(2);
    ConnectGraphics();
}

CGUIImageParamToggleSwitch::~CGUIImageParamToggleSwitch()
{
    m_Controller.Abandon();
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
