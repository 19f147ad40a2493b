#pragma once
// CGUIXCurveRuler: the horizontal ruler of a curve's X axis (the skin element CURVE_XSCALE).
// A window-less light widget holding a curve viewer and a horizontal ruler drawer over the
// viewer's X settings. The builder binds the real curve through the viewer's Connect.
//
// Contract: connected to its drawer at the end of construction, disconnected first in the
// destructor; not mouse-sensitive; no input controllers of its own.
//
// Ownership: the widget owns the viewer and the drawer; the curve is borrowed and must outlive the
// widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIRulerGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIXCurveRuler : public GUI::CLightWidget
{
public:
    explicit CGUIXCurveRuler(Controls::IConstCurveObject& curve);
    ~CGUIXCurveRuler() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_Viewer;
    CGUIRulerGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
