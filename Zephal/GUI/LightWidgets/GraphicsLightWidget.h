#pragma once
// CGraphicsLightWidget: a light widget that shows any given graphics object and swallows its
// input (default controllers). The graphics is held with an ownership flag: 1 deletes it with
// the widget, 0 leaves it to the giver, who keeps it alive as long as the widget.
//
// Threads: the UI thread only.

#include "Zephal/Core/Ownership.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace GUI
{
namespace LightWidgets
{

class CGraphicsLightWidget : public CLightWidget
{
public:
    CGraphicsLightWidget(Graphics::I2DGraphics* graphics, int ownership);
    ~CGraphicsLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override;
    using CLightWidget::GetGraphics;

private:
    Core::TOwnership<Graphics::I2DGraphics> m_Graphics;
};

} // namespace LightWidgets
} // namespace GUI
} // namespace Zephal
