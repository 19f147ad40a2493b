/*
 * Draws a curve as a connected line or as bars standing on the Y axis's default position, and
 * tells whether a point hits it. Draw chooses the sample count and the pixel step, then DrawLine
 * or DrawBars turns samples into pixels through CSampleMapper. DrawLine takes its X values from a
 * table that XValues rebuilds when the axis or the sampling has changed. Curve changes and the
 * setters ask for a redraw, while zoom and size changes notify the listeners of the drawer's
 * extent.
 */
#include "Zephal/DataModel/GUIWidgets/CurveGraphics.h"

#include "Zephal/DataModel/GUIWidgets/GraphCoordinates.h"

#include <cmath>
#include <vector>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
typedef CGraphCoordinates GC;

// Maps one sample (the coordinate along the curve's X axis and the Y position there) to the
// drawer's pixels, in the orientation of the graph.
class CSampleMapper
{
public:
    CSampleMapper(bool vertical, int width, int height)
        : m_Vertical(vertical), m_Width(width), m_Height(height)
    {
    }

    // Horizontal graphs flip Y because rows count downwards: with a height of 101, position 0.25
    // gives 100 - 25 = row 75. Vertical graphs need no flip, as positions grow to the right.
    Core::C2DPoint IntPoint(float along, float position) const
    {
        if (m_Vertical)
            return Core::C2DPoint(
                GC::ToPixel(GC::Round(double(position * float(m_Width - 1))), m_Width),
                GC::ToPixel(GC::Round(along), m_Height));
        return Core::C2DPoint(
            GC::ToPixel(GC::Round(along), m_Width),
            GC::ToPixel(double(m_Height - 1) - GC::Round(double(position * float(m_Height - 1))),
                        m_Height));
    }

    // Unlike IntPoint this keeps fractions for smooth lines: with a height of 101, position 0.255
    // lands at about 74.5.
    Graphics::C2DFloatPoint FloatPoint(float along, float position) const
    {
        if (m_Vertical)
            return Graphics::C2DFloatPoint(
                GC::ToFloat(double(position * float(m_Width - 1)), m_Width),
                GC::ToFloat(along, m_Height));
        return Graphics::C2DFloatPoint(
            GC::ToFloat(along, m_Width),
            GC::ToFloat(double(float(m_Height - 1) * (1.0f - position)), m_Height));
    }

private:
    bool m_Vertical;
    int m_Width;
    int m_Height;
};
} // namespace

CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer)
    : m_Viewer(viewer), m_PenStyle(0), m_GraphStyle(0), m_SampleRate(1.0f), m_AntiAlias(false),
      m_OnExtentChanged(this, &CCurveGraphics::OnExtentChanged),
      m_OnViewChanged(this, &CCurveGraphics::OnViewChanged),
      m_OnConfigChanged(this, &CCurveGraphics::OnConfigChanged)
{
    // Zoom is listened to twice, here for the extent and below for the X table, so both listeners
    // have to be removed again in the destructor.
    m_Viewer.GetZoomChangedEvent().AddListener(m_OnExtentChanged);
    GetSizeEvents().AddListener(m_OnExtentChanged);
    m_Viewer.GetCurveChangedEvent().AddListener(m_OnViewChanged);
    m_Viewer.GetConfigChangedEvent().AddListener(m_OnConfigChanged);
    m_Viewer.GetZoomChangedEvent().AddListener(m_OnConfigChanged);
}

CCurveGraphics::~CCurveGraphics()
{
    m_Viewer.GetZoomChangedEvent().RemoveListener(&m_OnExtentChanged);
    GetSizeEvents().RemoveListener(&m_OnExtentChanged);
    m_Viewer.GetCurveChangedEvent().RemoveListener(&m_OnViewChanged);
    m_Viewer.GetConfigChangedEvent().RemoveListener(&m_OnConfigChanged);
    m_Viewer.GetZoomChangedEvent().RemoveListener(&m_OnConfigChanged);
}

void CCurveGraphics::OnConfigChanged()
{
    // Only marks the table. The work waits for the next line drawn, so several changes between two
    // draws cost one rebuild.
    m_XValuesStale = true;
}

