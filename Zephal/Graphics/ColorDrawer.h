#pragma once
// CColorDrawer: a 2D graphics object that fills its paint area (2DGraphicsBase.h) with one
// colour. Its hit-test answer is fixed at construction and given for every point, inside the
// area or not (the skin window's background answers true, widget backgrounds false). It is
// never transparent. SetColor redraws only when the colour changes.
//
// Threads: the UI thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace Graphics
{

class CColorDrawer : public C2DGraphicsBase
{
public:
    CColorDrawer(const CColor& color, bool hitTest);

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

    void SetColor(const CColor& color);
    const CColor& GetColor() const { return m_Color; }

private:
    CColor m_Color;
    bool m_HitTest;
};

} // namespace Graphics
} // namespace Zephal
