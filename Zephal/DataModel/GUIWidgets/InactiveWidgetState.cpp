/*
 * Turns a light widget's enabled flag into a two-valued state by listening to the widget's state
 * value from construction to destruction.
 */
#include "Zephal/DataModel/GUIWidgets/InactiveWidgetState.h"

#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CInactiveWidgetState::CInactiveWidgetState(GUI::CLightWidget& widget)
    : Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider>(InactiveWidget::eActive),
      m_UpdateCommand(this, &CInactiveWidgetState::Update), m_Widget(&widget)
{
    m_Widget->GetStateValue().GetValueChangedEvent().AddListener(m_UpdateCommand);
    // The base starts as active, so a widget that is already disabled must be read once here.
    Update();
}

CInactiveWidgetState::~CInactiveWidgetState()
{
    // The command is a member, so it has to leave the event before it is destroyed.
    m_Widget->GetStateValue().GetValueChangedEvent().RemoveListener(&m_UpdateCommand);
}

void CInactiveWidgetState::Update()
{
    SetValue(m_Widget->IsEnabled() ? InactiveWidget::eActive : InactiveWidget::eInactive);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
