#include "Zephal/DataModel/GUIWidgets/ToggleSwitchUserControl.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::CLightWidget& widget, Controls::IParamControl& control,
                                                   CPushableWidgetState& state)
    : GUI::CMouseTarget(nextMouse),
      GUI::CKeyboardTarget(nextKeyboard),
      m_Widget(&widget),
      m_Down(false),
      m_DownOnLeave(false),
      m_Control(&control),
      m_State(&state)
{
}

CToggleSwitchUserControl::~CToggleSwitchUserControl() {}

void CToggleSwitchUserControl::SetDown(bool down)
{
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
    m_DownOnLeave = false;
    CMouseTarget::OnLeftButtonUp(event);
}

void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    SetDown(true);
    CMouseTarget::OnLeftButtonDown(event);
    SetDown(false);
    m_DownOnLeave = false;
    CMouseTarget::OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CToggleSwitchUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    m_DownOnLeave = m_Down;
    SetDown(false);
    CMouseTarget::OnMouseLeave(event);
}

void CToggleSwitchUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    SetDown(m_DownOnLeave);
    CMouseTarget::OnMouseEnter(event);
}

bool CToggleSwitchUserControl::IsSwitchKey(const GUI::IKeyEvent& event)
{
    int code = event.GetKeyCode();
    return code == GUI::KeyCode::kReturn || (code >= GUI::KeyCode::kUp && code <= GUI::KeyCode::kPageDown);
}

bool CToggleSwitchUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event))
        return true;
    return CKeyboardTarget::WantsKey(event);
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event) && m_Widget->IsEnabled())
        SetDown(true);
    CKeyboardTarget::OnKeyDown(event);
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event))
        SetDown(false);
    CKeyboardTarget::OnKeyUp(event);
}

void CToggleSwitchUserControl::OnFocusLost(const GUI::IEvent& event)
{
    Abandon();
    CKeyboardTarget::OnFocusLost(event);
}

void CToggleSwitchUserControl::Abandon()
{
    m_DownOnLeave = false;
    SetDown(false);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
