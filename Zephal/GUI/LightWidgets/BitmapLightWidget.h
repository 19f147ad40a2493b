#pragma once
// CBitmapLightWidget: a light widget that shows one image through an image drawer living inside
// it for its whole life (GetGraphics always answers the same drawer). The widget is as large as
// the drawer and hit-tests like it; every change of the drawer (image, mode, size) invalidates
// the widget until its destruction begins.
//
// Threads: the UI thread only.

#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/ImageGraphics.h"

namespace Zephal
{
namespace GUI
{
namespace LightWidgets
{

class CBitmapLightWidget : public CLightWidget
{
public:
    CBitmapLightWidget();
    ~CBitmapLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override;
    using CLightWidget::GetGraphics;
    // The drawer with its image operations.
    Graphics::CImageGraphics& GetImageGraphics() { return m_Drawer; }

private:
    Graphics::CImageGraphics m_Drawer;
};

} // namespace LightWidgets
} // namespace GUI
} // namespace Zephal
