#pragma once
// CGUIStringViewer: a window-less widget showing a string object of the data model as text (the
// skin's TEXT element with a string). It takes no input of its own.
//
// Contract:
// - The text drawer shows the viewer's text; the transparent flag of the constructor goes to
//   the drawer (true: no background fill). Font, colours, alignment and sizing are the
//   drawer's, set by the owner.
// - The viewer is the connection point: Connect follows another string at once, and the
//   viewer's change event fires only when the new text differs from the old.
//
// Ownership: the string is borrowed and must outlive the widget or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/StringViewer.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIStringViewer : public GUI::CLightWidget
{
public:
    CGUIStringViewer(Controls::IConstStringObject& string, bool transparent);
    ~CGUIStringViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_TextDrawer; }
    using GUI::CLightWidget::GetGraphics;

    Controls::CStringViewer& GetStringViewer() { return m_StringViewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_TextDrawer; }

private:
    Controls::CStringViewer m_StringViewer;
    Graphics::CTextDrawer m_TextDrawer;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
