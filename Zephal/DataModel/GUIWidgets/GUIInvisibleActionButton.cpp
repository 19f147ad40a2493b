#include "Zephal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction& action)
    : m_Action(action),
      m_State(*this),
      m_Graphics(Core::C2DSize(0, 0), true, true),
      m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(), *this, m_Action,
                   m_State),
      m_AfterConnectCommand(this, &CGUIInvisibleActionButton::OnActionConnected),
      m_BeforeConnectCommand(this, &CGUIInvisibleActionButton::OnActionDisconnecting),
      m_EnableCommand(this, &CGUIInvisibleActionButton::OnActionEnableChanged)
{
    ConnectGraphics();
    action.GetEnableChangedEvent().AddListener(m_EnableCommand);
    Enable(action.IsEnabled());
    SetAutoFocus(true);
    m_Action.GetAfterChangeEvent().AddListener(m_AfterConnectCommand);
    m_Action.GetBeforeChangeEvent().AddListener(m_BeforeConnectCommand);
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton()
{
    m_Controller.Abandon();
    DisconnectGraphics();
    m_Action.GetAfterChangeEvent().RemoveListener(&m_AfterConnectCommand);
    m_Action.GetBeforeChangeEvent().RemoveListener(&m_BeforeConnectCommand);
    m_Action->GetEnableChangedEvent().RemoveListener(&m_EnableCommand);
}

void CGUIInvisibleActionButton::OnActionDisconnecting()
{
    m_Action->GetEnableChangedEvent().RemoveListener(&m_EnableCommand);
}

void CGUIInvisibleActionButton::OnActionConnected()
{
    m_Action->GetEnableChangedEvent().AddListener(m_EnableCommand);
    Enable(m_Action->IsEnabled());
}

void CGUIInvisibleActionButton::OnActionEnableChanged()
{
    Enable(m_Action->IsEnabled());
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
