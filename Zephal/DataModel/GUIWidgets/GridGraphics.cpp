#include "Zephal/DataModel/GUIWidgets/GridGraphics.h"

#include "Zephal/DataModel/GUIWidgets/GraphCoordinates.h"

#include <algorithm>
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

// A count from a config: the visible positions count, or the length when continuous.
double AxisCount(const Controls::IParamViewerConfig& config, int length)
{
    const float count = config.GetVisiblePositionsCount();
    return count == -1.0f ? double(length) : double(count);
}

// The subdivision offsets of one step: R(i x d / (S + 1) x L), i = 1 .. S, in that order. They
// never decrease, so equal neighbours are dropped: a subdivision that lands on a pixel already
// drawn for the same step draws nothing new, and past one per pixel the list stays as short as
// the step is long.
std::vector<double> Subdivisions(int count, float step, float length)
{
    std::vector<double> offsets;
    for (int i = 1; i <= count; ++i)
    {
        const double offset = GC::Round(double(float(i) * step / float(count + 1) * length));
        if (offsets.empty() || offsets.back() != offset)
            offsets.push_back(offset);
    }
    return offsets;
}

const int kMaxSubdivisions = GC::kMaxBitmapEdge;
} // namespace

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xConfig,
                             Controls::IParamViewerConfig& yConfig)
    : m_XConfig(xConfig), m_YConfig(yConfig), m_XLinesEnabled(true), m_YLinesEnabled(true),
      m_PenStyle(0), m_OriginPenStyle(0), m_SubdivPenStyle(0), m_XSubdivCount(0), m_YSubdivCount(0),
      m_WalkSteps(0), m_OnViewChanged(this, &CGridGraphics::OnViewChanged),
      m_OnExtentChanged(this, &CGridGraphics::OnExtentChanged)
{
    m_XConfig.GetChangedEvent().AddListener(m_OnViewChanged);
    m_YConfig.GetChangedEvent().AddListener(m_OnViewChanged);
    GetSizeEvents().AddListener(m_OnExtentChanged);
    m_XConfig.GetZoomChangedEvent().AddListener(m_OnExtentChanged);
    m_YConfig.GetZoomChangedEvent().AddListener(m_OnExtentChanged);
}

CGridGraphics::~CGridGraphics()
{
    m_XConfig.GetChangedEvent().RemoveListener(&m_OnViewChanged);
    m_YConfig.GetChangedEvent().RemoveListener(&m_OnViewChanged);
    GetSizeEvents().RemoveListener(&m_OnExtentChanged);
    m_XConfig.GetZoomChangedEvent().RemoveListener(&m_OnExtentChanged);
    m_YConfig.GetZoomChangedEvent().RemoveListener(&m_OnExtentChanged);
}

void CGridGraphics::SetPen(Graphics::IDrawSurface& surface, const Graphics::CColor& color,
                           int style)
{
    surface.SetColor(color);
    surface.SetPenStyle(style);
}

void CGridGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    const int width = size.width;
    const int height = size.height;
    if (width < 1 || height < 1)
        return;
    m_WalkSteps = 0;
    surface.SaveState();
    surface.SetTransparentText(true);
    if (m_XLinesEnabled)
        DrawVerticalLines(surface, width, height);
    if (m_YLinesEnabled)
        DrawHorizontalLines(surface, width, height);
    // The vertical origin line goes last, over the horizontal lines.
    if (m_XLinesEnabled && AxisCount(m_XConfig, width) > 0.0)
    {
        const float length = float(width - 1);
        const int x =
            GC::ToPixel(GC::Round(double(length * m_XConfig.GetDefaultPosition(false))), width);
        SetPen(surface, m_OriginColor, m_OriginPenStyle);
        surface.DrawLine(Core::C2DPoint(x, 0), Core::C2DPoint(x, height));
    }
    surface.RestoreState();
}

void CGridGraphics::DrawVerticalLines(Graphics::IDrawSurface& surface, int width, int height)
{
    const double count = AxisCount(m_XConfig, width);
    // A drawer one pixel wide puts every line on x = 0: there is nothing to walk.
    if (!(count > 1.0) || width < 2)
        return;
    SWalk walk;
    walk.step = 1.0f / (float(count) - 1.0f);
    walk.length = float(width - 1);
    walk.origin = m_XConfig.GetDefaultPosition(false);
    walk.size = width;
    walk.subdivisions = Subdivisions(m_XSubdivCount, walk.step, walk.length);
    auto line = [&](double column)
    {
        const int x = GC::ToPixel(column, width);
        surface.DrawLine(Core::C2DPoint(x, 0), Core::C2DPoint(x, height));
    };
    // Right of the origin, then left of it.
    Walk(surface, walk, true, line);
    Walk(surface, walk, false, line);
}

void CGridGraphics::DrawHorizontalLines(Graphics::IDrawSurface& surface, int width, int height)
{
    const double count = AxisCount(m_YConfig, height);
    if (!(count > 1.0))
        return;
    SWalk walk;
    walk.step = 1.0f / (float(count) - 1.0f);
    walk.length = float(height - 1);
    walk.origin = m_YConfig.GetDefaultPosition(false);
    walk.size = height;
    // Columns count upwards from the bottom row.
    auto line = [&](double column)
    {
        const int y = GC::ToPixel(double(height - 1) - column, height);
        surface.DrawLine(Core::C2DPoint(0, y), Core::C2DPoint(width, y));
    };

    SetPen(surface, m_OriginColor, m_OriginPenStyle);
    line(GC::Round(double(walk.origin * walk.length)));
    // A drawer one pixel high puts every line on y = 0: there is nothing to walk.
    if (height < 2)
        return;
    walk.subdivisions = Subdivisions(m_YSubdivCount, walk.step, walk.length);
    // Above the origin, then below it.
    Walk(surface, walk, true, line);
    Walk(surface, walk, false, line);
}