// Returns the curve's X value for each of count samples. The pointer leads into a member buffer
// that a later call may refill or move, so it is not to be kept. The caller must pass last above
// zero; Draw sees to that by refusing lengths below 2.
const float* CCurveGraphics::XValues(int count, float step, float last)
{
    const Controls::IParamViewerConfig& x = m_Viewer.GetXConfig();
    // The ends of the axis also catch a change of the axis range that no event tells (the
    // curve's own record changing under the viewer). A NaN end never compares equal: such an
    // axis is mapped again on every draw.
    const float low = x.PositionToValue(0.0f);
    const float high = x.PositionToValue(1.0f);
    // The comparison covers the inputs of the loop below, so a new size or sample rate refreshes
    // the table even when no event marked it stale.
    if (m_XValuesStale || count != m_XValuesCount || step != m_XValuesStep ||
        last != m_XValuesLast || !(low == m_XValuesLow) || !(high == m_XValuesHigh))
    {
        // The buffer only grows. Entries past count may be left from an earlier draw and are not
        // read.
        if (m_XValues.size() < static_cast<size_t>(count))
            m_XValues.resize(static_cast<size_t>(count));
        float a = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            m_XValues[size_t(i)] = x.PositionToValue(a / last);
            // The coordinate is summed just as in DrawLine, so entry i belongs to the same spot as
            // the point drawn for sample i. Changing one loop alone would shift the curve against
            // its pixels.
            a += step;
        }
        m_XValuesStale = false;
        m_XValuesCount = count;
        m_XValuesStep = step;
        m_XValuesLast = last;
        m_XValuesLow = low;
        m_XValuesHigh = high;
    }
    return m_XValues.data();
}

void CCurveGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    const int width = size.width;
    const int height = size.height;
    if (width < 1 || height < 1)
        return;
    const bool vertical = m_Viewer.IsVertical();
    const int length = vertical ? height : width;
    // The sample coordinate is divided by length - 1.
    if (length < 2)
        return;

    int count = 0;
    float stepX = 0.0f;
    float stepY = 0.0f;
    // A count of -1 marks an axis without discrete positions, sampled by pixel rate. Any other
    // count gives one sample for each position.
    const double visible = std::trunc(double(m_Viewer.GetXConfig().GetVisiblePositionsCount()));
    if (visible == -1.0)
    {
        // A rate of zero draws nothing and would otherwise divide by zero below.
        if (m_SampleRate <= 0.0f)
            return;
        // A length of 200 at rate 0.5 gives 100 samples 2 pixels apart, the last at 198.
        const double wanted = GC::Round(double(length) * double(m_SampleRate));
        float step = 1.0f / m_SampleRate;
        if (wanted > GC::kMaxSamples)
        {
            // At the cap the step is widened, so that the fewer samples still spread over the
            // whole length.
            count = GC::kMaxSamples;
            step = float(length) / float(count);
        }
        else
        {
            count = static_cast<int>(wanted);
        }
        stepX = step;
        stepY = step;
    }
    else
    {
        // Written as a negation so that NaN is refused too. Two positions are the least that leave
        // count - 1 above zero.
        if (!(visible >= 2.0))
            return;
        count = visible > GC::kMaxSamples ? GC::kMaxSamples : static_cast<int>(visible);
        // Discrete samples run from edge to edge: 5 positions over 101 pixels are 25 apart, at 0,
        // 25, 50, 75 and 100.
        stepX = float(width - 1) / float(count - 1);
        stepY = float(height - 1) / float(count - 1);
    }
    // Both steps must be positive whichever one is used, so a discrete curve in a drawer one pixel
    // wide or high is not drawn. The negated tests also stop NaN.
    if (!(stepX > 0.0f) || count < 2 || !(stepY > 0.0f))
        return;

    surface.SetTransparentText(true);
    surface.SetColor(m_Color);
    surface.SetPenStyle(m_PenStyle);
    const float step = vertical ? stepY : stepX;
    if (m_GraphStyle == 0)
        DrawLine(surface, count, step, width, height);
    else
        DrawBars(surface, count, step, width, height);
}

