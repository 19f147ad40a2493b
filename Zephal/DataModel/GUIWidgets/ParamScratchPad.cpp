/*
 * Binds three parameter controls to one mouse and one keyboard controller over a drawer that shows
 * nothing. Both controllers work on the same three controls, and each range or fine-edit setting
 * goes to both so that they behave alike.
 */
#include "Zephal/DataModel/GUIWidgets/ParamScratchPad.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CParamScratchPad::CParamScratchPad(Controls::IParamObject& x, Controls::IParamObject& y,
                                   Controls::IParamObject& z)
    : m_XControl(x), m_YControl(y), m_ZControl(z), m_Graphics(Core::C2DSize(0, 0), true, true),
      m_MouseControl(&CLightWidget::GetMouseController(), *this, m_XControl, m_YControl,
                     m_ZControl),
      m_KeyboardControl(&CLightWidget::GetKeyboardController(), *this, m_XControl, m_YControl,
                        m_ZControl)
{
    SetAutoFocus(true);
    // Done in the constructor body, where m_Graphics exists and a virtual GetGraphics call
    // resolves to this class.
    ConnectGraphics();
}

CParamScratchPad::~CParamScratchPad()
{
    // Members are destroyed only after this body, so the controls are still alive for the edits
    // being ended.
    m_MouseControl.Abandon();
    m_KeyboardControl.Abandon();
    // m_Graphics is gone by the time the base destructor runs, so it has to be disconnected here.
    DisconnectGraphics();
}

void CParamScratchPad::SetXPixelRange(int pixels)
{
    m_MouseControl.SetXPixelRange(pixels);
    m_KeyboardControl.SetXPixelRange(pixels);
}

void CParamScratchPad::SetYPixelRange(int pixels)
{
    m_MouseControl.SetYPixelRange(pixels);
    m_KeyboardControl.SetYPixelRange(pixels);
}

void CParamScratchPad::SetZPixelRange(int pixels)
{
    m_MouseControl.SetZPixelRange(pixels);
    m_KeyboardControl.SetZPixelRange(pixels);
}

void CParamScratchPad::SetFineEditEnabled(bool enabled)
{
    m_MouseControl.SetFineEditEnabled(enabled);
    m_KeyboardControl.SetFineEditEnabled(enabled);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
