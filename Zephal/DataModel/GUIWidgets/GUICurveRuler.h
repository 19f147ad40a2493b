#pragma once
// CGUICurveRuler: what the two rulers of a curve's axes share (CGUIXCurveRuler, CGUIYCurveRuler):
// a window-less light widget holding a curve viewer and a ruler drawer over the settings of one
// of the viewer's axes. The builder binds the real curve through the viewer's Connect.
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

class CGUICurveRuler : public GUI::CLightWidget
{
public:
    ~CGUICurveRuler() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

protected:
    // A vertical ruler draws the viewer's Y settings, a horizontal one its X settings.
    CGUICurveRuler(Controls::IConstCurveObject& curve, bool vertical);

private:
    Controls::CCurveViewer m_Viewer;
    CGUIRulerGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
