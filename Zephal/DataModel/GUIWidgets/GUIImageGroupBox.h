#pragma once
// CGUIImageGroupBox: a window-less frame or panel drawn from nine pictures
// (CImageGroupBoxGraphics) that skins put around groups of widgets. It takes no input: the
// constructor turns mouse sensitivity off, and it keeps the light widget's default targets.
//
// Ownership: the widget owns its drawer.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/ImageGroupBoxGraphics.h"
#include "Zephal/GUI/LightWidget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageGroupBox : public GUI::CLightWidget
{
public:
    CGUIImageGroupBox();
    ~CGUIImageGroupBox() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    CImageGroupBoxGraphics& GetBoxGraphics() { return m_Graphics; }

private:
    CImageGroupBoxGraphics m_Graphics;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
