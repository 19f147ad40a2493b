#pragma once
// C3DGrid: three reference grid planes through the point of the default values of three
// parameters (the planes z = default z, y = default y and x = default x), in the grey
// (225, 225, 225) at first, with the object's opacity as alpha.
//
// Lines: per axis, count = the config's positions count (11 when it has none); any count of 1
// or less draws nothing. The step is 1 / (visible positions count - 1) when the visible count is
// above 1, else 1 / (count - 1), in double precision. From the default position the walk goes up
// while t < end + step / 4, then down from default - step while t > start - step / 4 (the
// quarter step keeps the last line that rounding puts just beyond an end); each position t
// draws the line at t in each of the two planes that hold that axis. So a line always passes
// through each default, and with 11 positions and the default mid-range 5 lines lie on each side.
//
// Bounds: a step that is not finite or not above 0 draws nothing (a zoom giving step 0 would
// walk forever). A default outside the span starts its walk at the first position inside it
// (the lines between would lie outside the grid). Each axis draws at most
// Limits::kMax3DGridLines lines (half as many positions, one budget for both walks): a finer
// grid widens its step to a whole multiple of itself, so the lines still pass through the
// default and cover the whole span.
//
// Draw cost (GetDrawCost): the positions a walk over the whole span takes at each axis's step
// (ceil(1 / step) + 2, at most the bound above), two lines each, whatever the parameters'
// ranges and defaults (so it is known before the grid is bound), each line at
// Limits::k3DSamplesPerGridLine samples (a line crosses the view, where a surface point is a
// short stroke; 0 when nothing is drawn). With a budget (C3DObjectBase) each walk takes at
// most the positions it paid for (a zoomed span widens its step), all held alike to a smaller
// allowance; a walk left fewer than 3 positions draws nothing.
//
// Changes of any config run the child-changed handler (notify while visible); so does SetColor
// with a different colour.
//
// Ownership: the object owns its three configs; the parameter records belong to the caller and
// must outlive the object.
//
// Threads: the UI thread only.

#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/GUI/OpenGL/3DObjectBase.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class C3DGrid : public GUI::OpenGL::C3DObjectBase
{
public:
    C3DGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo,
            const Objects::IConstParamInfo& zInfo);
    ~C3DGrid() override;

    Controls::CParamViewerConfig& GetXConfig() { return m_XConfig; }
    Controls::CParamViewerConfig& GetYConfig() { return m_YConfig; }
    Controls::CParamViewerConfig& GetZConfig() { return m_ZConfig; }
    const Graphics::CColor& GetColor() const { return m_Color; }
    void SetColor(const Graphics::CColor& color);
    int64_t GetDrawCost() const override;

protected:
    void DrawObject() override;

private:
    Controls::CParamViewerConfig m_XConfig;
    Controls::CParamViewerConfig m_YConfig;
    Controls::CParamViewerConfig m_ZConfig;
    Graphics::CColor m_Color;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
