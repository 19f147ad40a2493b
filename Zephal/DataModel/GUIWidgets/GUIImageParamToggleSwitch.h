#pragma once
// CGUIImageParamToggleSwitch: a window-less momentary switch on one parameter
// (CToggleSwitchUserControl) that shows only its visual state through five state pictures
// (CPushableImageWidgetGraphics), not the parameter's value.
//
// Contract: construction builds control, pushable state, graphics and controller, then
// auto-focus on, the control's positions count 2 (a skin's count set afterwards replaces it)
// and ConnectGraphics. Destruction releases a held switch (position 0, gesture ended) before
// the control goes: a momentary value never stays held by a dead widget.
//
// Ownership: the parameter is borrowed and must outlive the switch or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/GUIWidgets/ToggleSwitchUserControl.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamToggleSwitch : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamToggleSwitch(Controls::IParamObject& param);
    ~CGUIImageParamToggleSwitch() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetState() { return m_State; }
    CPushableImageWidgetGraphics& GetStateGraphics() { return m_Graphics; }
    CToggleSwitchUserControl& GetController() { return m_Controller; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State;
    CPushableImageWidgetGraphics m_Graphics;
    CToggleSwitchUserControl m_Controller;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
