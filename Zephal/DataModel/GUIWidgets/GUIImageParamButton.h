#pragma once
// CGUIImageParamButton: a window-less button that steps one parameter through its discrete
// positions (CButtonUserControl) and shows it as one frame of a film strip per state
// (CParamKnobGraphics). With two positions it is an on/off button that latches.
//
// Contract: construction builds control, pushable state, graphics and controller (loop on; next
// targets the light widget's default controllers), then auto-focus on and ConnectGraphics. The
// graphics start with two frames; the skin sets the images count (and with it the positions
// count). Destruction ends an edit gesture left open and clears the pushed flag before the
// control goes.
//
// Ownership: the parameter is borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/ButtonUserControl.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamButton : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamButton(Controls::IParamObject& param);
    ~CGUIImageParamButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    void SetLoop(bool loop) { m_Controller.SetLoop(loop); }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetState() { return m_State; }
    CParamKnobGraphics& GetKnobGraphics() { return m_Graphics; }
    CButtonUserControl& GetController() { return m_Controller; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State;
    CParamKnobGraphics m_Graphics;
    CButtonUserControl m_Controller;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
