#pragma once
// CGUIRuler: the ruler widget over one parameter record (the skin element RULER). A
// window-less light widget holding the axis settings of the parameter and the ruler drawer over
// them; horizontal unless the builder calls the drawer's SetVertical. The skin builder creates it
// over the model's fallback record and binds the real one through the config's SetParamInfo.
//
// Contract: connected to its drawer at the end of construction, disconnected first in the
// destructor; not mouse-sensitive; no input controllers of its own.
//
// Ownership: the widget owns the config and the drawer; the record is borrowed and must outlive the
// widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/GUIWidgets/GUIRulerGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIRuler : public GUI::CLightWidget
{
public:
    explicit CGUIRuler(const Objects::IConstParamInfo& info);
    ~CGUIRuler() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamViewerConfig& GetConfig() { return m_Config; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

private:
    Controls::CParamViewerConfig m_Config;
    CGUIRulerGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
