#pragma once
// CPushableImageWidgetGraphics: a drawer with one picture per pushable state value (disabled,
// normal, focus, mouse over, pushed) that switches picture whenever the value changes.
//
// Contract:
// - The catalog has exactly 5 slots; slot i is the picture of state value i. SetStateImage and
//   SetStateImageWithAlpha ignore an index outside 0..4 and request no redraw.
// - The picture of the current state is drawn unscaled at the origin, clipped to the paint
//   area; HitTest and IsTransparent are the current slot's (an empty slot draws nothing, never
//   hits and counts as transparent).
// - A state change selects the slot; a redraw of the whole drawer follows only when the slot
//   changed. FitSizeToImages takes the largest width and height over the five slots.
//
// Ownership: the state value is borrowed (it belongs to the widget's state object, which
// outlives the graphics); the catalog owns clones of the pictures.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/Graphics/MultiImageDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    static const int kStatesCount = 5;

    explicit CPushableImageWidgetGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state);
    ~CPushableImageWidgetGraphics() override;

    void SetStateImage(int state, const Graphics::ISharedImage* image,
                       const Graphics::ISharedBitmap* mask);
    void SetStateImageWithAlpha(int state, const Graphics::ISharedImage* image,
                                const Graphics::ISharedBitmap* mask, unsigned char alpha);
    void FitSizeToImages();
    Graphics::CMultiImageDrawer& GetDrawer() { return m_Drawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

private:
    void OnStateChanged();

    Core::TIConstValue<PushableWidget::EStateValue>* m_State; // not owned
    Graphics::CMultiImageDrawer m_Drawer;
    Core::TCommand<CPushableImageWidgetGraphics> m_StateCommand;
    Core::TConstArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&>
        m_RedrawForwarder;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
