#pragma once
// TGUIActionButtonBase: what every action button is, whatever it draws with. A window-less
// button that runs a data-model action when clicked (CActionButtonUserControl) and is enabled
// exactly when its action is; TGraphics is its drawer, made from the button's pushable state
// (the state pictures of CGUIImageActionButton, the empty drawer of CGUIInvisibleActionButton).
//
// Contract:
// - The action slot (the widget's TIConnect<IConstAction> face, GetActionSlot) starts at the
//   constructor's action. Connecting another action moves the enable listener from the old
//   action to the new one and takes the new action's enable state at once; connecting the
//   same action again re-subscribes and leaves the state as it is.
// - Construction: slot, pushable state, drawer, controller (next targets: the light widget's
//   defaults); ConnectGraphics; the enable listener on the action and Enable with its state;
//   auto-focus on; the connect listeners on the slot.
// - Destruction clears a push left open, then removes every listener before the members go.
//
// Ownership: the actions are borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/Core/ConnectablePointer.h"
#include "Zephal/DataModel/GUIWidgets/ActionButtonUserControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

template <class TGraphics> class TGUIActionButtonBase : public GUI::CLightWidget
{
public:
    typedef Core::TConnectablePointer<Objects::IConstAction> CActionSlot;

    ~TGUIActionButtonBase() override
    {
        m_Controller.Abandon();
        DisconnectGraphics();
        m_Action.GetAfterChangeEvent().RemoveListener(&m_AfterConnectCommand);
        m_Action.GetBeforeChangeEvent().RemoveListener(&m_BeforeConnectCommand);
        m_Action->GetEnableChangedEvent().RemoveListener(&m_EnableCommand);
    }

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    CActionSlot& GetActionSlot() { return m_Action; }
    CPushableWidgetState& GetState() { return m_State; }
    CActionButtonUserControl& GetController() { return m_Controller; }

protected:
    // makeGraphics(state) answers the drawer (by value: it is built in place).
    template <class FMakeGraphics>
    TGUIActionButtonBase(Objects::IConstAction& action, FMakeGraphics makeGraphics)
        : m_Action(action), m_State(*this), m_Graphics(makeGraphics(m_State)),
          m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(),
                       *this, m_Action, m_State),
          m_AfterConnectCommand(this, &TGUIActionButtonBase::OnActionConnected),
          m_BeforeConnectCommand(this, &TGUIActionButtonBase::OnActionDisconnecting),
          m_EnableCommand(this, &TGUIActionButtonBase::OnActionEnableChanged)
    {
        ConnectGraphics();
        action.GetEnableChangedEvent().AddListener(m_EnableCommand);
        Enable(action.IsEnabled());
        SetAutoFocus(true);
        m_Action.GetAfterChangeEvent().AddListener(m_AfterConnectCommand);
        m_Action.GetBeforeChangeEvent().AddListener(m_BeforeConnectCommand);
    }

    TGraphics& GetDrawer() { return m_Graphics; }

private:
    void OnActionDisconnecting()
    {
        m_Action->GetEnableChangedEvent().RemoveListener(&m_EnableCommand);
    }
    void OnActionConnected()
    {
        m_Action->GetEnableChangedEvent().AddListener(m_EnableCommand);
        Enable(m_Action->IsEnabled());
    }
    void OnActionEnableChanged() { Enable(m_Action->IsEnabled()); }

    CActionSlot m_Action;
    CPushableWidgetState m_State;
    TGraphics m_Graphics;
    CActionButtonUserControl m_Controller;
    Core::TCommand<TGUIActionButtonBase> m_AfterConnectCommand;
    Core::TCommand<TGUIActionButtonBase> m_BeforeConnectCommand;
    Core::TCommand<TGUIActionButtonBase> m_EnableCommand;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
