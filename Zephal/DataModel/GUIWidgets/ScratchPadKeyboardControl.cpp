/*
 * Turns key events into position steps on three parameter controls. A key down sets the fine mode,
 * picks an axis and a signed count of steps, and Step scales that count by the axis's own step
 * size. Pressed keys are remembered so that repeats and key ups can be matched to a press taken
 * here. Release, loss of focus and Abandon end the gestures through the flags in m_KeyEditing, one
 * per axis.
 */
#include "Zephal/DataModel/GUIWidgets/ScratchPadKeyboardControl.h"

#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

#include "Zephal/GUI/Event.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* next,
                                                       GUI::CLightWidget& widget,
                                                       Controls::IParamControl& xControl,
                                                       Controls::IParamControl& yControl,
                                                       Controls::IParamControl& zControl)
    : GUI::CKeyboardTarget(next),
      m_Widget(&widget), m_Controls{&xControl, &yControl, &zControl}, m_PixelRanges{40.0f, 40.0f,
                                                                                    40.0f},
      m_FineEditEnabled(true), m_KeyEditing{false, false, false}
{
}

namespace
{
// "+", "-", "D", "d", "E", "e", the arrows and the page keys.
bool IsPadKey(const GUI::IKeyEvent& event)
{
    // The range test needs the codes from kUp to kPageDown to be contiguous, with nothing but
    // arrows and page keys among them.
    const int code = event.GetKeyCode();
    if (code == GUI::KeyCode::kCharacter)
        return IsKeyEditCharacter(event.GetCharacter());
    return code >= GUI::KeyCode::kUp && code <= GUI::KeyCode::kPageDown;
}
} // namespace

float CScratchPadKeyboardControl::GetStep(int axis) const
{
    return GetKeyStep(*m_Controls[axis], m_PixelRanges[axis]);
}

void CScratchPadKeyboardControl::Step(int axis, float steps)
{
    MoveByKeys(*m_Controls[axis], m_KeyEditing[axis], GetStep(axis) * steps);
}

void CScratchPadKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // A repeat is of a press this controller took, or nothing.
    const bool repeat = event.IsRepeat();
    // Such a repeat can follow a focus loss: Abandon has emptied m_EditKeys while the key was
    // still down. It must not open a gesture that no remembered key would close.
    if (repeat && !m_EditKeys.Holds(event))
    {
        GUI::CKeyboardTarget::OnKeyDown(event);
        return;
    }
    // Fine mode goes first, because the step size read later through GetStep depends on it.
    bool shift = event.IsModifierPressed(GUI::Modifier::kShift);
    for (Controls::IParamControl* c : m_Controls)
        c->SetFineMode(shift);
    float k = static_cast<float>(event.GetRepeatCount());
    switch (event.GetKeyCode())
    {
    case GUI::KeyCode::kCharacter:
        switch (event.GetCharacter())
        {
        case '+':
            // A reversed control's position falls as its value rises, so a repeat count of 2 on
            // "+" becomes -2 steps.
            Step(kZ, m_Controls[kZ]->IsReverse() ? -k : k);
            break;
        case '-':
            Step(kZ, m_Controls[kZ]->IsReverse() ? k : -k);
            break;
        case 'D':
        case 'd':
            if (repeat)
                break; // once a press
            for (int axis = 0; axis < 3; ++axis)
                ResetByKeys(*m_Controls[axis], m_KeyEditing[axis]);
            break;
        case 'E':
        case 'e':
            if (m_FineEditEnabled && !repeat)
            {
                Core::C2DSize size = m_Widget->GetGraphics().GetSize();
                Core::C2DPoint point(size.width / 2, size.height / 2);
                m_Widget->ClientToScreen(point);
                // The lambda captures this local pointer, so it depends on the control and not on
                // the controller.
                Controls::IParamControl* control = m_Controls[kZ];
                m_Dialog.Open(*m_Widget, point,
                              [control]() { return CreateParamFineEditDialog(*control); });
            }
            break;
        default:
            break;
        }
        break;
    case GUI::KeyCode::kUp:
        Step(kY, k);
        break;
    case GUI::KeyCode::kDown:
        Step(kY, -k);
        break;
    case GUI::KeyCode::kRight:
        Step(kX, k);
        break;
    case GUI::KeyCode::kLeft:
        Step(kX, -k);
        break;
    case GUI::KeyCode::kPageUp:
        Step(kY, m_Controls[kY]->GetKeyStepRatio() * k);
        break;
    case GUI::KeyCode::kPageDown:
        Step(kY, -m_Controls[kY]->GetKeyStepRatio() * k);
        break;
    default:
        break;
    }
    // Added at the first press even when the key wrote nothing, such as "e" with fine edit off;
    // its repeats then pass the test at the top.
    if (!repeat && IsPadKey(event))
        m_EditKeys.Add(event);
    GUI::CKeyboardTarget::OnKeyDown(event);
}

void CScratchPadKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (m_EditKeys.Holds(event))
    {
        // The gestures end; another key still held goes on in gestures of its own.
        m_EditKeys.Remove(event);
        // The released key may have stepped one axis or reset three, and which is not recorded, so
        // every axis is closed.
        for (int axis = 0; axis < 3; ++axis)
            EndKeyEdit(*m_Controls[axis], m_KeyEditing[axis]);
    }
    else if (event.GetPhysicalKey() < 0 && IsPadKey(event))
        Abandon(); // a record that does not tell its key
    // Runs for keys the pad does not want too, so fine mode follows Shift on any key up delivered
    // here.
    bool shift = event.IsModifierPressed(GUI::Modifier::kShift);
    for (Controls::IParamControl* c : m_Controls)
        c->SetFineMode(shift);
    GUI::CKeyboardTarget::OnKeyUp(event);
}

bool CScratchPadKeyboardControl::WantsKey(const GUI::IKeyEvent& event)
{
    if (IsPadKey(event) || m_EditKeys.Holds(event))
        return true;
    return GUI::CKeyboardTarget::WantsKey(event);
}

void CScratchPadKeyboardControl::OnFocusLost(const GUI::IEvent& event)
{
    // Keys still down may come up elsewhere, so the gestures cannot wait for their key ups.
    Abandon();
    GUI::CKeyboardTarget::OnFocusLost(event);
}

void CScratchPadKeyboardControl::Abandon()
{
    for (int axis = 0; axis < 3; ++axis)
        EndKeyEdit(*m_Controls[axis], m_KeyEditing[axis]);
    m_EditKeys.Clear();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
