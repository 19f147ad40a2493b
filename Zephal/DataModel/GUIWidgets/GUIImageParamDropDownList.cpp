/*
 * Builds a button around an action it holds itself, with a menu controller that works on that
 * action's own parameter control.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamDropDownList::CGUIImageParamDropDownList(Controls::IParamObject& param)
    : Core::TRefHolder<CDropDownListButtonAction, 0>(nullptr, param), CGUIImageActionButton(m_Held),
      m_MenuController(&CGUIImageActionButton::GetController(),
                       &CGUIImageActionButton::GetController(), m_Held.GetControl())
{
    // The action was created with a null widget and learns its button only here.
    m_Held.SetWidget(this);
}

CGUIImageParamDropDownList::~CGUIImageParamDropDownList() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
