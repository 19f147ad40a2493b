#pragma once
// CXYCurvesGraphics: the drawer of an XY curves graph. Two curves are sampled at the same
// normalised positions t = 0 .. 1; point k takes its horizontal coordinate from the x curve and
// its vertical coordinate from the y curve (each through its viewer: X position -> value ->
// curve -> Y position, unclamped). The points are drawn alone (dots) or joined (curve).
//
// Contract:
// - Draw: n = the positions count; n <= 1 (or a size below 1 x 1) draws nothing. Otherwise,
//   between SaveState and RestoreState, the pen colour and style are set and n points are
//   computed, t growing by 1 / (n - 1) (float accumulation): x = a x (W - 1), y = H - b x (H - 1)
//   - 1, a and b the two positions (whole pixels R(v) = v + 0.5 truncated without
//   anti-aliasing, floats with it), so position 0 is the left column / bottom row and 1 the
//   right column / top row. One polyline (curve) or one points call (dots) draws them. Any
//   curve value is drawn: coordinates are held to [-16,384, size + 16,384] (NaN to the low end)
//   and the clip cuts them.
// - SetPositionsCount holds the count to at most 65,536 points per draw; HoldPositionsCount,
//   for the counts a skin gives (its attribute, its model), to 0 .. kMaxSkinPositionsCount
//   (16,384). SetGraphStyle takes any value but dots (a number written from a skin's model) as
//   curve.
// - Setters store a changed value and ask for a redraw of the whole drawer; an unchanged value
//   does nothing.
// - Events: the config-changed event of either viewer (its view settings moved) and the
//   drawer's own size event fire GetViewChangedEvent, the change event of the extra pixels;
//   the curve-changed event of either viewer asks for a whole redraw.
// - Extra pixels: (zoom of the x viewer's Y settings - 1) x W and (zoom of the y viewer's Y
//   settings - 1) x H.
//
// Ownership: both viewers are borrowed and must outlive the drawer.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CXYCurvesGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EGraphStyle
    {
        kDots = 0,
        kCurve = 1
    };

    CXYCurvesGraphics(Controls::ICurveViewer& xCurveViewer, Controls::ICurveViewer& yCurveViewer);
    ~CXYCurvesGraphics() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return true; }

    void SetColor(const Graphics::CColor& color);
    const Graphics::CColor& GetColor() const { return m_Color; }
    void SetPenStyle(int penStyle);
    int GetPenStyle() const { return m_PenStyle; }
    void SetGraphStyle(EGraphStyle graphStyle);
    EGraphStyle GetGraphStyle() const { return m_GraphStyle; }
    void SetAntiAlias(bool antiAlias);
    bool GetAntiAlias() const { return m_AntiAlias; }
    void SetPositionsCount(int count);
    void HoldPositionsCount(int count);
    int GetPositionsCount() const { return m_PositionsCount; }

    float GetXExtraPixels() const;
    float GetYExtraPixels() const;
    Core::IEventProvider& GetViewChangedEvent() { return m_ViewChangedEvent; }

    static const int kMaxPositionsCount;
    static const int kMaxSkinPositionsCount = 16384;

private:
    void OnViewChanged();
    void OnCurveChanged();

    Controls::ICurveViewer* m_XCurveViewer;
    Controls::ICurveViewer* m_YCurveViewer;
    Graphics::CColor m_Color;
    int m_PenStyle;
    EGraphStyle m_GraphStyle;
    Core::CEventProvider m_ViewChangedEvent;
    bool m_AntiAlias;
    int m_PositionsCount;
    Core::TCommand<CXYCurvesGraphics> m_OnViewChanged;
    Core::TCommand<CXYCurvesGraphics> m_OnCurveChanged;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
