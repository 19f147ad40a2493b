#pragma once
// CParamKnobWidgetBase: what the widgets that edit a parameter like a knob share: the control
// over the parameter, the pushable state, and the knob's mouse and keyboard controllers (their
// next targets are the light widget's default controllers, which swallow what they get). The
// derived widget adds its graphics, built over the state.
//
// - SetPixelRange sets both controllers' range; SetHorizontal the mouse controller's direction.
// - AbandonGestures ends an edit gesture left open (a drag or a held key) and clears the pushed
//   flag; the derived widget calls it first on destruction, while its graphics still listen,
//   so the parameter never stays captured by a dead widget.
//
// Ownership: the parameter is borrowed and must outlive the widget (or be replaced through
// the control's Connect first).
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobKeyboardControl.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobMouseControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CParamKnobWidgetBase : public GUI::CLightWidget
{
public:
    ~CParamKnobWidgetBase() override;

    GUI::IKeyboardTarget& GetKeyboardController() override { return m_KeyboardControl; }
    GUI::IMouseTarget& GetMouseController() override { return m_MouseControl; }

    void SetPixelRange(int pixels);
    void SetHorizontal(bool horizontal) { m_MouseControl.SetHorizontal(horizontal); }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetState() { return m_State; }
    CParamKnobMouseControl& GetMouseControl() { return m_MouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

protected:
    explicit CParamKnobWidgetBase(Controls::IParamObject& param);

    void AbandonGestures();

    Controls::CParamControl m_Control;
    CPushableWidgetState m_State;
    CParamKnobMouseControl m_MouseControl;
    CParamKnobKeyboardControl m_KeyboardControl;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
