/*
 * Shows a text through a drawer member in the system's text colours, connected as the widget's
 * graphics from construction to destruction.
 */
#include "Zephal/GUI/LightWidgets/TextLightWidget.h"

#include "Zephal/GUI/NativeOperations.h"

namespace Zephal
{
namespace GUI
{
namespace LightWidgets
{

CTextLightWidget::CTextLightWidget(bool transparent) : text(""), drawer(text)
{
    // The drawer is set up before it is connected, so the widget starts with its final colours.
    drawer.SetTransparent(transparent);
    drawer.SetBackgroundColor(Platform::GetSystemColor(Platform::kSystemTextBackgroundColor));
    drawer.SetTextColor(Platform::GetSystemColor(Platform::kSystemTextColor));
    ConnectGraphics();
}

CTextLightWidget::~CTextLightWidget()
{
    DisconnectGraphics();
}

Graphics::I2DGraphics& CTextLightWidget::GetGraphics()
{
    return drawer;
}

} // namespace LightWidgets
} // namespace GUI
} // namespace Zephal
