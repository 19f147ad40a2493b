#pragma once
// C2DEmptyGraphics: a drawer that draws nothing. It lets a window-less widget take the mouse
// over its whole rectangle while whatever lies beneath shows through (invisible buttons and
// pads laid over a skin's artwork).
//
// Contract:
// - Draw makes no surface call.
// - HitTest is false when the drawer was built not hittable; otherwise true exactly when
//   0 <= x < width and 0 <= y < height (so an empty drawer of size 0 never hits).
// - IsTransparent answers the flag given to the constructor.
// - The size starts at (0, 0) and follows whoever sets it (normally the widget's size).
//
// Threads: the UI thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"

namespace Zephal
{
namespace Graphics
{

class C2DEmptyGraphics : public C2DGraphicsBase
{
public:
    C2DEmptyGraphics(const Core::C2DSize& size, bool transparent, bool hittable);

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override { return m_Transparent; }

private:
    bool m_Transparent;
    bool m_Hittable;
};

} // namespace Graphics
} // namespace Zephal
