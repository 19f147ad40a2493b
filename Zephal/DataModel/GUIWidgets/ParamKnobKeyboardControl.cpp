/*
 * Lets the keyboard edit a knob's parameter: key-down steps, resets or opens the fine edit dialog,
 * and key-up or loss of focus ends the gesture. The pressed keys are remembered in m_EditKeys,
 * which decides whether a repeat counts and which release closes the gesture. Both key handlers
 * pass the event on to the base target, whether or not it was used here.
 */
#include "Zephal/DataModel/GUIWidgets/ParamKnobKeyboardControl.h"

#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The pixel range of 60 makes one step of a continuous control 1/60 of its travel, before fine
// mode.
CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* next,
                                                     GUI::CLightWidget& widget,
                                                     Controls::IParamControl& control)
    : GUI::CKeyboardTarget(next), m_Control(&control), m_PixelRange(60.0f), m_Widget(&widget),
      m_KeyEditing(false)
{
}

CParamKnobKeyboardControl::~CParamKnobKeyboardControl() {}

namespace
{
// "+", "-", "D", "d", "E", "e", Shift, the arrows and the page keys.
bool IsKnobKey(const GUI::IKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == GUI::KeyCode::kCharacter)
        return IsKeyEditCharacter(event.GetCharacter());
    // This range test relies on the arrow and page key codes lying together between kUp and
    // kPageDown.
    return code == GUI::KeyCode::kShift ||
           (code >= GUI::KeyCode::kUp && code <= GUI::KeyCode::kPageDown);
}
} // namespace

float CParamKnobKeyboardControl::GetStep() const
{
    return GetKeyStep(*m_Control, m_PixelRange);
}

void CParamKnobKeyboardControl::Step(float steps)
{
    MoveByKeys(*m_Control, m_KeyEditing, steps * GetStep());
}

void CParamKnobKeyboardControl::StepPages(int count)
{
    // The sign of count gives the direction: a step of 0.01 with a ratio of 10 and a count of -2
    // moves by -0.2.
    MoveByKeys(*m_Control, m_KeyEditing,
               GetStep() * m_Control->GetKeyStepRatio() * static_cast<float>(count));
}

void CParamKnobKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // A repeat is of a press this controller took, or nothing: a key pressed on another
    // control, or held as the focus went, does not go on here.
    const bool repeat = event.IsRepeat();
    if (m_Widget->IsEnabled() && (!repeat || m_EditKeys.Holds(event)))
    {
        // Fine mode has to be set before any step, because GetKeyStep reads it from the control.
        m_Control->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
        // One event can stand for several repeats, so a count of 3 moves three steps at once.
        float c = static_cast<float>(event.GetRepeatCount());
        int code = event.GetKeyCode();
        if (code == GUI::KeyCode::kCharacter)
        {
            switch (event.GetCharacter())
            {
            case '+':
                // Plus and minus swap direction on a reversed control; the arrow and page keys
                // below do not, and keep following the position.
                Step(m_Control->IsReverse() ? -c : c);
                break;
            case '-':
                Step(m_Control->IsReverse() ? c : -c);
                break;
            case 'D':
            case 'd':
                // Holding the key resets once, at the press.
                if (!repeat)
                    ResetByKeys(*m_Control, m_KeyEditing);
                break;
            case 'E':
            case 'e':
            {
                if (repeat)
                    break; // one panel a press
                Core::C2DPoint point;
                m_Widget->ClientToScreen(point);
                // The callback captures the control pointer instead of this, so the control must
                // stay alive for as long as the callback can run.
                Controls::IParamControl* control = m_Control;
                m_Dialog.Open(*m_Widget, point,
                              [control]() { return CreateParamFineEditDialog(*control); });
                break;
            }
            default:
                break;
            }
        }
        else if (code == GUI::KeyCode::kUp || code == GUI::KeyCode::kRight)
            Step(c);
        else if (code == GUI::KeyCode::kDown || code == GUI::KeyCode::kLeft)
            Step(-c);
        else if (code == GUI::KeyCode::kPageUp)
            StepPages(event.GetRepeatCount());
        else if (code == GUI::KeyCode::kPageDown)
            StepPages(-event.GetRepeatCount());
        // Shift is recorded too, so letting it go ends the open gesture, and the next repeat of a
        // held arrow begins another.
        if (!repeat && IsKnobKey(event))
            m_EditKeys.Add(event);
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CParamKnobKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // This runs even when the widget is disabled, so fine mode does not stay on after Shift is
    // released.
    m_Control->SetFineMode(event.IsModifierPressed(GUI::Modifier::kShift));
    if (m_EditKeys.Holds(event))
    {
        // Its gesture ends; another key still held goes on in a gesture of its own.
        m_EditKeys.Remove(event);
        EndKeyEdit(*m_Control, m_KeyEditing);
    }
    else if (event.GetPhysicalKey() < 0 && event.GetKeyCode() != GUI::KeyCode::kShift &&
             IsKnobKey(event))
        Abandon(); // a record that does not tell its key
    CKeyboardTarget::OnKeyUp(event);
}

bool CParamKnobKeyboardControl::WantsKey(const GUI::IKeyEvent& event)
{
    // A held key is claimed even if its character has changed since the press, so that its release
    // still arrives here.
    if (IsKnobKey(event) || m_EditKeys.Holds(event))
        return true;
    return CKeyboardTarget::WantsKey(event);
}

void CParamKnobKeyboardControl::OnFocusLost(const GUI::IEvent& event)
{
    Abandon();
    CKeyboardTarget::OnFocusLost(event);
}

void CParamKnobKeyboardControl::Abandon()
{
    // Ending the edit does nothing when a mouse capture owns the gesture, since the flag is then
    // unset.
    EndKeyEdit(*m_Control, m_KeyEditing);
    m_EditKeys.Clear();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
