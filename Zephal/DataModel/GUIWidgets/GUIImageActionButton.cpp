#include "Zephal/DataModel/GUIWidgets/GUIImageActionButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageActionButton::CGUIImageActionButton(Objects::IConstAction& action)
    : m_Action(action),
      m_State(*this),
      m_Graphics(m_State),
      m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(), *this, m_Action,
                   m_State),
      m_AfterConnectCommand(this, &CGUIImageActionButton::OnActionConnected),
      m_BeforeConnectCommand(this, &CGUIImageActionButton::OnActionDisconnecting),
      m_EnableCommand(this, &CGUIImageActionButton::OnActionEnableChanged)
{
    ConnectGraphics();
    action.GetEnableChangedEvent().AddListener(m_EnableCommand);
    Enable(action.IsEnabled());
    SetAutoFocus(true);
    m_Action.GetAfterChangeEvent().AddListener(m_AfterConnectCommand);
    m_Action.GetBeforeChangeEvent().AddListener(m_BeforeConnectCommand);
}

CGUIImageActionButton::~CGUIImageActionButton()
{
    m_Controller.Abandon();
    DisconnectGraphics();
    m_Action.GetAfterChangeEvent().RemoveListener(&m_AfterConnectCommand);
    m_Action.GetBeforeChangeEvent().RemoveListener(&m_BeforeConnectCommand);
    m_Action->GetEnableChangedEvent().RemoveListener(&m_EnableCommand);
}

void CGUIImageActionButton::OnActionDisconnecting()
{
    m_Action->GetEnableChangedEvent().RemoveListener(&m_EnableCommand);
}

void CGUIImageActionButton::OnActionConnected()
{
    m_Action->GetEnableChangedEvent().AddListener(m_EnableCommand);
    Enable(m_Action->IsEnabled());
}

void CGUIImageActionButton::OnActionEnableChanged()
{
    Enable(m_Action->IsEnabled());
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
