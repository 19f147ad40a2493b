#pragma once
// CParamSliderMouseTarget: the linear slider's mouse target. It is the knob's mouse controller
// with one addition: a left press on the track outside the thumb first makes the value jump to
// the pressed point; then the knob's press runs (fine mode, Option-click reset, or a drag from
// the current position), so the drag continues from the jumped-to value without a jump of its
// own.
//
// Contract (left press at p): when the thumb hits at p − thumb origin, or Option is held, no
// jump. Otherwise a gesture begins and, with d the travel (track length − both margins), the
// position becomes 0 when d < 1, else (p.x − mb − o.x) / d (horizontal) or 1 − (p.y − ma −
// o.y) / d (vertical), o the track origin (integer differences, single-precision quotient).
//
// Ownership: the graphics are borrowed (the slider's member).
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/ParamKnobMouseControl.h"
#include "Zephal/DataModel/GUIWidgets/SkinParamLinearSliderGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CParamSliderMouseTarget : public CParamKnobMouseControl
{
public:
    CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::CLightWidget& widget,
                            CPushableWidgetState& state, Controls::IParamControl& control,
                            CSkinParamLinearSliderGraphics& graphics);
    ~CParamSliderMouseTarget() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;

private:
    CSkinParamLinearSliderGraphics* m_Graphics; // not owned
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
