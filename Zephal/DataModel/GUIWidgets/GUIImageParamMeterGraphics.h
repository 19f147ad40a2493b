#pragma once
// CGUIImageParamMeterGraphics: a read-only parameter shown as one frame of a film strip, with
// two strips: 0 for an inactive (disabled) widget, 1 for an active one.
//
// Contract:
// - Update (at construction, on every position change of the viewer and every state change):
//   frame = trunc(position · (n − 1) + 0.5) in single precision, n the frames count taken as 1
//   when below 1; strip = the state value.
// - SetImagesCount(n): the catalog gets 2 · n entries (n taken as 1 when below 1; the strips
//   use entries 0 and 1), the viewer's positions count becomes n, n is stored as the frames
//   count of graphics and drawer; no redraw. (Entries are capped at 2 · the largest picture
//   edge: no strip can hold more frames.)
// - SetSize: the graphics' own size first, then the drawer's (the knob does the opposite).
//
// Ownership: viewer and state value are borrowed and must outlive the graphics.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/InactiveWidgetState.h"
#include "Zephal/DataModel/GUIWidgets/ParamFilmStripGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamMeterGraphics : public TParamFilmStripGraphics<InactiveWidget::EStateValue>
{
public:
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                Core::TIConstValue<InactiveWidget::EStateValue>& state);
    ~CGUIImageParamMeterGraphics() override;

    void SetImagesCount(int count);
    void SetSize(const Core::C2DSize& size) override;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
