#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

void CGUISysParamCheckBox::CGUISysParamCheckBoxEventsHandler::OnClick()
{
    Controls::CParamControl& control = m_Box->m_Control;
    control.BeginEdit();
    control.SetPosition(control.GetPosition());
    control.SetPosition(m_Box->IsChecked() ? 1.0f : 0.0f);
    control.EndEdit();
}

CGUISysParamCheckBox::CGUISysParamCheckBox(Controls::IParamObject& param)
    : m_Control(param),
      m_RefreshCommand(static_cast<GUI::IWidgetBase*>(this), &GUI::IWidgetBase::Invalidate),
      m_EventsHandler(this)
{
    m_Control.GetPositionChangedEvent().AddListener(m_RefreshCommand);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox()
{
    m_Control.GetPositionChangedEvent().RemoveListener(&m_RefreshCommand);
}

void CGUISysParamCheckBox::Invalidate()
{
    // The on/off reading every parameter has (halfway is on), not a threshold of the box's own;
    // a reversed control checks the box at the other end, where a click on it writes.
    const Controls::IConstParamObject& param = m_Control.GetParam();
    const bool checked = Objects::IsOn(param.GetValue(), param.GetInfo()) != m_Control.IsReverse();
    if (checked != IsChecked())
        SetChecked(checked);
    CCheckBoxBase::Invalidate();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
