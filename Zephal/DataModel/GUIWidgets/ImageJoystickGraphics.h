#pragma once
// CImageJoystickGraphics: draws a thumb picture that travels over the drawer to show two
// positions, X horizontally (0 left) and Y vertically (0 bottom). The thumb's centre travels
// from hMargin to W - hMargin and from H - vMargin up to vMargin; the picture follows the
// widget's state value (disabled, normal, focus, hover, pushed), and the normal picture gives
// the thumb's size.
//
// Contract:
// - Thumb top-left: ((int)(px·(W − 2·hMargin) + 0.5) + hMargin − cx,
//   (int)((1 − py)·(H − 2·vMargin) + 0.5) + vMargin − cy), single precision, (cx, cy) the
//   integer halves of the normal picture's size.
// - A position change or a size change redraws the old thumb rectangle, then the new one; a
//   state change or a margin change redraws everything (a margin change fires the
//   margins-changed event first).
// - HitTest: only the opaque parts of the current picture (alpha mask 0.2) hit; a point beside
//   the thumb falls through.
// - Always transparent. A state without a picture draws nothing. Setter indices outside 0..4
//   are ignored.
//
// Ownership: the state value and the two controls are borrowed from the owning widget.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/ImageCatalog.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CImageJoystickGraphics : public Graphics::C2DGraphicsBase
{
public:
    static const int kStatesCount = 5;

    CImageJoystickGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state,
                           Controls::IParamControl& xViewer, Controls::IParamControl& yViewer);
    ~CImageJoystickGraphics() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override { return true; }

    void SetHMargin(int margin);
    void SetVMargin(int margin);
    int GetHMargin() const { return m_HMargin; }
    int GetVMargin() const { return m_VMargin; }
    void SetStateImage(int state, const Graphics::ISharedImage* image,
                       const Graphics::ISharedBitmap* mask);
    void SetStateImageWithAlpha(int state, const Graphics::ISharedImage* image,
                                const Graphics::ISharedBitmap* mask, unsigned char alpha);

    Core::C2DPoint GetThumbPosition() const { return m_ThumbPosition; }
    Core::IEventProvider& GetMarginsChangedEvent() { return m_MarginsChangedEvent; }

private:
    Core::C2DPoint ComputeThumbPosition() const;
    Core::C2DRectangle ThumbRect(const Core::C2DPoint& position) const;
    void OnThumbMoved();
    void OnStateChanged();

    Core::C2DPoint m_ThumbPosition;
    Graphics::CDynamicImageCatalog m_ThumbImages;
    Core::TIConstValue<PushableWidget::EStateValue>* m_StateSource;
    Controls::IParamControl* m_XViewer;
    Controls::IParamControl* m_YViewer;
    int m_HMargin;
    int m_VMargin;
    Core::TCommand<CImageJoystickGraphics> m_ThumbMovedCommand;
    Core::TCommand<CImageJoystickGraphics> m_StateChangedCommand;
    Core::CEventProvider m_MarginsChangedEvent;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
