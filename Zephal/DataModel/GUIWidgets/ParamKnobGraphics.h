#pragma once
// CParamKnobGraphics: a parameter shown as one frame of a film strip, one strip per pushable
// state value (0 disabled, 1 normal, 2 focus, 3 mouse over, 4 pushed). Draws the knob and the
// parameter button.
//
// Contract:
// - Update (at construction, on every position change of the viewer and every state change):
//   frame = trunc(position · (n − 1) + 0.5) in single precision, n the frames count; strip =
//   the state value. A frames count below 1 is taken as 1 here, so the frame is never
//   negative.
// - SetImagesCount(n): the catalog keeps its 5 strips; the viewer's positions count becomes n
//   (so every edit snaps to one value per frame) and n is stored as the frames count of the
//   graphics and of the drawer. Nothing is redrawn and the frame is not recomputed until the
//   next Update.
// - FitSizeToImages: the drawer fits itself to one frame, then the graphics take its size.
// - SetSize: the drawer's size first (with its size event), then the graphics' own.
// - Construction: 5 empty strips, frames count 2 in graphics and drawer (the positions count
//   of the viewer is left alone; the knob sets it through SetImagesCount).
//
// Ownership: viewer and state value are borrowed and must outlive the graphics.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/ParamFilmStripGraphics.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CParamKnobGraphics : public TParamFilmStripGraphics<PushableWidget::EStateValue>
{
public:
    static const int kStripsCount = 5;

    CParamKnobGraphics(Controls::IParamViewer& viewer,
                       Core::TIConstValue<PushableWidget::EStateValue>& state);
    ~CParamKnobGraphics() override;

    void SetImagesCount(int count);
    void SetSize(const Core::C2DSize& size) override;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
