#pragma once
// CGUIImageParamKnob: the skins' main editing widget. A window-less widget that shows one
// parameter as a frame of a film strip (CParamKnobGraphics) and edits it with the mouse
// (CParamKnobMouseControl: drag, wheel, Option-click and right click reset, double click for a
// typed value) and the keyboard (CParamKnobKeyboardControl: arrows, page keys, "+", "-", "D",
// "E").
//
// Contract:
// - Construction: control over the parameter, pushable state, graphics, mouse and keyboard
//   controllers (their next targets are the light widget's default controllers, which swallow
//   what they get), ConnectGraphics, auto-focus on, then the state of SetImagesCount(2): five
//   strips, two frames, two positions.
// - SetPixelRange sets both controllers' range; SetHorizontal the mouse controller's direction.
// - Destruction ends an edit gesture left open (a drag or a held key) and clears the pushed
//   flag before the control goes, so the parameter never stays captured by a dead widget.
//
// Ownership: the parameter is borrowed and must outlive the knob (or be replaced through the
// control's Connect first). The knob owns its members and, through its controllers, the last
// fine-edit panel each opened.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobWidgetBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamKnob : public CParamKnobWidgetBase
{
public:
    explicit CGUIImageParamKnob(Controls::IParamObject& param);
    ~CGUIImageParamKnob() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    CParamKnobGraphics& GetKnobGraphics() { return m_Graphics; }

private:
    CParamKnobGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
