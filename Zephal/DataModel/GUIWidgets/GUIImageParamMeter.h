#pragma once
// CGUIImageParamMeter: a read-only parameter shown as one frame of a film strip, like the knob
// but without input: its strip follows only whether the widget is enabled (strip 0 disabled,
// 1 enabled), so hover and focus never change its look.
//
// Contract: construction builds the viewer over the parameter, the inactive-widget state, the
// graphics (two frames, catalog of four entries), then ConnectGraphics and mouse sensitivity
// off. The viewer's Connect follows another parameter.
//
// Ownership: the parameter is borrowed and must outlive the meter or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeterGraphics.h"
#include "Zephal/DataModel/GUIWidgets/InactiveWidgetState.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamMeter(Controls::IConstParamObject& param);
    ~CGUIImageParamMeter() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamViewer& GetViewer() { return m_Viewer; }
    CInactiveWidgetState& GetState() { return m_State; }
    CGUIImageParamMeterGraphics& GetMeterGraphics() { return m_Graphics; }

private:
    Controls::CParamViewer m_Viewer;
    CInactiveWidgetState m_State;
    CGUIImageParamMeterGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
