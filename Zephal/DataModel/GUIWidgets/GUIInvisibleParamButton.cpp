#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIInvisibleParamButton::CGUIInvisibleParamButton(Controls::IParamObject& param)
    : m_Control(param),
      m_State(*this),
      m_Graphics(Core::C2DSize(0, 0), true, true),
      m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(), *this, m_Control,
                   m_State)
{
    SetAutoFocus(true);
    ConnectGraphics();
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton()
{
    m_Controller.Abandon();
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
