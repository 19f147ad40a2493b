#pragma once
// CGUIParamTextWidget: a window-less widget showing the current value of one parameter as a
// line of text and following every change of it. It takes no input (not mouse-sensitive).
//
// Contract:
// - The text viewer (CParamTextViewer) formats the value ("{text_value} {unit}", "%.1f", or
//   "%.0f" for boolean, integer and two-position parameters) and notifies only when the text
//   changes, so a value change that formats to the same text redraws nothing.
// - The text drawer shows the viewer's text, in the system text colour over the system text
//   background colour until the owner sets others.
// - The viewer is the widget's connection point (Connect follows another parameter at once).
//
// Ownership: the parameter is borrowed and must outlive the widget or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIParamTextWidget : public GUI::CLightWidget
{
public:
    explicit CGUIParamTextWidget(Controls::IConstParamObject& param);
    ~CGUIParamTextWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_TextDrawer; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_TextDrawer; }

private:
    Controls::CParamTextViewer m_TextViewer;
    Graphics::CTextDrawer m_TextDrawer;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
