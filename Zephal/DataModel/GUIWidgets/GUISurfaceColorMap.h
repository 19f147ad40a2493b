#pragma once
// CGUISurfaceColorMap: the surface colour map widget (the skin element SURFACE_COLORMAP_2DPLOT).
// A window-less light widget holding the surface viewer (the surface and its X, Y and Z axis
// settings) and the colour map drawer over it. The skin builder creates it over the model's
// fallback surface and binds the real surface through the viewer's Connect.
//
// Contract: connected to its drawer at the end of construction, disconnected first in the
// destructor; not mouse-sensitive; no input controllers of its own.
//
// Ownership: the widget owns the viewer and the drawer; the surface is borrowed and must outlive
// the widget or be replaced first.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/SurfaceViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMapDrawer.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISurfaceColorMap : public GUI::CLightWidget
{
public:
    explicit CGUISurfaceColorMap(Controls::IConstSurfaceObject& surface);
    ~CGUISurfaceColorMap() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CSurfaceViewer& GetViewer() { return m_Viewer; }
    CGUISurfaceColorMapDrawer& GetColorMapDrawer() { return m_Graphics; }

private:
    Controls::CSurfaceViewer m_Viewer;
    CGUISurfaceColorMapDrawer m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
