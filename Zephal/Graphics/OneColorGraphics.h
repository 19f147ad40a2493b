#pragma once
// COneColorGraphics: the base of the 2D graphics objects that draw in one colour (the colour
// drawer, the rectangle outline). SetColor redraws only when the colour changes.
//
// Threads: the UI thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace Graphics
{

class COneColorGraphics : public C2DGraphicsBase
{
public:
    void SetColor(const CColor& color)
    {
        if (color == m_Color)
            return;
        m_Color = color;
        RequestRedraw();
    }
    const CColor& GetColor() const { return m_Color; }

protected:
    explicit COneColorGraphics(const CColor& color) : m_Color(color) {}

private:
    CColor m_Color;
};

} // namespace Graphics
} // namespace Zephal
