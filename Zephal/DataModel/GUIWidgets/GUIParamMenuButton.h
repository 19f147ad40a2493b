#pragma once
// TGUIParamMenuButton: an action button (Button: the image or the invisible one) whose built-in
// action (CDropDownListButtonAction) pops up a menu of the parameter's discrete values, the
// current one checked, and writes the value picked. The right button and the "d" key reset the
// parameter to its default (CSkinParamDropDownUserControl, chained in front of the action
// button's controller).
//
// Contract:
// - Construction: the action (first base, so it is built before the button and goes after
//   it), the button part with the action as its action, the menu controller (next targets: the
//   button's controller); then the action is pointed at this widget, whose host view and
//   top-right corner anchor the menu.
// - Input chain: menu controller, the action button's controller (press, release, Return: the
//   click opens the menu), the light widget's defaults.
// - The action stays enabled, so the widget is disabled only through Enable.
// - Destruction: a push left open is released; a menu still open when the widget goes has its
//   edit gesture closed by the action.
//
// Ownership: the parameter is borrowed and must outlive the widget or be replaced first (through
// the control's Connect).
//
// Threads: UI thread only; a click blocks while the menu is tracked.

#include "Zephal/Core/Holder.h"
#include "Zephal/DataModel/GUIWidgets/DropDownListButtonAction.h"
#include "Zephal/DataModel/GUIWidgets/SkinParamDropDownUserControl.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

template <class Button>
class TGUIParamMenuButton : public Core::TRefHolder<CDropDownListButtonAction, 0>, public Button
{
    typedef Core::TRefHolder<CDropDownListButtonAction, 0> Holder;

public:
    explicit TGUIParamMenuButton(Controls::IParamObject& param)
        : Holder(nullptr, param), Button(m_Held),
          m_MenuController(&Button::GetController(), &Button::GetController(), m_Held.GetControl())
    {
        m_Held.SetWidget(this);
        // A right click resets the parameter.
        this->SetUsesRightButton(true);
    }
    ~TGUIParamMenuButton() override {}

    GUI::IKeyboardTarget& GetKeyboardController() override { return m_MenuController; }
    GUI::IMouseTarget& GetMouseController() override { return m_MenuController; }

    CDropDownListButtonAction& GetMenuAction() { return Holder::GetHeld(); }
    Controls::CParamControl& GetControl() { return Holder::GetHeld().GetControl(); }
    Controls::CParamTextViewer& GetTextViewer() { return Holder::GetHeld().GetTextViewer(); }
    CSkinParamDropDownUserControl& GetMenuController() { return m_MenuController; }

private:
    CSkinParamDropDownUserControl m_MenuController;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
