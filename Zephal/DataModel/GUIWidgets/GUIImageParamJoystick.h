#pragma once
// CGUIImageParamJoystick: a thumb picture that shows two parameters (X horizontally, Y
// vertically) and that the user drags to edit them; a third, Z, has no picture and is edited
// with the wheel, "+"/"-" and the fine-edit panel. Input is the scratch pad's
// (CScratchPadMouseControl, CScratchPadKeyboardControl) with the X and Y pixel ranges kept
// equal to the thumb's travel (W − 2·hMargin, H − 2·vMargin), so the thumb stays under the
// pointer; Z keeps the default range of 40.
//
// Contract: construction builds the three controls, the pushable state, the drawer and the
// two controllers, then ConnectGraphics, the pixel-range listener on the drawer's size and
// margins events, and auto-focus on. Only the opaque parts of the thumb take the mouse.
// Destruction closes every gesture the controllers left open, then removes its listeners
// before the members go.
//
// Ownership: the parameters are borrowed and must outlive the joystick or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/ImageJoystickGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/GUIWidgets/ScratchPadKeyboardControl.h"
#include "Zephal/DataModel/GUIWidgets/ScratchPadMouseControl.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamJoystick : public GUI::CLightWidget
{
public:
    CGUIImageParamJoystick(Controls::IParamObject& x, Controls::IParamObject& y,
                           Controls::IParamObject& z);
    ~CGUIImageParamJoystick() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_KeyboardControl; }
    GUI::IMouseTarget& GetMouseController() override { return m_MouseControl; }

    void SetFineEditEnabled(bool enabled);

    Controls::CParamControl& GetXControl() { return m_XControl; }
    Controls::CParamControl& GetYControl() { return m_YControl; }
    Controls::CParamControl& GetZControl() { return m_ZControl; }
    CPushableWidgetState& GetState() { return m_WidgetState; }
    CImageJoystickGraphics& GetJoystickGraphics() { return m_Graphics; }
    CScratchPadMouseControl& GetMouseControl() { return m_MouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    void UpdatePixelRanges();

    Controls::CParamControl m_XControl;
    Controls::CParamControl m_YControl;
    Controls::CParamControl m_ZControl;
    CPushableWidgetState m_WidgetState;
    CImageJoystickGraphics m_Graphics;
    CScratchPadMouseControl m_MouseControl;
    CScratchPadKeyboardControl m_KeyboardControl;
    Core::TCommand<CGUIImageParamJoystick> m_PixelRangeCommand;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
