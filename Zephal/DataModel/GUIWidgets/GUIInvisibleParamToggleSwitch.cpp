#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamToggleSwitch.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(Controls::IParamObject& param)
    : m_Control(param),
      m_State(*this),
      m_Graphics(Core::C2DSize(0, 0), true, true),
      m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(), *this, m_Control,
                   m_State)
{
    SetAutoFocus(true);
    m_Control.SetPositionsCount(2);
    ConnectGraphics();
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch()
{
    m_Controller.Abandon();
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
