#pragma once
// TGUISkinParamLinearMeterGraphics<TImageState, N, TSourceState>: the drawer of linear meters
// and sliders. A track (CMultiBitmapLinearDrawer) shows the position as a bar; a thumb
// (CMultiImageDrawer) rides on the end of the bar so that a chosen point of the thumb (the
// thumb anchor) follows the position along the travel, lined up with a chosen point of the
// track (the track anchor). The graphics' size is computed so that the thumb never leaves it.
//
// Notation: T track size, Th thumb drawer size, M largest thumb picture, mb / ma the track's
// margins, p its position, c the thumb anchor and a the track anchor with their defaults
// resolved (−1 in a coordinate means (size − 1) / 2, integer division toward zero; M for the
// thumb, T for the track).
//
// Contract:
// - GetTrackOrigin: horizontal (max(c.x − mb, 0), max(c.y, a.y) − a.y); vertical
//   (max(c.x, a.x) − a.x, max(c.y − ma, 0)).
// - GetThumbOrigin (o the track origin): horizontal x = o.x + mb − c.x + r with
//   r = (int)((double)((T.w − ma − mb − 1) · p in single precision) + 0.5), y = max(a.y, c.y)
//   − c.y; vertical x = max(a.x, c.x) − c.x, y = o.y + ma − c.y + r with r from T.h and 1 − p.
// - ComputeSize: horizontal height = max(T.h − a.y, M.h − c.y) + max(c.y, a.y), width = T.w
//   when M.w is 0, else T.w − min(mb − c.x, 0) − min(ma + c.x − M.w + 1, 0); vertical alike.
// - SetSize(s): the graphics take s (negatives as 0, size event on a change), then the track
//   length is derived from it as the inverse of ComputeSize (using Th), the other edge kept.
// - Draw: the track at its origin with the dirty region moved along, then the thumb at its
//   origin, unclipped by the region. HitTest: the track at point − track origin, else the
//   thumb at point − thumb origin. IsTransparent: the track is, or it does not cover
//   ComputeSize.
// - UpdatePosition: the track takes the viewer's position and reverse flag, then the whole
//   graphics is redrawn. UpdateState: k = GetImageIndex(state) to track and thumb, then a whole
//   redraw. The owner calls both once after construction (GetImageIndex is the derived
//   class's); later they follow the viewer's position and reverse events and the state's
//   changed event.
// - The anchors are public: the skin builder writes them.
//
// Ownership: viewer and state value are borrowed and must outlive the graphics; track and thumb
// are members.
//
// Threads: UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/IntConversion.h"
#include "Zephal/Core/Value.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/DataModel/GUIWidgets/MultiBitmapLinearDrawer.h"
#include "Zephal/Graphics/MultiImageDrawer.h"
#include "Zephal/Graphics/Simple2DRegion.h"

#include <climits>
#include <cstdint>
#include <memory>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace LinearMeter
{
// Geometry in 64 bits, held to +/- 2^30: anchors, margins and sizes come from skins, and an
// origin is negated to translate back or subtracted from a point, which must stay in the int
// range too.
inline int Hold(int64_t v)
{
    const int64_t most = int64_t(1) << 30;
    return v < -most ? static_cast<int>(-most)
                     : (v > most ? static_cast<int>(most) : static_cast<int>(v));
}
inline int64_t Max(int64_t a, int64_t b)
{
    return a > b ? a : b;
}
inline int64_t Min(int64_t a, int64_t b)
{
    return a < b ? a : b;
}
} // namespace LinearMeter

