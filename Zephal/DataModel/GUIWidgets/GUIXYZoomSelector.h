#pragma once
// CGUIXYZoomSelector: a pad laid over a graph. Dragging a rectangle with the left button zooms
// the graph onto it (X and Y zoom and offset parameters); Alt-click or a right click resets the
// four; hovering or dragging reports the pointer through an X and a Y parameter, as the
// mouse-coordinates pad does. See CGUIXYZoomSelectorMouseControl for the rules.
//
// The constructor takes the parameters in the order x, y, x zoom, x offset, y zoom, y offset.
// The current zoom and offset are read from the viewer settings of the X and Y controls (the
// skin sets them up to follow the zoom parameters); the four zoom and offset parameters are
// written as values through their own controls.
//
// Ownership: the parameters are borrowed and must outlive the widget or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelectorGraphics.h"
#include "Zephal/DataModel/GUIWidgets/GUIXYZoomSelectorMouseControl.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIXYZoomSelector : public GUI::CLightWidget
{
public:
    CGUIXYZoomSelector(Controls::IParamObject& x, Controls::IParamObject& y,
                       Controls::IParamObject& xZoom, Controls::IParamObject& xOffset,
                       Controls::IParamObject& yZoom, Controls::IParamObject& yOffset);
    ~CGUIXYZoomSelector() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IMouseTarget& GetMouseController() override { return m_MouseControl; }

    Controls::CParamControl& GetXControl() { return m_XControl; }
    Controls::CParamControl& GetYControl() { return m_YControl; }
    Controls::CParamControl& GetXZoomControl() { return m_XZoomControl; }
    Controls::CParamControl& GetYZoomControl() { return m_YZoomControl; }
    Controls::CParamControl& GetXOffsetControl() { return m_XOffsetControl; }
    Controls::CParamControl& GetYOffsetControl() { return m_YOffsetControl; }
    CGUIXYZoomSelectorGraphics& GetSelectorGraphics() { return m_Graphics; }

private:
    Controls::CParamControl m_XControl;
    Controls::CParamControl m_YControl;
    Controls::CParamControl m_XZoomControl;
    Controls::CParamControl m_YZoomControl;
    Controls::CParamControl m_XOffsetControl;
    Controls::CParamControl m_YOffsetControl;
    CGUIXYZoomSelectorGraphics m_Graphics;
    CGUIXYZoomSelectorMouseControl m_MouseControl;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