// Builds all points first and draws them in one call, in floating or whole pixels. Both branches
// sample alike and differ only in the mapper's method and the buffer they fill.
void CCurveGraphics::DrawLine(Graphics::IDrawSurface& surface, int count, float step, int width,
                              int height)
{
    const bool vertical = m_Viewer.IsVertical();
    const CSampleMapper mapper(vertical, width, height);
    const float last = float((vertical ? height : width) - 1);
    float a = 0.0f;
    float lastA = 0.0f;
    // A sample's Y position: the curve at the sample's kept X value, as the viewer's
    // GetPositionValue reads it.
    const float* xValues = XValues(count, step, last);
    const Math::IFunction& curve = m_Viewer.GetCurve().GetValue();
    const Controls::IParamViewerConfig& yConfig = m_Viewer.GetYConfig();
    auto position = [&](int i)
    { return yConfig.ValueToPosition(curve.Evaluate(xValues[i]), false); };
    if (m_AntiAlias)
    {
        if (m_FloatPoints.size() < static_cast<size_t>(count))
            m_FloatPoints.resize(static_cast<size_t>(count));
        Graphics::C2DFloatPoint* points = m_FloatPoints.data();
        for (int i = 0; i < count; ++i)
        {
            points[i] = mapper.FloatPoint(a, position(i));
            // Remembers where the last sample stood, since a has already moved one step further
            // when the loop ends.
            lastA = a;
            a += step;
        }
        surface.DrawPolyline(points, count);
        // Closes the gap to the far edge. With the last sample at 198 and last = 199, one more
        // segment leads to the curve's value at position 1.
        if (lastA < last)
            surface.DrawLine(points[count - 1],
                             mapper.FloatPoint(last, m_Viewer.GetPositionValue(1.0f, false)));
        return;
    }
    // Like the X table, the point buffer is kept and only grows, so count rather than its size
    // tells how many points are valid.
    if (m_IntPoints.size() < static_cast<size_t>(count))
        m_IntPoints.resize(static_cast<size_t>(count));
    Core::C2DPoint* points = m_IntPoints.data();
    for (int i = 0; i < count; ++i)
    {
        points[i] = mapper.IntPoint(a, position(i));
        lastA = a;
        a += step;
    }
    surface.DrawPolyline(points, count);
    if (lastA < last)
        surface.DrawLine(points[count - 1],
                         mapper.IntPoint(last, m_Viewer.GetPositionValue(1.0f, false)));
}

// Draws each sample as a separate stroke from the default position to the curve, so bars can go
// either way from that base. The curve is read through the viewer for each bar, without the X
// table.
void CCurveGraphics::DrawBars(Graphics::IDrawSurface& surface, int count, float step, int width,
                              int height)
{
    const bool vertical = m_Viewer.IsVertical();
    const CSampleMapper mapper(vertical, width, height);
    const int length = vertical ? height : width;
    const float last = float(length - 1);
    const float base = m_Viewer.GetYConfig().GetDefaultPosition(false);
    float a = 0.0f;
    // The coordinate is checked besides the count, so a summed step that drifts past the end adds
    // no bar outside the length.
    for (int i = 0; i < count && a < float(length); ++i, a += step)
    {
        if (m_AntiAlias)
        {
            const Graphics::C2DFloatPoint from = mapper.FloatPoint(a, base);
            const Graphics::C2DFloatPoint to =
                mapper.FloatPoint(a, m_Viewer.GetPositionValue(a / last, false));
            // A value at the default position has no length, so a single point marks it.
            if (from.x == to.x && from.y == to.y)
                surface.DrawPoint(to);
            else
                surface.DrawLine(from, to);
            continue;
        }
        // Whole pixels: the curve is read at the column (row) the bar stands on.
        const float at = float(GC::Round(a));
        // A bar at a = 28.6 stands on column 29 and, with last = 99, shows the curve at 29/99
        // rather than at 28.6/99. HitTest divides the pointer's whole pixel in the same way.
        const Core::C2DPoint from = mapper.IntPoint(at, base);
        const Core::C2DPoint to = mapper.IntPoint(at, m_Viewer.GetPositionValue(at / last, false));
        if (from == to)
            surface.DrawPoint(to);
        else
            surface.DrawLine(from, to);
    }
}

