#pragma once
// CGUIImageParamMeterGraphics: a read-only parameter shown as one frame of a film strip, with
// two strips: 0 for an inactive (disabled) widget, 1 for an active one.
//
// Contract:
// - Update (at construction, on every position change of the viewer and every state change):
//   frame = trunc(position · (n − 1) + 0.5) in single precision, n the frames count taken as 1
//   when below 1; strip = the state value.
// - SetImagesCount(n): the catalog gets 2 · n entries (n taken as 1 when below 1; the strips
//   use entries 0 and 1), the viewer's positions count becomes n, n is stored as the frames
//   count of graphics and drawer; no redraw. (Entries are capped at 2 · the largest picture
//   edge: no strip can hold more frames.)
// - SetSize: the graphics' own size first, then the drawer's (the knob does the opposite).
//
// Ownership: viewer and state value are borrowed and must outlive the graphics.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/DataModel/GUIWidgets/InactiveWidgetState.h"
#include "Zephal/Graphics/MultiFilmStripDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                Core::TIConstValue<InactiveWidget::EStateValue>& state);
    ~CGUIImageParamMeterGraphics() override;

    void SetImagesCount(int count);
    int GetImagesCount() const { return m_FramesCount; }
    void SetImagesVertical(bool vertical) { m_Drawer.SetVertical(vertical); }
    void SetStateImage(int strip, const Graphics::ISharedImage* image, const Graphics::ISharedBitmap* mask);
    void SetStateImageWithAlpha(int strip, const Graphics::ISharedImage* image,
                                const Graphics::ISharedBitmap* mask, unsigned char alpha);
    void FitSizeToImages();
    void Update();
    Graphics::CMultiFilmStripDrawer& GetDrawer() { return m_Drawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;
    void SetSize(const Core::C2DSize& size) override;

private:
    Controls::IParamViewer* m_Viewer;                           // not owned
    Core::TIConstValue<InactiveWidget::EStateValue>* m_State; // not owned
    Graphics::CMultiFilmStripDrawer m_Drawer;
    int32_t m_FramesCount;
    Core::TCommand<CGUIImageParamMeterGraphics> m_UpdateCommand;
    Core::TConstArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&> m_RedrawForwarder;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
