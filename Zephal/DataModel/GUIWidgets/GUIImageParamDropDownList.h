#pragma once
// CGUIImageParamDropDownList: the widget of the skin element "IMAGE_PARAM_MENU_BUTTON", the
// parameter menu button (TGUIParamMenuButton) shown through the action button's five state
// pictures.
//
// Ownership: the parameter is borrowed and must outlive the widget or be replaced first (through
// the control's Connect).
//
// Threads: UI thread only; a click blocks while the menu is tracked.

#include "Zephal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamMenuButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamDropDownList : public TGUIParamMenuButton<CGUIImageActionButton>
{
public:
    using TGUIParamMenuButton<CGUIImageActionButton>::TGUIParamMenuButton;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
