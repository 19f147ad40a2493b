#pragma once
// CSkinParamDropDownUserControl: the input handling the menu buttons put in front of the action
// button's controller: the right button and the "d" key reset the parameter to its default.
//
// Contract:
// - Right click: the event is passed on first, then one edit gesture writes the default
//   (BeginEdit, ResetToDefault, EndEdit). No menu opens.
// - Keys: "d" and "D" are wanted; on key-down they write the default in one edit gesture (as
//   the right click; a repeat of one held writes nothing), then the event is passed on. Other keys
//   are wanted as the next target wants them (the action button's controller wants Return, which
//   opens the menu).
// - Everything else is passed on unchanged.
//
// Ownership: the control and the next targets are borrowed.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/GUI/KeyboardTarget.h"
#include "Zephal/GUI/MouseTarget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                  Controls::IParamControl& control);
    CSkinParamDropDownUserControl(const CSkinParamDropDownUserControl&) = delete;
    CSkinParamDropDownUserControl& operator=(const CSkinParamDropDownUserControl&) = delete;
    ~CSkinParamDropDownUserControl() override;

    void OnRightClick(const GUI::IMouseEvent& event) override;

    bool WantsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;

private:
    static bool IsResetKey(const GUI::IKeyEvent& event);

    Controls::IParamControl* m_Control; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
