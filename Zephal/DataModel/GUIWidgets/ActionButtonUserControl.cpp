#include "Zephal/DataModel/GUIWidgets/ActionButtonUserControl.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CActionButtonUserControl::CActionButtonUserControl(GUI::IMouseTarget* nextMouse,
                                                   GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::CLightWidget& widget, CActionSlot& action,
                                                   CPushableWidgetState& state)
    : TPushUserControl<GUI::CMouseTarget>(nextKeyboard, nextMouse), m_Widget(&widget),
      m_State(&state), m_Action(&action)
{
}

CActionButtonUserControl::~CActionButtonUserControl() {}

bool CActionButtonUserControl::IsPushed() const
{
    return m_State->GetValue() == PushableWidget::ePushed;
}

void CActionButtonUserControl::Press()
{
    if (!IsPushed())
        m_State->SetPushed(true);
}

void CActionButtonUserControl::Release(bool cancelled)
{
    // Run by the person's release over it, never by one a window made.
    bool over = m_Widget->IsMouseOver() && !cancelled;
    // Cleared first: the action may delete this control.
    ForgetHeldOnLeave();
    if (IsPushed())
    {
        m_State->SetPushed(false);
        if (over)
            m_Action->Get().Execute();
    }
}

void CActionButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    Press();
    CMouseTarget::OnLeftButtonDown(event);
}

// The action may delete the widget, and this control with it (a click that closes the
// editor): nothing of either is touched after it did.
void CActionButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    System::LivenessTokenPtr alive = m_Widget->GetLiveness();
    Release(event.IsCancelled());
    if (alive->IsAlive())
        CMouseTarget::OnLeftButtonUp(event);
}

void CActionButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    System::LivenessTokenPtr alive = m_Widget->GetLiveness();
    Press();
    CMouseTarget::OnLeftButtonDown(event);
    if (!alive->IsAlive())
        return;
    Release(false);
    if (!alive->IsAlive())
        return;
    CMouseTarget::OnLeftButtonUp(event);
    if (alive->IsAlive())
        CMouseTarget::OnLeftDoubleClick(event);
}

void CActionButtonUserControl::Hold(bool held)
{
    if (held != IsPushed())
        m_State->SetPushed(held);
}

bool CActionButtonUserControl::IsWantedKey(const GUI::IKeyEvent& event) const
{
    return event.GetKeyCode() == GUI::KeyCode::kReturn;
}

void CActionButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // Return held is one press, and one action at its release.
    if (event.GetKeyCode() == GUI::KeyCode::kReturn && m_Widget->IsEnabled() && !event.IsRepeat())
        Press();
    CKeyboardTarget::OnKeyDown(event);
}

void CActionButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (event.GetKeyCode() == GUI::KeyCode::kReturn && IsPushed())
    {
        System::LivenessTokenPtr alive = m_Widget->GetLiveness();
        m_State->SetPushed(false);
        if (!event.IsCancelled())
            m_Action->Get().Execute();
        if (!alive->IsAlive())
            return;
    }
    CKeyboardTarget::OnKeyUp(event);
}

void CActionButtonUserControl::Abandon()
{
    ForgetHeldOnLeave();
    if (m_State->IsPushed())
        m_State->SetPushed(false);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
