/*
 * Ties a draw surface to the bitmap behind its context: the base owns the context and the embedded
 * adapter only points at it, so each method that gives the context up or changes it moves the
 * adapter first.
 */
#include "Zephal/Graphics/BitmapSurface.h"

namespace Zephal
{
namespace Graphics
{

namespace Quartz = Platform::Quartz;

CBitmapSurface::CBitmapSurface(Quartz::ContextRef context)
    : CDrawSurface(nullptr), m_Adapter(context)
{
    SetContext(context);
}

CBitmapSurface::~CBitmapSurface()
{
    m_Adapter.Detach();
}

IBitmap* CBitmapSurface::GetBitmap()
{
    return &m_Adapter;
}

const IBitmap* CBitmapSurface::GetBitmap() const
{
    return &m_Adapter;
}

Core::C2DPoint CBitmapSurface::GetOrigin()
{
    Quartz::AffineTransform t = Quartz::ContextGetCTM(GetContext());
    int height = m_Adapter.GetSize().height;
    // With a height of 100 and a ty of 80, the origin's y is 100 - 80 = 20.
    return Core::C2DPoint(TruncateToInt(t.tx + 0.5),
                          TruncateToInt(double(height) - double(TruncateToInt(t.ty + 0.5))));
}

Quartz::ContextRef CBitmapSurface::ReleaseContext()
{
    m_Adapter.Detach();
    return CDrawSurface::ReleaseContext();
}

void CBitmapSurface::Retarget(Quartz::ContextRef context)
{
    m_Adapter.SetContext(context);
    CDrawSurface::Retarget(context);
}

} // namespace Graphics
} // namespace Zephal
