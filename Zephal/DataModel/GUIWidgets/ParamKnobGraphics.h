#pragma once
// CParamKnobGraphics: a parameter shown as one frame of a film strip, one strip per pushable
// state value (0 disabled, 1 normal, 2 focus, 3 mouse over, 4 pushed). Draws the knob and the
// parameter button.
//
// Contract:
// - Update (at construction, on every position change of the viewer and every state change):
//   frame = trunc(position · (n − 1) + 0.5) in single precision, n the frames count; strip =
//   the state value. A frames count below 1 is taken as 1 here, so the frame is never
//   negative.
// - SetImagesCount(n): the catalog keeps its 5 strips; the viewer's positions count becomes n
//   (so every edit snaps to one value per frame) and n is stored as the frames count of the
//   graphics and of the drawer. Nothing is redrawn and the frame is not recomputed until the
//   next Update.
// - FitSizeToImages: the drawer fits itself to one frame, then the graphics take its size.
// - SetSize: the drawer's size first (with its size event), then the graphics' own.
// - Construction: 5 empty strips, frames count 2 in graphics and drawer (the positions count
//   of the viewer is left alone; the knob sets it through SetImagesCount).
//
// Ownership: viewer and state value are borrowed and must outlive the graphics.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Zephal/Graphics/MultiFilmStripDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CParamKnobGraphics : public Graphics::C2DGraphicsBase
{
public:
    static const int kStripsCount = 5;

    CParamKnobGraphics(Controls::IParamViewer& viewer,
                       Core::TIConstValue<PushableWidget::EStateValue>& state);
    ~CParamKnobGraphics() override;

    void SetImagesCount(int count);
    int GetImagesCount() const { return m_FramesCount; }
    void SetImagesVertical(bool vertical) { m_Drawer.SetVertical(vertical); }
    void SetStateImage(int state, const Graphics::ISharedImage* image, const Graphics::ISharedBitmap* mask);
    void SetStateImageWithAlpha(int state, const Graphics::ISharedImage* image,
                                const Graphics::ISharedBitmap* mask, unsigned char alpha);
    void FitSizeToImages();
    void Update();
    Graphics::CMultiFilmStripDrawer& GetDrawer() { return m_Drawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;
    void SetSize(const Core::C2DSize& size) override;

    // The frame of a position among count frames (a count below 1 counts as 1).
    static int FrameOf(float position, int count);

private:
    Controls::IParamViewer* m_Viewer;                          // not owned
    Core::TIConstValue<PushableWidget::EStateValue>* m_State; // not owned
    Graphics::CMultiFilmStripDrawer m_Drawer;
    Core::TCommand<CParamKnobGraphics> m_UpdateCommand;
    Core::TConstArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&> m_RedrawForwarder;
    int32_t m_FramesCount;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
