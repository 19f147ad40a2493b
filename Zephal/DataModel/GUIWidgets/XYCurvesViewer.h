#pragma once
// CXYCurvesViewer: the XY curves graph widget (the skin element XY_CURVES_GRAPH). A window-less
// light widget holding two curve viewers, one over the x curve (horizontal coordinates) and one
// over the y curve (vertical coordinates), and the drawer over both. The skin builder creates
// it over the model's fallback curve twice and binds the real curves through the viewers'
// Connect.
//
// Contract: connected to its drawer at the end of construction, disconnected first in the
// destructor; not mouse-sensitive; no input controllers of its own.
//
// Ownership: the widget owns both viewers and the drawer; the curves are borrowed and must
// outlive the widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/DataModel/GUIWidgets/XYCurvesGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CXYCurvesViewer : public GUI::CLightWidget
{
public:
    CXYCurvesViewer(Controls::IConstCurveObject& xCurve, Controls::IConstCurveObject& yCurve);
    ~CXYCurvesViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetXCurveViewer() { return m_XCurveViewer; }
    Controls::CCurveViewer& GetYCurveViewer() { return m_YCurveViewer; }
    CXYCurvesGraphics& GetXYCurvesGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_XCurveViewer;
    Controls::CCurveViewer m_YCurveViewer;
    CXYCurvesGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
