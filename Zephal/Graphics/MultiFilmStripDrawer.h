#pragma once
// CMultiFilmStripDrawer: one frame of one film strip. The strip is chosen by index (one per
// widget state), the frame by a second index (the value position). The owner fills the
// catalog and writes the frame count and orientation directly, then calls FitSizeToFrames.
//
// Frame geometry: for a strip of (w, h), frame f of n sits at (0, h·f / n) when vertical and
// at (w·f / n, 0) otherwise (integer division toward zero, computed in 64 bits); its size is
// the drawer's. A frame count below 1 acts as 1.
//
// Contract:
// - Draw: the paint area moved by the frame offset, from the current strip, at the paint
//   area's origin. HitTest: the catalog's hit test of the strip at the point moved by the
//   offset (threshold 0.2). A frame beyond the strip draws nothing and hits nothing.
// - SetStripIndex asks for a redraw only when the new strip shows another native image than
//   the current one; SetFrameIndex only when the frame changes.
// - FitSizeToFrames: the largest width and height over all strips, the height (vertical) or
//   the width divided by the frame count.
//
// Threads: the UI thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/ImageCatalog.h"

#include <cstdint>

namespace Zephal
{
namespace Graphics
{

class CMultiFilmStripDrawer : public C2DGraphicsBase
{
public:
    CMultiFilmStripDrawer();

    CDynamicImageCatalog& GetCatalog() { return m_Catalog; }
    const CDynamicImageCatalog& GetCatalog() const { return m_Catalog; }
    void SetStripIndex(int index);
    int GetStripIndex() const { return m_StripIndex; }
    void SetFrameIndex(int index);
    int GetFrameIndex() const { return m_FrameIndex; }
    void FitSizeToFrames();
    // The offset of the current frame inside the current strip.
    void GetFrameOffset(int64_t& x, int64_t& y) const;

    void Draw(IDrawSurface& surface, const ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

    // Written directly by the owner: no redraw (the owner fits and redraws itself).
    void SetFrameCount(int count) { m_FrameCount = count; }
    int GetFrameCount() const { return m_FrameCount; }
    void SetVertical(bool vertical) { m_Vertical = vertical; }
    bool IsVertical() const { return m_Vertical; }

private:
    int GetEffectiveFrameCount() const { return m_FrameCount < 1 ? 1 : m_FrameCount; }

    int m_FrameCount;
    bool m_Vertical;

    CDynamicImageCatalog m_Catalog;
    int m_StripIndex;
    int m_FrameIndex;
};

} // namespace Graphics
} // namespace Zephal
