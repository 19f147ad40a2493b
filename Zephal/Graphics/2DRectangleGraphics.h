#pragma once
// C2DRectangleGraphics: a 2D graphics object that draws the outline of its whole area
// (0, 0, width, height) in one colour (white at construction), ignoring the dirty region. A
// 0 x 0 object makes no surface call; otherwise Draw calls SetTransparentText(true),
// SetColor, SetPenStyle (always 0) and DrawRectangle, in that order. It never takes hits and is
// transparent. SetColor redraws only when the colour changes.
//
// Threads: the UI thread only.

#include "Zephal/Graphics/OneColorGraphics.h"

namespace Zephal
{
namespace Graphics
{

class C2DRectangleGraphics : public COneColorGraphics
{
public:
    C2DRectangleGraphics();

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

private:
    int m_PenStyle;
};

} // namespace Graphics
} // namespace Zephal
