/*
 * Turns clicks and keys on a button into edits of a parameter. Mouse, keyboard and the inherited
 * Hold all go through SetDown, which opens the edit gesture on the way down and, on the way up,
 * may step the parameter before closing it. The pushed value of the shared state tells whether a
 * press is open, so a release without a press does nothing.
 */
#include "Zephal/DataModel/GUIWidgets/ButtonUserControl.h"

#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

#include "Zephal/GUI/LightWidget.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CButtonUserControl::CButtonUserControl(GUI::IMouseTarget* nextMouse,
                                       GUI::IKeyboardTarget* nextKeyboard,
                                       GUI::CLightWidget& widget, Controls::IParamControl& control,
                                       CPushableWidgetState& state)
    : TPushUserControl<CParamMouseTarget>(nextKeyboard, nextMouse, control), m_Widget(&widget),
      m_State(&state), m_Loop(true)
{
}

CButtonUserControl::~CButtonUserControl() {}

void CButtonUserControl::SetDown(bool down, bool step)
{
    // A second press or release in the same state stops here, so BeginEdit and EndEdit are not
    // called twice for one push.
    if (down == (m_State->GetValue() == PushableWidget::ePushed))
        return;
    if (down)
    {
        m_Control->BeginEdit();
    }
    else
    {
        if (step)
        {
            float n = std::trunc(m_Control->GetVisiblePositionsCount());
            // Without at least two positions there is nowhere to step, and m below would be zero
            // or negative as a divisor.
            if (n > 1.0f)
            {
                float m = n - 1.0f;
                float p = m_Control->GetPosition();
                // With 4 positions m is 3: p = 0.334 gives i = trunc(1.502) = 1, so the next
                // position is 2/3. At p = 1, i is 3, which is not below m, so the parameter wraps
                // to 0 or stays.
                double i = std::trunc(static_cast<double>(p * m) + 0.5);
                if (static_cast<double>(m) > i)
                    m_Control->SetPosition(static_cast<float>((i + 1.0) / static_cast<double>(m)));
                else if (m_Loop)
                    m_Control->SetPosition(0.0f);
            }
        }
        // The gesture closes after the step, so the new position belongs to the same edit as the
        // press.
        m_Control->EndEdit();
    }
    if (down != m_State->IsPushed())
        m_State->SetPushed(down);
}

void CButtonUserControl::Press(const GUI::IMouseEvent& event)
{
    // A click taken as a reset does not reach SetDown, so its release finds no push from it and
    // makes no step.
    if (!ResetOnOptionClick(event))
        SetDown(true, true);
}

void CButtonUserControl::Release(const GUI::IMouseEvent& event)
{
    m_Control->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
    // Stepped by the person's release over it, never by one a window made.
    SetDown(false, m_Widget->IsMouseOver() && !event.IsCancelled());
    ForgetHeldOnLeave();
}

void CButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    Press(event);
    CMouseTarget::OnLeftButtonDown(event);
}

void CButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    Release(event);
    CMouseTarget::OnLeftButtonUp(event);
}

void CButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // One more click: a press and a release with the same event.
    OnLeftButtonDown(event);
    // Both calls also pass the event on, so the next target gets down, up and then the double
    // click.
    OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

bool CButtonUserControl::IsWantedKey(const GUI::IKeyEvent& event) const
{
    return (event.GetKeyCode() == GUI::KeyCode::kCharacter && event.GetCharacter() == 'd') ||
           IsPushKey(event);
}

void CButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // One press, one act: a key held presses (or resets) once, whatever its repeats.
    if (m_Widget->IsEnabled() && !event.IsRepeat())
    {
        if (event.GetKeyCode() == GUI::KeyCode::kCharacter && event.GetCharacter() == 'd')
            ResetInAGesture(*m_Control);
        else if (IsPushKey(event))
            SetDown(true, true);
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsPushKey(event))
        SetDown(false, !event.IsCancelled());
    CKeyboardTarget::OnKeyUp(event);
}

void CButtonUserControl::Abandon()
{
    // SetDown is bypassed here, so no step can be made while the press is being dropped.
    ForgetHeldOnLeave();
    if (m_State->IsPushed())
        m_State->SetPushed(false);
    // The gesture is ended whatever the state shows (a press held while the widget was
    // disabled never showed pushed).
    if (m_Control->IsCaptured())
        m_Control->EndEdit();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
