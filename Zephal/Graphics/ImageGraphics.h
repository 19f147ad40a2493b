#pragma once
// CImageGraphics: the drawer that shows one picture normally (mode 0, at its own size from
// the drawer's origin), tiled (mode 1, tiles aligned to the drawer's origin) or stretched to
// the drawer (mode 2, through a cached 32-bit bitmap).
//
// Contract:
// - SetImage / SetAlphaImage put clones of image and mask into the one slot and mark the
//   stretch cache for redrawing; neither resizes nor asks for a redraw (FitSizeToImage sizes
//   the drawer to the picture).
// - SetMode asks for a redraw only when the mode changes.
// - Repeat mode: a paint area starting left of or above the drawer still starts its tiles at
//   the right place inside the picture (offsets taken modulo the picture size, non-negative).
//   Hit tests take the point modulo the picture with the sign of the point, so points left of
//   or above the drawer answer false. A picture narrower or lower than kMinTileEdge pixels is
//   first repeated into a cached tile of at least kMinTileEdge pixels each way (drawn with its
//   mask and opacity over transparent pixels, redone when the picture changes), which is then
//   repeated: a draw costs one bitmap per cached tile, not one image per picture.
// - Stretch mode redraws its cache at every draw and hit test once an image was set or the
//   size changed (the cache flag is never cleared, as callers have always seen it), and every
//   point hits. The alpha element's opacity is not applied in this mode.
// - Without an image nothing is drawn, nothing hits (except in stretch mode) and the drawer
//   counts as transparent.
//
// Threads: the UI thread only.

#include "Zephal/Core/Limits.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/ImageCatalog.h"

namespace Zephal
{
namespace Graphics
{

class CImageGraphics : public C2DGraphicsBase
{
public:
    enum
    {
        kModeNormal = 0,
        kModeRepeat = 1,
        kModeStretch = 2,
    };

    CImageGraphics();

    void SetImage(const ISharedImage* image, const ISharedBitmap* mask);
    void SetAlphaImage(const ISharedImage* image, const ISharedBitmap* mask, unsigned char opacity);
    Core::C2DSize GetImageSize() const;
    void FitSizeToImage();
    void SetMode(int mode);
    int GetMode() const { return m_Mode; }

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

    const CImageCatalog& GetCatalog() const { return m_Catalog; }
    const CDIBBitmap& GetStretchCache() const { return m_StretchCache; }
    const CDIBBitmap& GetTileCache() const { return m_TileCache; }
    // Images or tiles drawn by repeat mode since construction (for tests and diagnostics).
    long long GetTileDraws() const { return m_TileDraws; }

    static constexpr int kMinTileEdge = Core::Limits::kMinRepeatTileEdge;

private:
    void UpdateStretchCache() const;
    void DrawRepeated(IDrawSurface& surface, const Core::C2DRectangle& area);
    bool UpdateTileCache(const Core::C2DSize& picture);

    CImageCatalog m_Catalog;
    int m_Mode;
    mutable CDIBBitmap m_StretchCache;
    mutable bool m_CacheFlag;
    CDIBBitmap m_TileCache;
    bool m_TileValid;
    long long m_TileDraws;
};

} // namespace Graphics
} // namespace Zephal
