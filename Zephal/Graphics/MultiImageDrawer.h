#pragma once
// CMultiImageDrawer: one picture out of an image catalog, chosen by index (one per widget
// state). The owner fills the catalog (GetCatalog) and sets the index.
//
// Contract:
// - Draw: the picture of the current slot at its own size from the drawer's origin, clipped to
//   the paint area; HitTest and IsTransparent are the catalog's for the slot (threshold 0.2).
// - SetImageIndex asks for a redraw only when the index changes; any int is accepted (a slot
//   outside the catalog draws nothing and hits nothing).
// - GetMaxImageSize: the largest width and, independently, the largest height over all slots;
//   FitSizeToImages sizes the drawer to it.
//
// Threads: the UI thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/ImageCatalog.h"

namespace Zephal
{
namespace Graphics
{

class CMultiImageDrawer : public C2DGraphicsBase
{
public:
    CMultiImageDrawer();

    CDynamicImageCatalog& GetCatalog() { return m_Catalog; }
    const CDynamicImageCatalog& GetCatalog() const { return m_Catalog; }
    void SetImageIndex(int index);
    int GetImageIndex() const { return m_ImageIndex; }
    Core::C2DSize GetMaxImageSize() const;
    void FitSizeToImages();

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

private:
    CDynamicImageCatalog m_Catalog;
    int m_ImageIndex;
};

// The largest width and the largest height over the catalog's slots.
Core::C2DSize GetMaxImageSize(const CImageCatalog& catalog);

} // namespace Graphics
} // namespace Zephal
