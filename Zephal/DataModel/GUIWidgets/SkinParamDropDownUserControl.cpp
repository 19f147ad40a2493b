/*
 * Puts a reset to the default value in front of a mouse chain and a keyboard chain, each ending up
 * at its next target. Right clicks and the reset key both write through the borrowed control
 * inside one edit gesture; events still travel down their chain.
 */
#include "Zephal/DataModel/GUIWidgets/SkinParamDropDownUserControl.h"

#include "Zephal/DataModel/GUIWidgets/ParamKeyEdit.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse,
                                                             GUI::IKeyboardTarget* nextKeyboard,
                                                             Controls::IParamControl& control)
    : GUI::CMouseTarget(nextMouse), GUI::CKeyboardTarget(nextKeyboard), m_Control(&control)
{
}

CSkinParamDropDownUserControl::~CSkinParamDropDownUserControl() {}

// WantsKey and OnKeyDown share this test, so the key claimed is also the key acted on.
bool CSkinParamDropDownUserControl::IsResetKey(const GUI::IKeyEvent& event)
{
    const signed char c = event.GetCharacter();
    return c == 'd' || c == 'D';
}

void CSkinParamDropDownUserControl::OnRightClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightClick(event);
    m_Control->BeginEdit();
    m_Control->ResetToDefault();
    m_Control->EndEdit();
}

bool CSkinParamDropDownUserControl::WantsKey(const GUI::IKeyEvent& event)
{
    if (IsResetKey(event))
        return true;
    return CKeyboardTarget::WantsKey(event);
}

void CSkinParamDropDownUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // A held key's repeats skip the reset but still reach the next target below.
    if (IsResetKey(event) && !event.IsRepeat())
        ResetInAGesture(*m_Control); // once a press, however long it is held
    CKeyboardTarget::OnKeyDown(event);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
