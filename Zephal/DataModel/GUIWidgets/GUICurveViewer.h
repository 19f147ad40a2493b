#pragma once
// CGUICurveViewer: the curve graph widget. A window-less light widget holding the curve viewer
// (the curve and its two axis settings) and the drawer that draws the curve through it. It
// reads no skin text: the skin builder creates it over the model's fallback curve, calls the
// drawer's setters and later binds the real curve through the viewer's Connect.
//
// Contract: the widget is connected to its drawer at the end of construction and disconnected
// first in the destructor; it is not mouse-sensitive and has no input controllers of its own.
//
// Ownership: the widget owns the viewer and the drawer (the drawer only borrows the viewer);
// the curve is borrowed and must outlive the widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/DataModel/GUIWidgets/CurveGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUICurveViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveViewer(Controls::IConstCurveObject& curve);
    ~CGUICurveViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CCurveGraphics& GetCurveGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_Viewer;
    CCurveGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