template <class TImageState, int N, class TSourceState>
class TGUISkinParamLinearMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    TGUISkinParamLinearMeterGraphics(Controls::IParamViewer& viewer,
                                     Core::TIConstValue<TSourceState>& state)
        : m_TrackAnchor(-1, -1), m_ThumbAnchor(-1, -1), m_Viewer(&viewer), m_State(&state),
          m_PositionCommand(this, &TGUISkinParamLinearMeterGraphics::UpdatePosition),
          m_StateCommand(this, &TGUISkinParamLinearMeterGraphics::UpdateState)
    {
        m_Track.GetUnselectedImages().SetCount(N);
        m_Track.GetSelectedImages().SetCount(N);
        m_Thumb.GetCatalog().SetCount(N);
        m_Viewer->GetPositionChangedEvent().AddListener(m_PositionCommand);
        m_Viewer->GetReverseChangedEvent().AddListener(m_PositionCommand);
        m_State->GetValueChangedEvent().AddListener(m_StateCommand);
    }
    ~TGUISkinParamLinearMeterGraphics() override
    {
        m_Viewer->GetPositionChangedEvent().RemoveListener(&m_PositionCommand);
        m_Viewer->GetReverseChangedEvent().RemoveListener(&m_PositionCommand);
        m_State->GetValueChangedEvent().RemoveListener(&m_StateCommand);
    }

    CMultiBitmapLinearDrawer& GetTrack() { return m_Track; }
    const CMultiBitmapLinearDrawer& GetTrack() const { return m_Track; }
    Graphics::CMultiImageDrawer& GetThumb() { return m_Thumb; }
    const Graphics::CMultiImageDrawer& GetThumb() const { return m_Thumb; }

    void UpdatePosition()
    {
        m_Track.SetPosition(m_Viewer->GetPosition());
        m_Track.SetReverse(m_Viewer->IsReverse());
        RequestRedraw();
    }
    void UpdateState()
    {
        int k = static_cast<int>(GetImageIndex(m_State->GetValue()));
        m_Track.SetImageIndex(k);
        m_Thumb.SetImageIndex(k);
        RequestRedraw();
    }

    Core::C2DPoint GetThumbAnchor() const
    {
        Core::C2DSize m = m_Thumb.GetMaxImageSize();
        return Core::C2DPoint(m_ThumbAnchor.x == -1 ? (m.width - 1) / 2 : m_ThumbAnchor.x,
                              m_ThumbAnchor.y == -1 ? (m.height - 1) / 2 : m_ThumbAnchor.y);
    }
    Core::C2DPoint GetTrackAnchor() const
    {
        Core::C2DSize t = m_Track.GetSize();
        return Core::C2DPoint(m_TrackAnchor.x == -1 ? (t.width - 1) / 2 : m_TrackAnchor.x,
                              m_TrackAnchor.y == -1 ? (t.height - 1) / 2 : m_TrackAnchor.y);
    }

    Core::C2DPoint GetTrackOrigin() const
    {
        using namespace LinearMeter;
        Core::C2DPoint c = GetThumbAnchor();
        Core::C2DPoint a = GetTrackAnchor();
        if (m_Track.IsHorizontal())
            return Core::C2DPoint(Hold(Max(int64_t(c.x) - m_Track.GetMarginBefore(), 0)),
                                  Hold(Max(c.y, a.y) - a.y));
        return Core::C2DPoint(Hold(Max(c.x, a.x) - a.x),
                              Hold(Max(int64_t(c.y) - m_Track.GetMarginAfter(), 0)));
    }

    Core::C2DPoint GetThumbOrigin() const
    {
        using namespace LinearMeter;
        Core::C2DPoint o = GetTrackOrigin();
        Core::C2DPoint c = GetThumbAnchor();
        Core::C2DPoint a = GetTrackAnchor();
        Core::C2DSize t = m_Track.GetSize();
        int64_t mb = m_Track.GetMarginBefore();
        int64_t ma = m_Track.GetMarginAfter();
        float p = m_Track.GetPosition();
        if (m_Track.IsHorizontal())
        {
            int64_t r = Travel(int64_t(t.width) - ma - mb - 1, p);
            return Core::C2DPoint(Hold(int64_t(o.x) + mb - c.x + r), Hold(Max(a.y, c.y) - c.y));
        }
        int64_t r = Travel(int64_t(t.height) - ma - mb - 1, 1.0f - p);
        return Core::C2DPoint(Hold(Max(a.x, c.x) - c.x), Hold(int64_t(o.y) + ma - c.y + r));
    }

    Core::C2DSize ComputeSize() const
    {
        using namespace LinearMeter;
        Core::C2DSize t = m_Track.GetSize();
        Core::C2DSize m = m_Thumb.GetMaxImageSize();
        Core::C2DPoint c = GetThumbAnchor();
        Core::C2DPoint a = GetTrackAnchor();
        int64_t mb = m_Track.GetMarginBefore();
        int64_t ma = m_Track.GetMarginAfter();
        if (m_Track.IsHorizontal())
        {
            int64_t height = Max(int64_t(t.height) - a.y, int64_t(m.height) - c.y) + Max(c.y, a.y);
            int64_t width = m.width == 0
                                ? t.width
                                : t.width - Min(mb - c.x, 0) - Min(ma + c.x - m.width + 1, 0);
            return Core::C2DSize(Hold(Max(width, 0)), Hold(Max(height, 0)));
        }
        int64_t width = Max(int64_t(t.width) - a.x, int64_t(m.width) - c.x) + Max(c.x, a.x);
        int64_t height = m.height == 0
                             ? t.height
                             : t.height - Min(ma - c.y, 0) - Min(mb + c.y - m.height + 1, 0);
        return Core::C2DSize(Hold(Max(width, 0)), Hold(Max(height, 0)));
    }

    void SetSize(const Core::C2DSize& size) override
    {
        using namespace LinearMeter;
        if (size != GetSize())
            C2DGraphicsBase::SetSize(size);
        Core::C2DPoint c = GetThumbAnchor();
        Core::C2DSize th = m_Thumb.GetSize();
        Core::C2DSize track = m_Track.GetSize();
        int64_t mb = m_Track.GetMarginBefore();
        int64_t ma = m_Track.GetMarginAfter();
        if (m_Track.IsHorizontal())
        {
            int64_t width = size.width;
            if (th.width != 0)
                width += Min(mb - c.x, 0) + Min(ma + 1 - th.width + c.x, 0);
            track.width = Hold(Max(width, 0));
        }
        else
        {
            int64_t height = size.height;
            if (th.height != 0)
                height += Min(ma - c.y, 0) + Min(mb + 1 - th.height + c.y, 0);
            track.height = Hold(Max(height, 0));
        }
        if (track != m_Track.GetSize())
            m_Track.SetSize(track);
    }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override
    {
        std::unique_ptr<Graphics::ISimple2DRegion> region(
            dirty != nullptr
                ? dirty->Clone()
                : new Graphics::CSimple2DRegion(Core::C2DRectangle(Core::C2DPoint(), GetSize())));
        Core::C2DPoint o = GetTrackOrigin();
        surface.Translate(o);
        if (region)
            region->Offset(Core::C2DPoint(-o.x, -o.y));
        m_Track.Draw(surface, region.get());
        surface.Translate(Core::C2DPoint(-o.x, -o.y));
        Core::C2DPoint t = GetThumbOrigin();
        surface.Translate(t);
        m_Thumb.Draw(surface, nullptr);
        surface.Translate(Core::C2DPoint(-t.x, -t.y));
    }

    bool HitTest(const Core::C2DPoint& point) const override
    {
        Core::C2DPoint o = GetTrackOrigin();
        if (m_Track.HitTest(Core::C2DPoint(point.x - o.x, point.y - o.y)))
            return true;
        Core::C2DPoint t = GetThumbOrigin();
        return m_Thumb.HitTest(Core::C2DPoint(point.x - t.x, point.y - t.y));
    }

    bool IsTransparent() const override
    {
        if (m_Track.IsTransparent())
            return true;
        Core::C2DSize t = m_Track.GetSize();
        Core::C2DSize s = ComputeSize();
        return t.width < s.width || t.height < s.height;
    }

    // The image index of a widget state; the only thing a derived class defines.
    virtual TImageState GetImageIndex(TSourceState state) const = 0;

    Core::C2DPoint m_TrackAnchor; // (-1, -1): the middle of the track
    Core::C2DPoint m_ThumbAnchor; // (-1, -1): the middle of the largest thumb picture

private:
    // (int)((double)(length · p in single precision) + 0.5).
    static int64_t Travel(int64_t length, float p)
    {
        return Core::AddHalfAndTruncateToInt(static_cast<float>(length) * p);
    }

    CMultiBitmapLinearDrawer m_Track;
    Graphics::CMultiImageDrawer m_Thumb;
    Controls::IParamViewer* m_Viewer;          // not owned
    Core::TIConstValue<TSourceState>* m_State; // not owned
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_PositionCommand;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_StateCommand;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
