/*
 * Turns two control positions into the top-left pixel of a thumb picture, and paints and hit-tests
 * the picture there. Draw and HitTest work the place out afresh, while m_ThumbPosition remembers
 * the last one recorded, so that a move can also redraw the spot the thumb leaves. Position and
 * size changes share one handler that redraws two rectangles; a state change redraws everything.
 * Setters that alter the geometry refresh the remembered place themselves.
 */
#include "Zephal/DataModel/GUIWidgets/ImageJoystickGraphics.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
// A coordinate held to +/- 2^30 (NaN to 0).
int HoldCoordinate(double v)
{
    const double most = double(1 << 30);
    // NaN is the only value unequal to itself. It would fail both comparisons below and reach the
    // cast, which is undefined for NaN and for values outside int.
    if (!(v == v))
        return 0;
    return static_cast<int>(v < -most ? -most : (v > most ? most : v));
}
} // namespace

CImageJoystickGraphics::CImageJoystickGraphics(
    Core::TIConstValue<PushableWidget::EStateValue>& state, Controls::IParamControl& xViewer,
    Controls::IParamControl& yViewer)
    : m_ThumbImages(kStatesCount), m_StateSource(&state), m_XViewer(&xViewer), m_YViewer(&yViewer),
      m_HMargin(0), m_VMargin(0), m_ThumbMovedCommand(this, &CImageJoystickGraphics::OnThumbMoved),
      m_StateChangedCommand(this, &CImageJoystickGraphics::OnStateChanged)
{
    // Computed before any listener is attached, so the first move already has an old rectangle to
    // redraw.
    m_ThumbPosition = ComputeThumbPosition();
    m_XViewer->GetPositionChangedEvent().AddListener(m_ThumbMovedCommand);
    m_YViewer->GetPositionChangedEvent().AddListener(m_ThumbMovedCommand);
    GetSizeEvents().AddListener(m_ThumbMovedCommand);
    m_StateSource->GetValueChangedEvent().AddListener(m_StateChangedCommand);
}

// The commands call into this object, so they are detached before it goes; the state value and
// both controls must therefore still be alive here.
CImageJoystickGraphics::~CImageJoystickGraphics()
{
    m_XViewer->GetPositionChangedEvent().RemoveListener(&m_ThumbMovedCommand);
    m_YViewer->GetPositionChangedEvent().RemoveListener(&m_ThumbMovedCommand);
    GetSizeEvents().RemoveListener(&m_ThumbMovedCommand);
    m_StateSource->GetValueChangedEvent().RemoveListener(&m_StateChangedCommand);
}

Core::C2DPoint CImageJoystickGraphics::ComputeThumbPosition() const
{
    Core::C2DSize size = GetSize();
    // The normal picture's size is used in every state, so a state change alone never moves the
    // thumb.
    Core::C2DSize thumb = m_ThumbImages.GetImageSize(PushableWidget::eNormal);
    const int cx = thumb.width / 2;
    const int cy = thumb.height / 2;
    const float px = m_XViewer->GetPosition();
    const float py = m_YViewer->GetPosition();
    // Margins come from skins: the travel and the position are worked out in 64 bits and
    // double, then held to a range whose sums with a thumb size still fit an int.
    const float travelX = static_cast<float>(int64_t(size.width) - 2 * int64_t(m_HMargin));
    const float travelY = static_cast<float>(int64_t(size.height) - 2 * int64_t(m_VMargin));
    // Width 200, margin 20, thumb 31 wide, px 0.25: the travel is 160, 40.5 truncates to 40, and
    // 40 + 20 - 15 gives 45. Margins above half the width make the travel negative, and the thumb
    // then runs right to left.
    const double left = std::trunc(double(px * travelX + 0.5f)) + double(m_HMargin) - cx;
    // Y is flipped because pixel rows grow downward. With height 100, margin 10 and a thumb 20
    // high, py = 1 gives top 0 and py = 0 gives top 80.
    const double top = std::trunc(double((1.0f - py) * travelY + 0.5f)) + double(m_VMargin) - cy;
    return Core::C2DPoint(HoldCoordinate(left), HoldCoordinate(top));
}

Core::C2DRectangle CImageJoystickGraphics::ThumbRect(const Core::C2DPoint& position) const
{
    return Core::C2DRectangle(position, m_ThumbImages.GetImageSize(PushableWidget::eNormal));
}

void CImageJoystickGraphics::OnThumbMoved()
{
    Core::C2DPoint position = ComputeThumbPosition();
    // The remembered position is still the old one here; overwriting it before this call would
    // leave the old thumb image on screen.
    GetRedrawEvents().Notify(ThumbRect(m_ThumbPosition));
    GetRedrawEvents().Notify(ThumbRect(position));
    m_ThumbPosition = position;
}

void CImageJoystickGraphics::OnStateChanged()
{
    RequestRedraw();
}

void CImageJoystickGraphics::SetHMargin(int margin)
{
    if (margin == m_HMargin)
        return;
    m_HMargin = margin;
    // Listeners run before the position is refreshed: they read the new margin, but
    // GetThumbPosition still returns the old place.
    m_MarginsChangedEvent.Notify();
    m_ThumbPosition = ComputeThumbPosition();
    RequestRedraw();
}

void CImageJoystickGraphics::SetVMargin(int margin)
{
    if (margin == m_VMargin)
        return;
    m_VMargin = margin;
    m_MarginsChangedEvent.Notify();
    m_ThumbPosition = ComputeThumbPosition();
    RequestRedraw();
}

void CImageJoystickGraphics::SetStateImage(int state, const Graphics::ISharedImage* image,
                                           const Graphics::ISharedBitmap* mask)
{
    if (state < 0 || state >= kStatesCount)
        return;
    m_ThumbImages.SetImage(state, image, mask);
    // A new normal picture shifts the corner even when nothing moved: going from 30 to 50 pixels
    // wide moves it 10 to the left, as half the width is subtracted.
    m_ThumbPosition = ComputeThumbPosition();
    RequestRedraw();
}

void CImageJoystickGraphics::SetStateImageWithAlpha(int state, const Graphics::ISharedImage* image,
                                                    const Graphics::ISharedBitmap* mask,
                                                    unsigned char alpha)
{
    if (state < 0 || state >= kStatesCount)
        return;
    m_ThumbImages.SetAlphaImage(state, image, mask, alpha);
    m_ThumbPosition = ComputeThumbPosition();
    RequestRedraw();
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface& surface,
                                  const Graphics::ISimple2DRegion* dirty)
{
    Core::C2DPoint position = ComputeThumbPosition();
    Core::C2DRectangle thumb = ThumbRect(position);
    Core::C2DRectangle part = thumb;
    if (dirty != nullptr)
    {
        // Only the bounding box of the dirty part of the thumb is drawn; no overlap means nothing
        // to do.
        part = dirty->GetIntersectionBounds(thumb);
        if (part.IsEmpty())
            return;
    }
    // The source rectangle is relative to the picture: with the thumb at x = 45 and the dirty part
    // starting at x = 50, copying starts at picture column 5.
    Core::C2DRectangle source(part.x - position.x, part.y - position.y, part.width, part.height);
    m_ThumbImages.DrawImage(m_StateSource->GetValue(), surface, source, part.GetPosition());
}

bool CImageJoystickGraphics::HitTest(const Core::C2DPoint& point) const
{
    // Tests the picture of the current state, at the same freshly computed place Draw uses, so
    // hits follow what is painted.
    return m_ThumbImages.HitTest(m_StateSource->GetValue(), point, 0.2f, ComputeThumbPosition());
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
