/*
 * Turns a held mouse button or key into a momentary parameter value. Every handler here funnels
 * into SetDown, which owns the held flag, the edit gesture and the pushed look, so mouse and key
 * input cannot open two gestures at once.
 */
#include "Zephal/DataModel/GUIWidgets/ToggleSwitchUserControl.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse,
                                                   GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::CLightWidget& widget,
                                                   Controls::IParamControl& control,
                                                   CPushableWidgetState& state)
    : TPushUserControl<GUI::CMouseTarget>(nextKeyboard, nextMouse), m_Widget(&widget),
      m_State(&state), m_Down(false), m_Control(&control)
{
}

CToggleSwitchUserControl::~CToggleSwitchUserControl() {}

void CToggleSwitchUserControl::SetDown(bool down)
{
    // Keeps BeginEdit and EndEdit paired: a second press or a stray release changes nothing.
    if (down == m_Down)
        return;
    m_Down = down;
    if (down)
    {
        m_Control->BeginEdit();
        m_Control->SetPosition(1.0f);
    }
    else
    {
        // The return to 0 is written before EndEdit so that it belongs to the same gesture as the
        // press.
        m_Control->SetPosition(0.0f);
        m_Control->EndEdit();
    }
    m_State->SetPushed(down);
}

void CToggleSwitchUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    SetDown(true);
    CMouseTarget::OnLeftButtonDown(event);
}

void CToggleSwitchUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    SetDown(false);
    ForgetHeldOnLeave();
    CMouseTarget::OnLeftButtonUp(event);
}

// Plays a whole press and release, so the next target sees down, up, then the double click. The
// switch is already up afterwards, and a later button-up finds nothing to release.
void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    SetDown(true);
    CMouseTarget::OnLeftButtonDown(event);
    SetDown(false);
    ForgetHeldOnLeave();
    CMouseTarget::OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // Repeats press nothing: the switch a key holds is down already, and a key held since
    // before it was let go (another key's release) leaves it up.
    if (IsPushKey(event) && m_Widget->IsEnabled() && !event.IsRepeat())
        SetDown(true);
    CKeyboardTarget::OnKeyDown(event);
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // No enabled test here: a widget disabled while the key is down must still let go.
    if (IsPushKey(event))
        SetDown(false);
    CKeyboardTarget::OnKeyUp(event);
}

void CToggleSwitchUserControl::Abandon()
{
    // Forgotten first, so that entering the widget later does not press the switch again.
    ForgetHeldOnLeave();
    SetDown(false);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