// Evaluates the curve at the pointer's own column or row instead of searching the drawn points, so
// it needs no earlier Draw. The line style accepts a band around the curve, the other styles the
// span between base and curve.
bool CCurveGraphics::HitTest(const Core::C2DPoint& point) const
{
    const Core::C2DSize size = GetSize();
    const int width = size.width;
    const int height = size.height;
    const bool vertical = m_Viewer.IsVertical();
    const int length = vertical ? height : width;
    if (length < 2 || width < 1 || height < 1)
        return false;
    const int along = vertical ? point.y : point.x;
    const int across = vertical ? point.x : point.y;
    const float position = m_Viewer.GetPositionValue(float(along) / float(length - 1), false);
    const float base = m_Viewer.GetYConfig().GetDefaultPosition(false);
    if (vertical)
    {
        // The horizontal test with the axes exchanged: values grow to the right.
        const int e = GC::ToPixel(GC::Round(double(position * float(width - 1))), width);
        // The band is four pixels wide and lopsided: with e = 50, columns 49 to 52 hit.
        if (m_GraphStyle == 0)
            return across >= e - 1 && across <= e + 2;
        const int b = GC::ToPixel(GC::Round(double(base * float(width - 1))), width);
        // With b = 20, e = 60 hits columns 21 to 60 and e = 10 hits columns 10 to 20. When both
        // are equal, that one column hits.
        return (across > b && across <= e) || (across <= b && across >= e);
    }
    const int e = GC::ToPixel(GC::Round(double((1.0f - position) * float(height - 1))), height);
    // The band mirrors the vertical case because rows count downwards: with e = 50, rows 48 to 51
    // hit.
    if (m_GraphStyle == 0)
        return across >= e - 2 && across <= e + 1;
    const int b = GC::ToPixel(GC::Round(double((1.0f - base) * float(height - 1))), height);
    // A higher value is a smaller row here. With b = 80, e = 30 hits rows 30 to 79 and e = 90 hits
    // rows 80 to 90.
    return (across < b && across >= e) || (across >= b && across <= e);
}

void CCurveGraphics::SetColor(const Graphics::CColor& color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    RequestRedraw();
}

void CCurveGraphics::SetPenStyle(int penStyle)
{
    if (penStyle == m_PenStyle)
        return;
    m_PenStyle = penStyle;
    RequestRedraw();
}

void CCurveGraphics::SetGraphStyle(int graphStyle)
{
    if (graphStyle == m_GraphStyle)
        return;
    m_GraphStyle = graphStyle;
    RequestRedraw();
}

void CCurveGraphics::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_AntiAlias)
        return;
    m_AntiAlias = antiAlias;
    RequestRedraw();
}

void CCurveGraphics::SetSampleRate(float sampleRate)
{
    // Infinite, NaN and negative rates leave the old one in place. Zero is accepted and hides a
    // curve that has no discrete positions.
    if (!std::isfinite(sampleRate) || sampleRate < 0.0f || sampleRate == m_SampleRate)
        return;
    m_SampleRate = sampleRate;
    RequestRedraw();
}

float CCurveGraphics::GetXExtraPixels() const
{
    // Zoom 1 needs no extra room; zoom 1.5 on a width of 200 gives 100 pixels more.
    return (m_Viewer.GetXConfig().GetZoom() - 1.0f) * float(GetSize().width);
}

float CCurveGraphics::GetYExtraPixels() const
{
    return (m_Viewer.GetYConfig().GetZoom() - 1.0f) * float(GetSize().height);
}

void CCurveGraphics::OnExtentChanged()
{
    // The extra pixels depend on zoom and size, so listeners are told to read them again.
    m_ChangedEvents.Notify();
}

void CCurveGraphics::OnViewChanged()
{
    RequestRedraw();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
