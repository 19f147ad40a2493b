/*
 * Folds the widget's enabled, mouse-over and focus answers and a local pushed flag into one
 * published value. The widget's event and SetPushed both end in Update, which works the value out
 * afresh.
 */
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CPushableWidgetState::CPushableWidgetState(GUI::CLightWidget& widget)
    : Core::TValue<PushableWidget::EStateValue, Core::CEventProvider>(PushableWidget::eNormal),
      m_UpdateCommand(this, &CPushableWidgetState::Update), m_Widget(&widget), m_Pushed(false)
{
    m_Widget->GetStateValue().GetValueChangedEvent().AddListener(m_UpdateCommand);
    // The base starts at eNormal, so a widget already disabled or focused needs this first pass.
    Update();
}

CPushableWidgetState::~CPushableWidgetState()
{
    // The command is a member, so the widget's event must drop it before it dies.
    m_Widget->GetStateValue().GetValueChangedEvent().RemoveListener(&m_UpdateCommand);
}

void CPushableWidgetState::Update()
{
    PushableWidget::EStateValue value = PushableWidget::eNormal;
    // Held with the mouse over, the value is 4; clearing the flag makes it 3.
    if (!m_Widget->IsEnabled())
        value = PushableWidget::eDisabled;
    else if (m_Pushed)
        value = PushableWidget::ePushed;
    else if (m_Widget->IsMouseOver())
        value = PushableWidget::eMouseOver;
    else if (m_Widget->HasFocus())
        value = PushableWidget::eFocus;
    SetValue(value);
}

void CPushableWidgetState::SetPushed(bool pushed)
{
    if (pushed == m_Pushed)
        return;
    m_Pushed = pushed;
    Update();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
