/*
 * Joins three parameter controls, one thumb drawer and two input controllers. A change of the
 * drawer's size or margins fires m_PixelRangeCommand, which recomputes the thumb's travel and
 * hands the same ranges to mouse and keyboard.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageParamJoystick.h"

#include <cstdint>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
// Clamps to plus or minus 2^30 so that the cast to int cannot overflow. Negative ranges pass
// through: width 200 with margin 150 gives -100.
int HoldRange(int64_t v)
{
    const int64_t most = int64_t(1) << 30;
    return static_cast<int>(v < -most ? -most : (v > most ? most : v));
}
} // namespace

CGUIImageParamJoystick::CGUIImageParamJoystick(Controls::IParamObject& x, Controls::IParamObject& y,
                                               Controls::IParamObject& z)
    : m_XControl(x), m_YControl(y), m_ZControl(z), m_WidgetState(*this),
      m_Graphics(m_WidgetState, m_XControl, m_YControl),
      m_MouseControl(&CLightWidget::GetMouseController(), *this, m_XControl, m_YControl,
                     m_ZControl),
      m_KeyboardControl(&CLightWidget::GetKeyboardController(), *this, m_XControl, m_YControl,
                        m_ZControl),
      m_PixelRangeCommand(this, &CGUIImageParamJoystick::UpdatePixelRanges)
{
    ConnectGraphics();
    m_Graphics.GetSizeEvents().AddListener(m_PixelRangeCommand);
    m_Graphics.GetMarginsChangedEvent().AddListener(m_PixelRangeCommand);
    SetAutoFocus(true);
}

// Gestures are closed while the controls they edit still exist. The command is declared last and
// so destroyed first, hence it leaves the drawer's events here.
CGUIImageParamJoystick::~CGUIImageParamJoystick()
{
    m_MouseControl.Abandon();
    m_KeyboardControl.Abandon();
    m_Graphics.GetSizeEvents().RemoveListener(&m_PixelRangeCommand);
    m_Graphics.GetMarginsChangedEvent().RemoveListener(&m_PixelRangeCommand);
    DisconnectGraphics();
}

// Width 200 with a horizontal margin of 15 gives an X range of 170. Z is not touched.
void CGUIImageParamJoystick::UpdatePixelRanges()
{
    Core::C2DSize size = m_Graphics.GetSize();
    // In 64 bits: margins come from skins (2 x 1.2e9 does not fit an int).
    const int xRange = HoldRange(int64_t(size.width) - 2 * int64_t(m_Graphics.GetHMargin()));
    const int yRange = HoldRange(int64_t(size.height) - 2 * int64_t(m_Graphics.GetVMargin()));
    m_MouseControl.SetXPixelRange(xRange);
    m_MouseControl.SetYPixelRange(yRange);
    m_KeyboardControl.SetXPixelRange(xRange);
    m_KeyboardControl.SetYPixelRange(yRange);
}

// Set on both controllers so that mouse and keyboard agree.
void CGUIImageParamJoystick::SetFineEditEnabled(bool enabled)
{
    m_MouseControl.SetFineEditEnabled(enabled);
    m_KeyboardControl.SetFineEditEnabled(enabled);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
