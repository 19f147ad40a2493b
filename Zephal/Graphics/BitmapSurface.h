#pragma once
// CBitmapSurface: a draw surface over a bitmap context, the common base of the software
// surfaces (DIBSurface.h). Fills, images and text go through the drawing layer into the
// bitmap's memory as on any surface; the surface also exposes its bitmap and measures its
// origin from the top of the bitmap.
//
// Contract:
// - CBitmapSurface(context): adopts the caller's reference of the context; an embedded
//   CBitmapAdapter points at the same context without holding it.
// - GetBitmap (both forms): the embedded adapter.
// - GetOrigin: (truncate(tx + 0.5), h − truncate(ty + 0.5)) of the native transformation's
//   translation, h the bitmap height: on a top-down bitmap context, the sum of the
//   translations in effect.
// - ReleaseContext: the adapter is detached too, so it never points at a context the surface
//   gave away. Retarget re-targets the adapter with the surface.
//
// Ownership: the surface holds one reference of the context and no share of its memory: it
// must be deleted before the bitmap that owns the memory.
//
// Threads: the thread that draws into the bitmap.

#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/DrawSurface.h"

namespace Zephal
{
namespace Graphics
{

class CBitmapSurface : public CDrawSurface
{
public:
    explicit CBitmapSurface(Platform::Quartz::ContextRef context);
    ~CBitmapSurface() override;

    IBitmap* GetBitmap() override;
    const IBitmap* GetBitmap() const override;
    Core::C2DPoint GetOrigin() override;
    Platform::Quartz::ContextRef ReleaseContext() override;
    void Retarget(Platform::Quartz::ContextRef context) override;

private:
    CBitmapAdapter m_Adapter;
};

} // namespace Graphics
} // namespace Zephal
