#pragma once
// CGUIGrid: the grid widget over two parameter records, one per axis (vertical lines follow the
// X parameter, horizontal lines the Y parameter). A window-less light widget holding the two
// axis settings and the grid drawer over them. The skin builder creates it over the model's
// fallback records and binds the real ones later through the configs' SetParamInfo.
//
// Contract: connected to its drawer at the end of construction, disconnected first in the
// destructor; not mouse-sensitive; no input controllers of its own.
//
// Ownership: the widget owns the configs and the drawer; the records are borrowed and must
// outlive the widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/GUIWidgets/GridGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIGrid : public GUI::CLightWidget
{
public:
    CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo);
    ~CGUIGrid() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamViewerConfig& GetXConfig() { return m_XConfig; }
    Controls::CParamViewerConfig& GetYConfig() { return m_YConfig; }
    CGridGraphics& GetGridGraphics() { return m_Graphics; }

private:
    Controls::CParamViewerConfig m_XConfig;
    Controls::CParamViewerConfig m_YConfig;
    CGridGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
