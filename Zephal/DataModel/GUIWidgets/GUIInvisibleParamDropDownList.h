#pragma once
// CGUIInvisibleParamDropDownList: the widget of the skin element "INVISIBLE_PARAM_MENU_BUTTON",
// the parameter menu button (TGUIParamMenuButton) with nothing drawn (C2DEmptyGraphics): the
// whole rectangle takes the mouse and opens the same menu as CGUIImageParamDropDownList.
//
// Ownership: the parameter is borrowed and must outlive the widget or be replaced first (through
// the control's Connect).
//
// Threads: UI thread only; a click blocks while the menu is tracked.

#include "Zephal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamMenuButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIInvisibleParamDropDownList : public TGUIParamMenuButton<CGUIInvisibleActionButton>
{
public:
    using TGUIParamMenuButton<CGUIInvisibleActionButton>::TGUIParamMenuButton;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
