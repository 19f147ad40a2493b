#pragma once
// C3DColorSurface: a surface z = f(x, y) drawn as a mesh of quads in position space, each
// point at the height of its surface value and coloured by that height, from the low colour
// (height 0, black at first) to the high colour (height 1, white at first) through an HSV
// colour range, with the object's opacity as alpha.
//
// Sampling: per axis (x and y; the z config's count is not used), a config without positions
// count gives 128 samples (127 intervals), otherwise count samples; fewer than 2 on either axis
// draw nothing. The step is 1 / intervals, or 1 / (visible positions count - 1) when the visible
// count is above 1 (the zoom changes the step, not the number of samples). An axis never takes
// more than Limits::kMax3DSamplesPerAxis samples: a larger count keeps the span it would cover
// with fewer, wider steps. Every point is evaluated once per paint (one call of the surface
// per point) into a grid kept from paint to paint.
//
// Draw cost (GetDrawCost): the points of that grid (columns x rows, 0 when nothing is drawn).
// Held to a smaller allowance (C3DObjectBase), both axes take fewer samples alike, each over the
// same span in wider steps, and an allowance under 4 points draws nothing.
//
// Draw style (E3DDrawStyle, solid at first): points for 0 and filled quads for anything but 1
// (the polygon mode of the quads); the wireframe (1) draws each edge of the mesh once, as line
// strips along the columns and then along the rows (the polygon mode is set to outlines).
//
// Colours: the height held to [0, 1] (a NaN counts as 1) picks the colour; the vertex keeps
// the height itself, so heights outside [0, 1] are drawn where they fall.
//
// Changes of the surface run the child-changed handler (notify while visible); so do
// SetDrawStyle, SetLowColor and SetHighColor with a different value.
//
// Ownership: the object owns its surface viewer; the surface belongs to the caller and must
// outlive the object.
//
// Threads: the UI thread only.

#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/Vector3.h"
#include "Zephal/DataModel/Controls/SurfaceViewer.h"
#include "Zephal/DataModel/GUIWidgets/3DDrawStyle.h"
#include "Zephal/GUI/OpenGL/3DObjectBase.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/HSVColorRange.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
{
public:
    explicit C3DColorSurface(Controls::IConstSurfaceObject& surface);
    ~C3DColorSurface() override;

    E3DDrawStyle GetDrawStyle() const { return m_DrawStyle; }
    void SetDrawStyle(E3DDrawStyle style);
    const Graphics::CColor& GetLowColor() const { return m_LowColor; }
    void SetLowColor(const Graphics::CColor& color);
    const Graphics::CColor& GetHighColor() const { return m_HighColor; }
    void SetHighColor(const Graphics::CColor& color);

    Controls::CSurfaceViewer& GetViewer() { return m_Viewer; }
    int64_t GetDrawCost() const override;

protected:
    void DrawObject() override;
    // The height of the surface at (x, y) and the colour of that height.
    float Sample(float x, float y, VMath::Vector3<float>& color) const;

private:
    Controls::CSurfaceViewer m_Viewer;
    Graphics::CColor m_LowColor;
    Graphics::CColor m_HighColor;
    E3DDrawStyle m_DrawStyle;
    Graphics::CHSVColorRange m_ColorRange;
    // The last paint's grid (positions of its columns and rows, heights and colours column by
    // column), kept so that steady paints allocate nothing.
    Core::TDynamicVector<float, Core::CExpGrowthStrategy> m_Xs;
    Core::TDynamicVector<float, Core::CExpGrowthStrategy> m_Ys;
    Core::TDynamicVector<float, Core::CExpGrowthStrategy> m_Heights;
    Core::TDynamicVector<VMath::Vector3<float>, Core::CExpGrowthStrategy> m_Colors;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
