#pragma once
// CCurveGraphics: the drawer of a curve graph. It samples one curve y = f(x) through its curve
// viewer (X position -> value -> curve -> Y position) and draws it as a line graph or a bar
// graph in its rectangle (0, 0, W, H).
//
// Mapping: X position 0 is the left column, 1 the right column (x = W - 1); Y position 0 the
// bottom row (y = H - 1), 1 the top row. When the viewer is vertical the curve's X axis runs
// down the drawer and its values to the right. R(v) below is v + 0.5 truncated toward zero.
//
// Contract:
// - Draw samples the whole curve every time (the dirty region is not used). With a continuous
//   X axis it takes N = R(E x sample rate) samples 1 / sample rate pixels apart (E the length
//   of the sampled axis); with discrete positions N = the visible positions count, spread over
//   the axis. A line graph is one polyline of the N points, closed by one more segment to the
//   last pixel when the samples stop short of it; a bar graph draws one bar per sample from the
//   Y default value's row (a point when the bar is empty). Anti-aliasing chooses the float
//   forms of the surface's operations, else every coordinate is a whole pixel.
// - Nothing is drawn for a size below 1 x 1, a sampled axis 1 pixel long (its W - 1 would
//   divide by zero), fewer than 2 samples or a sample rate of 0. Samples are capped at 65,536
//   per draw (the step then grows so that they still span the axis). The points of a line
//   graph go to an array the drawer keeps and only grows, so that a draw with no more samples
//   than an earlier one allocates nothing.
// - Any curve value is drawn: positions are mapped unclamped, coordinates are computed in
//   double and held to [-16,384, size + 16,384] (NaN to the low end) before they become ints
//   or floats; the surface clip cuts what lies outside.
// - HitTest: a line graph hits 2 pixels above to 1 below the curve (2 to the right, 1 to the
//   left when vertical); a bar graph hits inside the bar. Never hits when the sampled axis is
//   1 pixel long.
// - Setters compare first and ask for a redraw of the whole drawer only on a change.
//   SetSampleRate ignores NaN, infinities and negative rates.
// - Events: the viewer's curve-changed event (curve, axis settings, orientation) asks for a
//   whole redraw; its zoom-changed event and the drawer's own size event fire GetChangedEvents
//   (the extra pixels may have changed).
//
// Ownership: the viewer is borrowed and must outlive the drawer.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Controls/CurveViewer.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Color.h"

#include <vector>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CCurveGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CCurveGraphics(Controls::ICurveViewer& viewer);
    ~CCurveGraphics() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override { return true; }

    void SetColor(const Graphics::CColor& color);
    const Graphics::CColor& GetColor() const { return m_Color; }
    void SetPenStyle(int penStyle);
    int GetPenStyle() const { return m_PenStyle; }
    // 0 line graph, any other value bar graph.
    void SetGraphStyle(int graphStyle);
    int GetGraphStyle() const { return m_GraphStyle; }
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_AntiAlias; }
    void SetSampleRate(float sampleRate);
    float GetSampleRate() const { return m_SampleRate; }

    // The pixels by which the zoomed curve is wider (taller) than the drawer.
    float GetXExtraPixels() const;
    float GetYExtraPixels() const;
    Core::IEventProvider& GetChangedEvents() { return m_ChangedEvents; }

private:
    void OnExtentChanged();
    void OnViewChanged();

    void OnConfigChanged();
    // The X values of a line graph's samples, made again only when the sampling, the X axis
    // settings or the axis range changed since the last draw.
    const float* XValues(int count, float step, float last);

    void DrawLine(Graphics::IDrawSurface& surface, int count, float step, int width, int height);
    void DrawBars(Graphics::IDrawSurface& surface, int count, float step, int width, int height);

    Controls::ICurveViewer& m_Viewer;
    Graphics::CColor m_Color;
    int m_PenStyle;
    int m_GraphStyle;
    Core::CEventProvider m_ChangedEvents;
    float m_SampleRate;
    bool m_AntiAlias;
    Core::TCommand<CCurveGraphics> m_OnExtentChanged;
    Core::TCommand<CCurveGraphics> m_OnViewChanged;
    // The line graph's points (anti-aliased, whole pixels), kept from draw to draw.
    std::vector<Graphics::C2DFloatPoint> m_FloatPoints;
    std::vector<Core::C2DPoint> m_IntPoints;
    // The X value of each sample of the line graph and what they were made for: the X axis
    // mapping (a power per sample on a logarithmic axis) costs as much as the rest of a sample
    // and stays the same from frame to frame while the curve's values change.
    Core::TCommand<CCurveGraphics> m_OnConfigChanged;
    std::vector<float> m_XValues;
    bool m_XValuesStale = true;
    int m_XValuesCount = 0;
    float m_XValuesStep = 0.0f;
    float m_XValuesLast = 0.0f;
    float m_XValuesLow = 0.0f;
    float m_XValuesHigh = 0.0f;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
