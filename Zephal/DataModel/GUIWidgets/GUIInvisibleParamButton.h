#pragma once
// CGUIInvisibleParamButton: the parameter button with nothing drawn. A transparent rectangle
// laid over a skin's artwork steps one parameter through its discrete positions
// (CButtonUserControl, loop on); the whole rectangle takes the mouse.
//
// Contract: construction builds control, pushable state, an empty hittable drawer and the
// controller, then auto-focus on and ConnectGraphics. Destruction ends an edit gesture left
// open and clears the pushed flag before the control goes.
//
// Ownership: the parameter is borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/ButtonUserControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIInvisibleParamButton : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleParamButton(Controls::IParamObject& param);
    ~CGUIInvisibleParamButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    void SetLoop(bool loop) { m_Controller.SetLoop(loop); }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetState() { return m_State; }
    CButtonUserControl& GetController() { return m_Controller; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State;
    Graphics::C2DEmptyGraphics m_Graphics;
    CButtonUserControl m_Controller;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
