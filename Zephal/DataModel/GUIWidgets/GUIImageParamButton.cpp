#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamButton::CGUIImageParamButton(Controls::IParamObject& param)
    : m_Control(param),
      m_State(*this),
      m_Graphics(m_Control, m_State),
      m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(), *this, m_Control,
                   m_State)
{
    SetAutoFocus(true);
    ConnectGraphics();
}

CGUIImageParamButton::~CGUIImageParamButton()
{
    m_Controller.Abandon();
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
