#pragma once
// CGUIImageParamLinearMeter: a read-only parameter shown as a bar along a track, with an
// optional thumb riding on the end of the bar (TGUISkinParamLinearMeterGraphics). It takes no
// input.
//
// CGUIImageParamLinearMeterGraphics is the meter's form of the graphics: two images per set,
// index 0 while the widget is disabled, 1 otherwise (hover and focus do not change the look).
//
// Contract: construction builds the viewer over the parameter and the graphics over the viewer
// and the widget's own state, runs UpdateState and UpdatePosition once, turns mouse
// sensitivity off and connects the graphics. The viewer's Connect follows another parameter.
//
// Ownership: the parameter is borrowed and must outlive the meter or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISkinParamLinearMeterGraphics.h"
#include "Zephal/DataModel/GUIWidgets/InactiveWidgetState.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamLinearMeterGraphics
    : public TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2,
                                              GUI::IWidgetBase::EWidgetState>
{
public:
    CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer,
                                      Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
    }

    InactiveWidget::EStateValue GetImageIndex(GUI::IWidgetBase::EWidgetState state) const override
    {
        return state == GUI::IWidgetBase::eDisabled ? InactiveWidget::eInactive
                                                    : InactiveWidget::eActive;
    }
};

class CGUIImageParamLinearMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamLinearMeter(Controls::IConstParamObject& param);
    ~CGUIImageParamLinearMeter() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamViewer& GetViewer() { return m_Viewer; }
    CGUIImageParamLinearMeterGraphics& GetMeterGraphics() { return m_Graphics; }

private:
    Controls::CParamViewer m_Viewer;
    CGUIImageParamLinearMeterGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
