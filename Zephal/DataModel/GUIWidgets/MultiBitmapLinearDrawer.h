#pragma once
// CMultiBitmapLinearDrawer: the track of linear meters and sliders. A bar whose filled length
// follows a normalised position, drawn as a cut between two full-size pictures of the whole
// track: image A (unselected catalog, the empty track) and image B (selected catalog, the
// filled track), one pair per image index (the widget state mapped by the owner).
//
// Contract:
// - Travel L = width (horizontal) or height (vertical) − margin before − margin after; the
//   filled length is b = trunc(L · p + 0.5) (product in single precision). The fill image s is
//   B and the background u is A; reverse swaps them.
// - Horizontal, left to right: margin before [0, mb) from s when p ≠ 0 else u; fill [mb,
//   mb + b) from s; rest [mb + b, mb + L) from u; margin after [W − ma, W) from s when p = 1
//   else u. Vertical, top to bottom: margin after, rest, fill, margin before (the bar grows
//   upwards). Each piece shows the part of its picture that lies under it; pieces of zero or
//   negative size are passed on as they are (the surface draws nothing for them). The dirty
//   region is not used.
// - HitTest: split t = trunc(n · p + 0.5), n the width (height) of picture A: horizontal, B
//   left of t and A from t; vertical, A above t and B from t. Margins and reverse do not enter.
// - IsTransparent: either picture of the index is transparent (a missing one counts so).
// - Setters store and request a whole redraw only on a change. FitSizeToImages takes the
//   largest width and height over both catalogs.
//
// Ownership: the drawer owns its catalogs; the owner sizes them (SetCount) and fills them.
//
// Threads: UI thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/ImageCatalog.h"

#include <cstdint>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
{
public:
    CMultiBitmapLinearDrawer();

    Graphics::CDynamicImageCatalog& GetUnselectedImages() { return m_Unselected; }
    Graphics::CDynamicImageCatalog& GetSelectedImages() { return m_Selected; }
    const Graphics::CDynamicImageCatalog& GetUnselectedImages() const { return m_Unselected; }
    const Graphics::CDynamicImageCatalog& GetSelectedImages() const { return m_Selected; }

    void SetPosition(float position);
    float GetPosition() const { return m_Position; }
    void SetImageIndex(int index);
    int GetImageIndex() const { return m_ImageIndex; }
    void SetReverse(bool reverse);
    bool IsReverse() const { return m_Reverse; }
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const { return m_Horizontal; }
    void SetMarginBefore(int pixels);
    int GetMarginBefore() const { return m_MarginBefore; }
    void SetMarginAfter(int pixels);
    int GetMarginAfter() const { return m_MarginAfter; }
    void FitSizeToImages();

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

    // The filled length of a travel at a position.
    static int FilledLength(int travel, float position);

private:
    Graphics::CDynamicImageCatalog m_Unselected;
    Graphics::CDynamicImageCatalog m_Selected;
    float m_Position;
    int32_t m_ImageIndex;
    bool m_Reverse;
    bool m_Horizontal;
    int32_t m_MarginBefore;
    int32_t m_MarginAfter;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
