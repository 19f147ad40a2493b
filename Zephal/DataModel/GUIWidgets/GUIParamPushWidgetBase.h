#pragma once
// TGUIParamPushWidgetBase: what the parameter buttons and toggle switches are, whatever they
// draw with: a window-less widget with a parameter control, a pushable state, a drawer
// (TGraphics, made from the control and the state) and a controller (TController: the
// button's or the switch's, built over the light widget's default targets, the widget, the
// control and the state).
//
// Contract: construction builds control, pushable state, drawer and controller in that order,
// then auto-focus on and ConnectGraphics. Destruction first has the controller abandon what it
// holds (an open gesture ended, a held switch released) before the control goes.
//
// Ownership: the parameter is borrowed and must outlive the widget or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

template <class TGraphics, class TController>
class TGUIParamPushWidgetBase : public GUI::CLightWidget
{
public:
    ~TGUIParamPushWidgetBase() override
    {
        m_Controller.Abandon();
        DisconnectGraphics();
    }

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_Controller; }
    GUI::IMouseTarget& GetMouseController() override { return m_Controller; }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetState() { return m_State; }
    TController& GetController() { return m_Controller; }

protected:
    // makeGraphics(control, state) answers the drawer (by value: it is built in place).
    template <class FMakeGraphics>
    TGUIParamPushWidgetBase(Controls::IParamObject& param, FMakeGraphics makeGraphics)
        : m_Control(param), m_State(*this), m_Graphics(makeGraphics(m_Control, m_State)),
          m_Controller(&CLightWidget::GetMouseController(), &CLightWidget::GetKeyboardController(),
                       *this, m_Control, m_State)
    {
        SetAutoFocus(true);
        ConnectGraphics();
    }

    TGraphics& GetDrawer() { return m_Graphics; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State;
    TGraphics m_Graphics;
    TController m_Controller;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
