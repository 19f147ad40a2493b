#pragma once
// CMouseCoordinatesMouseControl: sets two parameters to the pointer's normalised position
// while it hovers over a widget: X from 0 at the left column to 1 at the right column, Y from
// 0 at the bottom row to 1 at the top row.
//
// Contract:
// - Only the mouse move (no button held) writes: with (W, H) the size source's size and p the
//   pointer inside 0 <= p.x < W, 0 <= p.y < H, X gets p.x / (W - 1) when W > 1 and Y gets
//   (H - p.y - 1) / (H - 1) when H > 1. An axis of 1 pixel or less is left alone; points
//   outside are ignored. The move is then forwarded to the next target.
// - No edit gesture is opened or closed; the parameters keep their last values when the
//   pointer leaves. Drags and every other callback go to the next target unchanged.
//
// Ownership: size source and controls are borrowed from the owning widget.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/Graphics/2DGraphicsBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
{
public:
    CMouseCoordinatesMouseControl(GUI::IMouseTarget* next, Graphics::I2DSize& sizeSource,
                                  Controls::IParamControl& xControl,
                                  Controls::IParamControl& yControl);

    void OnMouseMove(const GUI::IMouseEvent& event) override;

protected:
    // Writes X and Y from a point in widget coordinates, as a hover does.
    void SetPositionsFromPoint(const Core::C2DPoint& point);

    Graphics::I2DSize* m_SizeSource;
    Controls::IParamControl* m_XControl;
    Controls::IParamControl* m_YControl;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
