/*
 * Joins a held menu action, an undrawn button and a menu controller that passes input on to the
 * button's controller.
 */
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamDropDownList.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(Controls::IParamObject& param)
    : Core::TRefHolder<CDropDownListButtonAction, 0>(nullptr, param),
      CGUIInvisibleActionButton(m_Held),
      m_MenuController(&CGUIInvisibleActionButton::GetController(),
                       &CGUIInvisibleActionButton::GetController(), m_Held.GetControl())
{
    // The action is built before the button part, so it starts with nullptr and gets the widget
    // only here.
    m_Held.SetWidget(this);
}

CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
