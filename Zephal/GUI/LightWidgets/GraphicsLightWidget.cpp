/*
 * Shows a graphics object supplied from outside as a light widget.
 */
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"

namespace Zephal
{
namespace GUI
{
namespace LightWidgets
{

CGraphicsLightWidget::CGraphicsLightWidget(Graphics::I2DGraphics* graphics, int ownership)
    : m_Graphics(graphics, ownership)
{
    ConnectGraphics();
}

CGraphicsLightWidget::~CGraphicsLightWidget()
{
    DisconnectGraphics();
    // Only after disconnecting, since this may delete the graphics.
    m_Graphics.Reset();
}

Graphics::I2DGraphics& CGraphicsLightWidget::GetGraphics()
{
    // Dereferenced without a test, so the graphics given must not be null.
    return *m_Graphics.Get();
}

} // namespace LightWidgets
} // namespace GUI
} // namespace Zephal
