#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"

#include "Zephal/GUI/NativeOperations.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIParamTextControl::CGUIParamTextControl(Controls::IParamObject& param, bool transparent)
    : m_Control(param),
      m_TextViewer(param),
      m_State(*this),
      m_Graphics(m_TextViewer, m_State),
      m_MouseControl(&CLightWidget::GetMouseController(), *this, m_State, m_Control),
      m_KeyboardControl(&CLightWidget::GetKeyboardController(), *this, m_Control)
{
    SetAutoFocus(true);
    SetMouseSensitive(true);
    ConnectGraphics();
    Graphics::CTextDrawer& drawer = m_Graphics.GetTextDrawer();
    drawer.SetTransparent(transparent);
    drawer.SetBackgroundColor(GUI::Platform::GetSystemColor(GUI::Platform::kSystemTextBackgroundColor));
    drawer.SetTextColor(GUI::Platform::GetSystemColor(GUI::Platform::kSystemTextColor));
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    m_KeyboardControl.Abandon();
    m_MouseControl.Abandon();
    DisconnectGraphics();
}

void CGUIParamTextControl::SetPixelRange(int pixels)
{
    m_MouseControl.SetPixelRange(pixels);
    m_KeyboardControl.SetPixelRange(pixels);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
