#pragma once
// CGUIImageActionButton: a window-less button that runs a data-model action when clicked
// (CActionButtonUserControl) and shows its visual state through five state pictures
// (CPushableImageWidgetGraphics). The widget is enabled exactly when its action is.
//
// Contract:
// - The action slot (the widget's TIConnect<IConstAction> face, GetActionSlot) starts at the
//   constructor's action. Connecting another action moves the enable listener from the old
//   action to the new one and takes the new action's enable state at once; connecting the
//   same action again re-subscribes and leaves the state as it is.
// - Construction: slot, pushable state, graphics, controller; ConnectGraphics; the enable
//   listener on the action and Enable with its state; auto-focus on; the connect listeners on
//   the slot.
// - Destruction clears a push left open, then removes every listener before the members go.
//
// Ownership: the actions are borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/Core/ConnectablePointer.h"
#include "Zephal/DataModel/GUIWidgets/ActionButtonUserControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageActionButton : public GUI::CLightWidget
{
public:
    typedef Core::TConnectablePointer<Objects::IConstAction> CActionSlot;

    explicit CGUIImageActionButton(Objects::IConstAction& action);
    ~CGUIImageActionButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    CActionSlot& GetActionSlot() { return m_Action; }
    CPushableWidgetState& GetState() { return m_State; }
    CPushableImageWidgetGraphics& GetStateGraphics() { return m_Graphics; }
    CActionButtonUserControl& GetController() { return m_Controller; }

private:
    void OnActionConnected();
    void OnActionDisconnecting();
    void OnActionEnableChanged();

    CActionSlot m_Action;
    CPushableWidgetState m_State;
    CPushableImageWidgetGraphics m_Graphics;
    CActionButtonUserControl m_Controller;
    Core::TCommand<CGUIImageActionButton> m_AfterConnectCommand;
    Core::TCommand<CGUIImageActionButton> m_BeforeConnectCommand;
    Core::TCommand<CGUIImageActionButton> m_EnableCommand;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
