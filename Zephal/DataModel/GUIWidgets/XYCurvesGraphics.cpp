/*
 * Plots one curve against another by sampling both at the same evenly spaced positions and turning
 * each pair of results into a point. Setters and curve changes only request a redraw; the sampling
 * itself is done afresh in Draw. View and size changes take a separate path, through the
 * view-changed event, whose listeners can then read the extra pixels again.
 */
#include "Zephal/DataModel/GUIWidgets/XYCurvesGraphics.h"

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
}

const int CXYCurvesGraphics::kMaxPositionsCount = GC::kMaxSamples;

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& xCurveViewer,
                                     Controls::ICurveViewer& yCurveViewer)
    : m_XCurveViewer(&xCurveViewer), m_YCurveViewer(&yCurveViewer), m_PenStyle(0),
      m_GraphStyle(kDots), m_AntiAlias(false), m_PositionsCount(1024),
      m_OnViewChanged(this, &CXYCurvesGraphics::OnViewChanged),
      m_OnCurveChanged(this, &CXYCurvesGraphics::OnCurveChanged)
{
    m_XCurveViewer->GetConfigChangedEvent().AddListener(m_OnViewChanged);
    m_YCurveViewer->GetConfigChangedEvent().AddListener(m_OnViewChanged);
    // The drawer's own size shares the view command because the extra pixels scale with width and
    // height.
    GetSizeEvents().AddListener(m_OnViewChanged);
    m_XCurveViewer->GetCurveChangedEvent().AddListener(m_OnCurveChanged);
    m_YCurveViewer->GetCurveChangedEvent().AddListener(m_OnCurveChanged);
}

CXYCurvesGraphics::~CXYCurvesGraphics()
{
    // Both viewers must still exist here, as the member commands are taken off their events.
    m_XCurveViewer->GetConfigChangedEvent().RemoveListener(&m_OnViewChanged);
    m_YCurveViewer->GetConfigChangedEvent().RemoveListener(&m_OnViewChanged);
    GetSizeEvents().RemoveListener(&m_OnViewChanged);
    m_XCurveViewer->GetCurveChangedEvent().RemoveListener(&m_OnCurveChanged);
    m_YCurveViewer->GetCurveChangedEvent().RemoveListener(&m_OnCurveChanged);
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const float n = float(m_PositionsCount);
    // Also stops negative counts, and keeps the division by n - 1 below away from zero.
    if (n <= 1.0f)
        return;
    const Core::C2DSize size = GetSize();
    const int width = size.width;
    const int height = size.height;
    if (width < 1 || height < 1)
        return;
    surface.SaveState();
    surface.SetColor(m_Color);
    surface.SetPenStyle(m_PenStyle);
    const int count = static_cast<int>(n + 0.5f);
    // Five positions give a step of 0.25 and t = 0, 0.25, 0.5, 0.75, 1. For steps a float cannot
    // hold exactly, the running sum can end slightly off 1.
    const float step = 1.0f / (n - 1.0f);
    // One less than the size, so position 1 lands on the last column: a width of 101 maps it to x
    // = 100.
    const float spanX = float(width - 1);
    const float spanY = float(height - 1);
    float t = 0.0f;
    if (m_AntiAlias)
    {
        std::vector<Graphics::C2DFloatPoint> points(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k, t += step)
        {
            const float a = m_XCurveViewer->GetPositionValue(t, false);
            const float b = m_YCurveViewer->GetPositionValue(t, false);
            // Rows count downwards, so y is flipped. With a height of 50 and b = 0.5, y is 50 -
            // 24.5 - 1 = 24.5, and the fraction is kept.
            points[k] = Graphics::C2DFloatPoint(
                GC::ToFloat(double(a * spanX), width),
                GC::ToFloat(double(float(height) - b * spanY - 1.0f), height));
        }
        if (m_GraphStyle == kCurve)
            surface.DrawPolyline(points.data(), count);
        else
            surface.DrawPoints(points.data(), count);
    }
    else
    {
        std::vector<Core::C2DPoint> points(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k, t += step)
        {
            const float a = m_XCurveViewer->GetPositionValue(t, false);
            const float b = m_YCurveViewer->GetPositionValue(t, false);
            // The offset is rounded before the flip. With a height of 50 and b = 0.5, 24.5 rounds
            // to 25 and y is 50 - 25 - 1 = 24.
            points[k] = Core::C2DPoint(
                GC::ToPixel(GC::Round(double(a * spanX)), width),
                GC::ToPixel(double(height) - GC::Round(double(b * spanY)) - 1.0, height));
        }
        if (m_GraphStyle == kCurve)
            surface.DrawPolyline(points.data(), count);
        else
            surface.DrawPoints(points.data(), count);
    }
    // The early returns all come before SaveState, so each save has its restore.
    surface.RestoreState();
}

void CXYCurvesGraphics::SetColor(const Graphics::CColor& color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    RequestRedraw();
}

void CXYCurvesGraphics::SetPenStyle(int penStyle)
{
    if (penStyle == m_PenStyle)
        return;
    m_PenStyle = penStyle;
    RequestRedraw();
}

void CXYCurvesGraphics::SetGraphStyle(EGraphStyle graphStyle)
{
    // A style written as a number from a skin's model: anything but dots joins the points.
    if (graphStyle != kDots)
        graphStyle = kCurve;
    // Compared after the mapping, so another non-dots number on a joined graph causes no redraw.
    if (graphStyle == m_GraphStyle)
        return;
    m_GraphStyle = graphStyle;
    RequestRedraw();
}

void CXYCurvesGraphics::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_AntiAlias)
        return;
    m_AntiAlias = antiAlias;
    RequestRedraw();
}

void CXYCurvesGraphics::SetPositionsCount(int count)
{
    // Limited before the comparison: asking for more than the maximum when already there redraws
    // nothing. There is no lower limit here; Draw handles small and negative counts.
    if (count > kMaxPositionsCount)
        count = kMaxPositionsCount;
    if (count == m_PositionsCount)
        return;
    m_PositionsCount = count;
    RequestRedraw();
}

// Narrows the range at both ends before the general setter: -5 becomes 0 and 20000 becomes 16384.
void CXYCurvesGraphics::HoldPositionsCount(int count)
{
    SetPositionsCount(
        count < 0 ? 0 : (count > kMaxSkinPositionsCount ? kMaxSkinPositionsCount : count));
}

// Uses the x viewer's Y settings because that curve's output runs horizontally. A zoom of 2.5 on a
// width of 200 gives 300 extra pixels; a zoom of 1 gives none.
float CXYCurvesGraphics::GetXExtraPixels() const
{
    return (m_XCurveViewer->GetYConfig().GetZoom() - 1.0f) * float(GetSize().width);
}

float CXYCurvesGraphics::GetYExtraPixels() const
{
    return (m_YCurveViewer->GetYConfig().GetZoom() - 1.0f) * float(GetSize().height);
}

// Only tells the listeners; no redraw is requested here.
void CXYCurvesGraphics::OnViewChanged()
{
    m_ViewChangedEvent.Notify();
}

void CXYCurvesGraphics::OnCurveChanged()
{
    RequestRedraw();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
