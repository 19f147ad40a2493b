#pragma once
// C3DXYZCurves: a 3D line made of two curves. Sample i of n runs both curves' x axes from their
// start to their end position in n - 1 equal single-precision steps (accumulated); its vertex
// is (first curve's y position, second curve's y position, mean of the two sample positions).
// Consecutive samples form n - 1 segments (GL_LINES, inner vertices sent twice), in the colour
// (black at first) with the object's opacity as alpha.
//
// Contract:
// - The samples count starts at 1024; fewer than 2 samples draw nothing. A count below 0 or
//   above Limits::kMax3DSamplesPerAxis is refused and the count kept (a skin cannot make one
//   paint evaluate the curves without bound).
// - SetSamplesCount and SetColor store a different value and then run the child-changed
//   handler (notify while visible); a change of either curve does the same.
// - HoldSamplesCount (the count a skin's model writes) holds the count to 0 ..
//   Limits::kMax3DSamplesPerAxis and then sets it.
// - Draw cost (GetDrawCost): samples x 2 (each sample evaluates both curves), 0 below 2
//   samples. Held to a smaller allowance (C3DObjectBase), the line takes allowance / 2 samples
//   over the same span (nothing below 2).
//
// Ownership: the object owns its two curve viewers; the curves belong to the caller and must
// outlive the object.
//
// Threads: the UI thread only (drawing runs in the viewer's paint with its context current).

#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/GUI/OpenGL/3DObjectBase.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
{
public:
    C3DXYZCurves(Controls::IConstCurveObject& firstCurve, Controls::IConstCurveObject& secondCurve);
    ~C3DXYZCurves() override;

    int GetSamplesCount() const { return m_SamplesCount; }
    void SetSamplesCount(int count);
    void HoldSamplesCount(int count);
    const Graphics::CColor& GetColor() const { return m_Color; }
    void SetColor(const Graphics::CColor& color);
    int64_t GetDrawCost() const override;

    Controls::CCurveViewer& GetFirstViewer() { return m_FirstViewer; }
    Controls::CCurveViewer& GetSecondViewer() { return m_SecondViewer; }

protected:
    void DrawObject() override;

private:
    Controls::CCurveViewer m_FirstViewer;
    Controls::CCurveViewer m_SecondViewer;
    Graphics::CColor m_Color;
    int m_SamplesCount;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
