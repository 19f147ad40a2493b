#pragma once
// CGUIInvisibleActionButton: the action button with nothing drawn. A transparent rectangle
// laid over a skin's artwork runs a data-model action when clicked (CActionButtonUserControl);
// the pushable state still changes, visible to nothing. The whole rectangle takes the mouse.
//
// Contract: as CGUIImageActionButton. The action slot starts at the constructor's action;
// connecting another moves the enable listener and takes the new action's enable state. The
// widget is enabled exactly when its action is.
// Destruction clears a push left open, then removes every listener before the members go.
//
// Ownership: the actions are borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/Core/ConnectablePointer.h"
#include "Zephal/DataModel/GUIWidgets/ActionButtonUserControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIInvisibleActionButton : public GUI::CLightWidget
{
public:
    typedef Core::TConnectablePointer<Objects::IConstAction> CActionSlot;

    explicit CGUIInvisibleActionButton(Objects::IConstAction& action);
    ~CGUIInvisibleActionButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    CActionSlot& GetActionSlot() { return m_Action; }
    CPushableWidgetState& GetState() { return m_State; }
    Graphics::C2DEmptyGraphics& GetEmptyGraphics() { return m_Graphics; }
    CActionButtonUserControl& GetController() { return m_Controller; }

private:
    void OnActionConnected();
    void OnActionDisconnecting();
    void OnActionEnableChanged();

    CActionSlot m_Action;
    CPushableWidgetState m_State;
    Graphics::C2DEmptyGraphics m_Graphics;
    CActionButtonUserControl m_Controller;
    Core::TCommand<CGUIInvisibleActionButton> m_AfterConnectCommand;
    Core::TCommand<CGUIInvisibleActionButton> m_BeforeConnectCommand;
    Core::TCommand<CGUIInvisibleActionButton> m_EnableCommand;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
