#pragma once
// CGUIInvisibleParamToggleSwitch: the momentary toggle switch with nothing drawn. A
// transparent rectangle laid over a skin's artwork holds one parameter at position 1 while
// pressed (CToggleSwitchUserControl); the whole rectangle takes the mouse.
//
// Contract: construction builds control, pushable state, an empty hittable drawer and the
// controller, then auto-focus on, the control's positions count 2 (a skin's count set
// afterwards replaces it) and ConnectGraphics. Destruction releases a held switch before the
// control goes.
//
// Ownership: the parameter is borrowed and must outlive the switch or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/GUIWidgets/ToggleSwitchUserControl.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIInvisibleParamToggleSwitch : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleParamToggleSwitch(Controls::IParamObject& param);
    ~CGUIInvisibleParamToggleSwitch() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetState() { return m_State; }
    CToggleSwitchUserControl& GetController() { return m_Controller; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State;
    Graphics::C2DEmptyGraphics m_Graphics;
    CToggleSwitchUserControl m_Controller;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
