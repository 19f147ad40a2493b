#pragma once
// CGUIParamMouseCoordinates: an invisible pad that reports where the pointer hovers over it,
// as an X and a Y parameter (CMouseCoordinatesMouseControl). It draws nothing and takes the
// mouse over its whole rectangle; it has no keyboard controller and no setters.
//
// Ownership: the parameters are borrowed and must outlive the pad or be replaced first
// (through the controls' connect faces).
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/MouseCoordinatesMouseControl.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIParamMouseCoordinates : public GUI::CLightWidget
{
public:
    CGUIParamMouseCoordinates(Controls::IParamObject& xParam, Controls::IParamObject& yParam);
    ~CGUIParamMouseCoordinates() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IMouseTarget& GetMouseController() override { return m_MouseControl; }

    Controls::CParamControl& GetXControl() { return m_XControl; }
    Controls::CParamControl& GetYControl() { return m_YControl; }

private:
    Controls::CParamControl m_XControl;
    Controls::CParamControl m_YControl;
    Graphics::C2DEmptyGraphics m_Graphics;
    CMouseCoordinatesMouseControl m_MouseControl;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
