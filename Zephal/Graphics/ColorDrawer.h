#pragma once
// CColorDrawer: a 2D graphics object that fills its paint area (2DGraphicsBase.h) with one
// colour. Its hit-test answer is fixed at construction and given for every point, inside the
// area or not (the skin window's background answers true, widget backgrounds false). It is
// never transparent. SetColor redraws only when the colour changes.
//
// Threads: the UI thread only.

#include "Zephal/Graphics/OneColorGraphics.h"

namespace Zephal
{
namespace Graphics
{

class CColorDrawer : public COneColorGraphics
{
public:
    CColorDrawer(const CColor& color, bool hitTest);

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

private:
    bool m_HitTest;
};

} // namespace Graphics
} // namespace Zephal
