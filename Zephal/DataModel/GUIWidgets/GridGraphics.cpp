#include "Zephal/DataModel/GUIWidgets/GridGraphics.h"

#include "Zephal/DataModel/GUIWidgets/GraphCoordinates.h"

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

// The subdivision offsets of one step: R(i x d / (S + 1) x L), i = 1 .. S.
std::vector<double> Subdivisions(int count, float step, float length)
{
    std::vector<double> offsets(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        offsets[i - 1] = GC::Round(double(float(i) * step / float(count + 1) * length));
    return offsets;
}

const int kMaxSubdivisions = GC::kMaxBitmapEdge;
} // namespace

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xConfig,
                             Controls::IParamViewerConfig& yConfig)
    : m_XConfig(xConfig), m_YConfig(yConfig), m_XLinesEnabled(true), m_YLinesEnabled(true),
      m_PenStyle(0), m_OriginPenStyle(0), m_SubdivPenStyle(0), m_XSubdivCount(0),
      m_YSubdivCount(0), m_OnViewChanged(this, &CGridGraphics::OnViewChanged),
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
        const int x = GC::ToPixel(GC::Round(double(length * m_XConfig.GetDefaultPosition(false))), width);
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
    const float step = 1.0f / (float(count) - 1.0f);
    const float length = float(width - 1);
    const float origin = m_XConfig.GetDefaultPosition(false);
    const std::vector<double> subs = Subdivisions(m_XSubdivCount, step, length);
    auto column = [&](float p) { return GC::Round(double(p * length)); };
    auto line = [&](double x) {
        const int at = GC::ToPixel(x, width);
        surface.DrawLine(Core::C2DPoint(at, 0), Core::C2DPoint(at, height));
    };

    // Right of the origin.
    float p = GC::WalkStart(origin, step, true, -1.5 / length);
    double x = column(p);
    while (x < width)
    {
        SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
        for (double sub : subs)
            line(x - sub);
        SetPen(surface, m_Color, m_PenStyle);
        line(x);
        const float next = p + step;
        if (next == p)
            break;
        p = next;
        x = column(p);
    }
    // The subdivisions between the last main line inside and the first one outside.
    SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
    for (double sub : subs)
        if (x - sub < width)
            line(x - sub);

    // Left of the origin.
    p = GC::WalkStart(origin, step, false, double(width) / length);
    x = column(p);
    while (x >= 0)
    {
        SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
        for (double sub : subs)
            line(x + sub);
        SetPen(surface, m_Color, m_PenStyle);
        line(x);
        const float next = p - step;
        if (next == p)
            break;
        p = next;
        x = column(p);
    }
    SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
    for (double sub : subs)
        if (x + sub >= 0)
            line(x + sub);
}

void CGridGraphics::DrawHorizontalLines(Graphics::IDrawSurface& surface, int width, int height)
{
    const double count = AxisCount(m_YConfig, height);
    if (!(count > 1.0))
        return;
    const float step = 1.0f / (float(count) - 1.0f);
    const float length = float(height - 1);
    const float origin = m_YConfig.GetDefaultPosition(false);
    auto row = [&](float p) { return double(height - 1) - GC::Round(double(p * length)); };
    auto line = [&](double y) {
        const int at = GC::ToPixel(y, height);
        surface.DrawLine(Core::C2DPoint(0, at), Core::C2DPoint(width, at));
    };

    SetPen(surface, m_OriginColor, m_OriginPenStyle);
    line(row(origin));
    // A drawer one pixel high puts every line on y = 0: there is nothing to walk.
    if (height < 2)
        return;
    const std::vector<double> subs = Subdivisions(m_YSubdivCount, step, length);

    // Above the origin.
    float p = GC::WalkStart(origin, step, true, -1.5 / length);
    double y = row(p);
    while (y >= 0)
    {
        SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
        for (double sub : subs)
            line(y + sub);
        SetPen(surface, m_Color, m_PenStyle);
        line(y);
        const float next = p + step;
        if (next == p)
            break;
        p = next;
        y = row(p);
    }
    SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
    for (double sub : subs)
        if (y + sub >= 0)
            line(y + sub);

    // Below the origin.
    p = GC::WalkStart(origin, step, false, double(height) / length);
    y = row(p);
    while (y < height)
    {
        SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
        for (double sub : subs)
            line(y - sub);
        SetPen(surface, m_Color, m_PenStyle);
        line(y);
        const float next = p - step;
        if (next == p)
            break;
        p = next;
        y = row(p);
    }
    // Those below the drawer fall outside the clip.
    SetPen(surface, m_SubdivColor, m_SubdivPenStyle);
    for (double sub : subs)
        line(y - sub);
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
