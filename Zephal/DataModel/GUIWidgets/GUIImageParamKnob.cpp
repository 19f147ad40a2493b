#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamKnob::CGUIImageParamKnob(Controls::IParamObject& param)
    : m_Control(param),
      m_State(*this),
      m_Graphics(m_Control, m_State),
      m_MouseControl(&CLightWidget::GetMouseController(), *this, m_State, m_Control),
      m_KeyboardControl(&CLightWidget::GetKeyboardController(), *this, m_Control)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_Graphics.SetImagesCount(2);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    m_KeyboardControl.Abandon();
    m_MouseControl.Abandon();
    DisconnectGraphics();
}

void CGUIImageParamKnob::SetPixelRange(int pixels)
{
    m_MouseControl.SetPixelRange(pixels);
    m_KeyboardControl.SetPixelRange(pixels);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
