/*
 * Hands an image drawer held as a member to the light widget base as its graphics.
 */
#include "Zephal/GUI/LightWidgets/BitmapLightWidget.h"

namespace Zephal
{
namespace GUI
{
namespace LightWidgets
{

CBitmapLightWidget::CBitmapLightWidget()
{
    ConnectGraphics();
}

CBitmapLightWidget::~CBitmapLightWidget()
{
    // The drawer is destroyed after this body, so it is disconnected while it still exists.
    DisconnectGraphics();
}

Graphics::I2DGraphics& CBitmapLightWidget::GetGraphics()
{
    return m_Drawer;
}

} // namespace LightWidgets
} // namespace GUI
} // namespace Zephal