// One walk of main lines from the origin, in pixel columns c(p) = R(p x L) counted from the
// start of the axis: forward (+d) while c < size, each main line after the subdivisions
// c - sub(i) that lead to it, then the subdivisions past the last one; backward (-d) while
// c >= 0 with c + sub(i). A step that stays on the column just drawn is not walked one by one:
// the walk jumps to the first step that leaves the column (the same position a step-by-step
// walk reaches there, up to float rounding, which the next jump mends), so a walk draws at most
// one main line per column and costs about as many steps as the drawer has columns. Lines
// outside the drawer are not drawn (the clip would cut them).
template <class Line>
void CGridGraphics::Walk(Graphics::IDrawSurface& surface, const SWalk& walk, bool forward,
                         Line line)
{
    const double size = walk.size;
    const double sign = forward ? -1.0 : 1.0; // where a step's subdivisions lie
    auto column = [&](float p) { return GC::Round(double(p * walk.length)); };
    auto inside = [&](double c) { return forward ? c < size : c >= 0.0; };
    auto subdivisions = [&](double c)
    {
        for (double sub : walk.subdivisions)
        {
            const double at = c + sign * sub;
            if (at >= 0.0 && at < size)
                line(at);
        }
    };
    const double limit = forward ? -1.5 / double(walk.length) : size / double(walk.length);
    float p = GC::WalkStart(walk.origin, walk.step, forward, limit);
    double c = column(p);
    bool drawn = false;
    double last = 0.0;
    while (inside(c))
    {
        if (!drawn || c != last)
        {
            SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
            subdivisions(c);
            SetPen(surface, m_Color, m_PenStyle);
            if (c >= 0.0 && c < size)
                line(c);
            drawn = true;
            last = c;
        }
        ++m_WalkSteps;
        float next = forward ? p + walk.step : p - walk.step;
        if (column(next) == c)
        {
            // Just past the edge of the column in p x L (R(v) = trunc(v + 0.5) keeps column 0
            // for v in (-1.5, 0.5)); the hundredth of a pixel keeps float rounding from
            // landing back on the edge, which still belongs to this column going down.
            const double edge = forward ? c + 0.51 : (c == 0.0 ? -1.51 : c - 0.51);
            const double distance = std::fabs(edge / double(walk.length) - double(p));
            const double steps = std::max(1.0, std::ceil(distance / double(walk.step)));
            next = static_cast<float>(forward ? double(p) + steps * double(walk.step)
                                              : double(p) - steps * double(walk.step));
        }
        if (next == p)
            break;
        p = next;
        c = column(p);
    }
    // The subdivisions between the last main line inside and the first one outside.
    SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
    subdivisions(c);
}

void CGridGraphics::SetColor(const Graphics::CColor& color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    RequestRedraw();
}

void CGridGraphics::SetPenStyle(int penStyle)
{
    if (penStyle == m_PenStyle)
        return;
    m_PenStyle = penStyle;
    RequestRedraw();
}

void CGridGraphics::SetOriginColor(const Graphics::CColor& color)
{
    if (color == m_OriginColor)
        return;
    m_OriginColor = color;
    RequestRedraw();
}

void CGridGraphics::SetOriginPenStyle(int penStyle)
{
    if (penStyle == m_OriginPenStyle)
        return;
    m_OriginPenStyle = penStyle;
    RequestRedraw();
}

void CGridGraphics::SetSubdivColor(const Graphics::CColor& color)
{
    if (color == m_SubdivColor)
        return;
    m_SubdivColor = color;
    RequestRedraw();
}

void CGridGraphics::SetSubdivPenStyle(int penStyle)
{
    if (penStyle == m_SubdivPenStyle)
        return;
    m_SubdivPenStyle = penStyle;
    RequestRedraw();
}

void CGridGraphics::SetXSubdivCount(int count)
{
    count = count < 0 ? 0 : (count > kMaxSubdivisions ? kMaxSubdivisions : count);
    if (count == m_XSubdivCount)
        return;
    m_XSubdivCount = count;
    RequestRedraw();
}

void CGridGraphics::SetYSubdivCount(int count)
{
    count = count < 0 ? 0 : (count > kMaxSubdivisions ? kMaxSubdivisions : count);
    if (count == m_YSubdivCount)
        return;
    m_YSubdivCount = count;
    RequestRedraw();
}

void CGridGraphics::SetXLinesEnabled(bool enabled)
{
    if (enabled == m_XLinesEnabled)
        return;
    m_XLinesEnabled = enabled;
    RequestRedraw();
}

void CGridGraphics::SetYLinesEnabled(bool enabled)
{
    if (enabled == m_YLinesEnabled)
        return;
    m_YLinesEnabled = enabled;
    RequestRedraw();
}

float CGridGraphics::GetXExtraPixels() const
{
    return (m_XConfig.GetZoom() - 1.0f) * float(GetSize().width);
}

float CGridGraphics::GetYExtraPixels() const
{
    return (m_YConfig.GetZoom() - 1.0f) * float(GetSize().height);
}

void CGridGraphics::OnViewChanged()
{
    RequestRedraw();
}

void CGridGraphics::OnExtentChanged()
{
    m_ChangedEvents.Notify();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
