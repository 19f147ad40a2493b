#pragma once
// CTextLightWidget: a light widget that shows a text in the system's text colours (text colour
// on the text background colour, or on nothing when built transparent). The shown text is
// changed through the text's SetValue, its layout (format, font, auto size) through the drawer;
// a new text redraws the rectangle the drawer names. Input goes to the default controllers.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Objects/CaptureText.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace GUI
{
namespace LightWidgets
{

class CTextLightWidget : public CLightWidget
{
public:
    explicit CTextLightWidget(bool transparent);
    ~CTextLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override;
    using CLightWidget::GetGraphics;

    DataModel::CCaptureText text;
    Graphics::CTextDrawer drawer;
};

} // namespace LightWidgets
} // namespace GUI
} // namespace Zephal
