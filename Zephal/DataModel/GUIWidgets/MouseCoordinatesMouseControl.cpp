/*
 * Turns the pixel under a hovering pointer into normalised positions of two parameter controls,
 * then lets the next mouse target see the same move.
 */
#include "Zephal/DataModel/GUIWidgets/MouseCoordinatesMouseControl.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* next,
                                                             Graphics::I2DSize& sizeSource,
                                                             Controls::IParamControl& xControl,
                                                             Controls::IParamControl& yControl)
    : GUI::CMouseTarget(next), m_SizeSource(&sizeSource), m_XControl(&xControl),
      m_YControl(&yControl)
{
}

void CMouseCoordinatesMouseControl::SetPositionsFromPoint(const Core::C2DPoint& p)
{
    Core::C2DSize size = m_SizeSource->GetSize();
    if (p.x < 0 || p.x >= size.width || p.y < 0 || p.y >= size.height)
        return;
    // Dividing by width - 1 lets the last column reach exactly 1: with width 101, x = 50 gives 0.5
    // and x = 100 gives 1. A width of 1 would divide by zero.
    if (size.width > 1)
        m_XControl->SetPosition(static_cast<float>(p.x) / static_cast<float>(size.width - 1));
    // Rows count downwards, so y is flipped: with height 101, y = 0 gives 100 / 100 = 1.
    if (size.height > 1)
        m_YControl->SetPosition(static_cast<float>(size.height - p.y - 1) /
                                static_cast<float>(size.height - 1));
}

void CMouseCoordinatesMouseControl::OnMouseMove(const GUI::IMouseEvent& event)
{
    SetPositionsFromPoint(event.GetPosition());
    GUI::CMouseTarget::OnMouseMove(event);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
