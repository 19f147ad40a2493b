#pragma once
// CGUICurveGridViewer: the grid widget over the two axes of a curve, so that a grid laid over
// a curve graph follows the same axis settings. A window-less light widget holding a curve
// viewer and the grid drawer over its X and Y settings. The skin builder creates it over the
// model's fallback curve and binds the real curve through the viewer's Connect.
//
// Contract: connected to its drawer at the end of construction, disconnected first in the
// destructor; not mouse-sensitive; no input controllers of its own.
//
// Ownership: the widget owns the viewer and the drawer; the curve is borrowed and must outlive
// the widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/DataModel/GUIWidgets/GridGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUICurveGridViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveGridViewer(Controls::IConstCurveObject& curve);
    ~CGUICurveGridViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CGridGraphics& GetGridGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_Viewer;
    CGridGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
