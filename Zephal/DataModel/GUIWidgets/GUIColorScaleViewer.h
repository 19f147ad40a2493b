#pragma once
// CGUIColorScaleViewer: the colour scale widget over one parameter record (the skin element
// COLOR_SCALE). A window-less light widget holding the parameter's axis settings and the colour
// scale drawer over them. The skin builder creates it over the model's fallback record and binds
// the real one through the config's SetParamInfo.
//
// Contract: connected to its drawer at the end of construction, disconnected first in the
// destructor; not mouse-sensitive; no input controllers of its own.
//
// Ownership: the widget owns the config and the drawer; the record is borrowed and must outlive
// the widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/GUIWidgets/ColorScaleGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIColorScaleViewer : public GUI::CLightWidget
{
public:
    explicit CGUIColorScaleViewer(const Objects::IConstParamInfo& info);
    ~CGUIColorScaleViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamViewerConfig& GetConfig() { return m_Config; }
    CColorScaleGraphics& GetColorScaleGraphics() { return m_Graphics; }

private:
    Controls::CParamViewerConfig m_Config;
    CColorScaleGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
