#pragma once
// CSkinLinearParamSlider: a parameter shown as a bar and a thumb along a track
// (CSkinParamLinearSliderGraphics) and edited with the knob's controllers: a press on the track
// outside the thumb jumps there (CParamSliderMouseTarget), a drag moves the value with the
// thumb following the mouse, the wheel and keys step it (CParamKnobKeyboardControl).
//
// Contract:
// - The drag pixel range equals the travel (track length − both margins), recomputed whenever
//   the track changes size (UpdatePixelRange); until then it is 60. A later track resize
//   replaces a range given by SetPixelRange. Margins longer than the track give range 0 (an
//   inert drag), never a negative one.
// - SetHorizontal turns track and mouse target together, so drawing and dragging agree.
// - The pushable state's flag is set during a drag as on the knob; the slider draws from the
//   light widget's own four-valued state.
// - Destruction ends an edit gesture left open and clears the pushed flag before the control
//   goes.
//
// Ownership: the parameter is borrowed and must outlive the slider or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobKeyboardControl.h"
#include "Zephal/DataModel/GUIWidgets/ParamSliderMouseTarget.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/DataModel/GUIWidgets/SkinParamLinearSliderGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CSkinLinearParamSlider : public GUI::CLightWidget
{
public:
    explicit CSkinLinearParamSlider(Controls::IParamObject& param);
    ~CSkinLinearParamSlider() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IKeyboardTarget& GetKeyboardController() override { return m_KeyboardControl; }
    GUI::IMouseTarget& GetMouseController() override { return m_MouseTarget; }

    void SetPixelRange(int pixels);
    void SetHorizontal(bool horizontal);
    void UpdatePixelRange();
    virtual void OnTrackSizeChanged();

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetState() { return m_State; }
    CSkinParamLinearSliderGraphics& GetSliderGraphics() { return m_Graphics; }
    CParamSliderMouseTarget& GetSliderMouseTarget() { return m_MouseTarget; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State;
    CSkinParamLinearSliderGraphics m_Graphics;
    CParamSliderMouseTarget m_MouseTarget;
    CParamKnobKeyboardControl m_KeyboardControl;
    Core::TCommand<CSkinLinearParamSlider> m_TrackSizeCommand;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
