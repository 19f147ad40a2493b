#pragma once
// TParamFilmStripGraphics: what the film-strip graphics of a parameter share. The viewer's
// position picks the frame, a widget state value picks the strip, and the graphics redraw
// when the drawer asks. A derived class sizes the catalog to its strips, sets the frames count
// through SetFramesCount and decides in which order SetSize reaches graphics and drawer.
//
// - Update (at construction, on every position change of the viewer and every state change):
//   frame = FrameOf(position, frames count), strip = the state value.
// - Construction: the catalog gets the entries given, the frames count is 2 in graphics and
//   drawer (the viewer's positions count is left alone).
//
// Ownership: viewer and state value are borrowed and must outlive the graphics.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/Graphics/MultiFilmStripDrawer.h"

#include <cstdint>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

template <class State> class TParamFilmStripGraphics : public Graphics::C2DGraphicsBase
{
public:
    TParamFilmStripGraphics(const TParamFilmStripGraphics&) = delete;
    TParamFilmStripGraphics& operator=(const TParamFilmStripGraphics&) = delete;

    ~TParamFilmStripGraphics() override
    {
        m_Viewer->GetPositionChangedEvent().RemoveListener(&m_UpdateCommand);
        m_State->GetValueChangedEvent().RemoveListener(&m_UpdateCommand);
        m_Drawer.GetRedrawEvents().RemoveListener(&m_RedrawForwarder);
    }

    int GetImagesCount() const { return m_FramesCount; }
    void SetImagesVertical(bool vertical) { m_Drawer.SetVertical(vertical); }

    void SetStateImage(int strip, const Graphics::ISharedImage* image,
                       const Graphics::ISharedBitmap* mask)
    {
        m_Drawer.GetCatalog().SetImage(strip, image, mask);
    }

    void SetStateImageWithAlpha(int strip, const Graphics::ISharedImage* image,
                                const Graphics::ISharedBitmap* mask, unsigned char alpha)
    {
        m_Drawer.GetCatalog().SetAlphaImage(strip, image, mask, alpha);
    }

    // The drawer fits itself to one frame, then the graphics take its size.
    void FitSizeToImages()
    {
        m_Drawer.FitSizeToFrames();
        SetSize(m_Drawer.GetSize());
    }

    void Update()
    {
        m_Drawer.SetFrameIndex(FrameOf(m_Viewer->GetPosition(), m_FramesCount));
        m_Drawer.SetStripIndex(m_State->GetValue());
    }

    Graphics::CMultiFilmStripDrawer& GetDrawer() { return m_Drawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override
    {
        m_Drawer.Draw(surface, dirty);
    }

    bool HitTest(const Core::C2DPoint& point) const override { return m_Drawer.HitTest(point); }
    bool IsTransparent() const override { return m_Drawer.IsTransparent(); }

    // The frame of a position among count frames: trunc(position · (count − 1) + 0.5) in single
    // precision, a count below 1 counting as 1.
    static int FrameOf(float position, int count)
    {
        if (count < 1)
            count = 1;
        float frame = position * static_cast<float>(count - 1) + 0.5f;
        // The position is clamped to [0, 1] by the viewer; a NaN shows the first frame.
        if (!(frame >= 0.0f))
            return 0;
        if (frame >= static_cast<float>(count))
            return count - 1;
        return static_cast<int>(frame);
    }

protected:
    TParamFilmStripGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<State>& state,
                            int catalogEntries)
        : m_Viewer(&viewer), m_State(&state), m_FramesCount(2),
          m_UpdateCommand(this, &TParamFilmStripGraphics::Update),
          m_RedrawForwarder(&GetRedrawEvents(),
                            &Core::TIArgNotify<const Core::C2DRectangle&>::Notify)
    {
        m_Drawer.GetCatalog().SetCount(catalogEntries);
        m_Drawer.SetFrameCount(m_FramesCount);
        m_Viewer->GetPositionChangedEvent().AddListener(m_UpdateCommand);
        m_State->GetValueChangedEvent().AddListener(m_UpdateCommand);
        m_Drawer.GetRedrawEvents().AddListener(m_RedrawForwarder);
        Update();
    }

    // The viewer's positions count becomes count (so every edit snaps to one value per frame)
    // and count is stored as the frames count of graphics and drawer. Nothing is redrawn and
    // the frame is not recomputed until the next Update.
    void SetFramesCount(int count)
    {
        m_Viewer->SetPositionsCount(count);
        m_FramesCount = count;
        m_Drawer.SetFrameCount(count);
    }

    Controls::IParamViewer* m_Viewer;   // not owned
    Core::TIConstValue<State>* m_State; // not owned
    Graphics::CMultiFilmStripDrawer m_Drawer;
    int32_t m_FramesCount;
    Core::TCommand<TParamFilmStripGraphics> m_UpdateCommand;
    Core::TConstArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&>
        m_RedrawForwarder;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
