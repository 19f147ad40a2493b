#include "Zephal/DataModel/GUIWidgets/GUIRulerGraphics.h"

#include "Zephal/DataModel/GUIWidgets/GraphCoordinates.h"

#include <algorithm>
#include <cmath>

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

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& config)
    : m_Vertical(0), m_Config(config), m_Margin(0), m_Center(true), m_LabelsDrawn(0),
      m_WalkSteps(0), m_TextViewer(m_LabelParam), m_TextDrawer(m_TextViewer),
      m_OnViewChanged(this, &CGUIRulerGraphics::OnViewChanged)
{
    m_TextDrawer.SetTransparent(true);
    m_TextDrawer.SetAutoSizeBoth(true);
    m_Config.GetChangedEvent().AddListener(m_OnViewChanged);
}

CGUIRulerGraphics::~CGUIRulerGraphics()
{
    m_Config.GetChangedEvent().RemoveListener(&m_OnViewChanged);
}

void CGUIRulerGraphics::SetLabel(float position)
{
    m_LabelParam.SetValue(m_Config.PositionToValue(position));
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    const int width = size.width;
    const int height = size.height;
    surface.SaveState();
    surface.SetTransparentText(true);
    const float visible = m_Config.GetVisiblePositionsCount();
    const double count = visible == -1.0f ? double(width) : double(visible);
    m_LabelsDrawn = 0;
    m_WalkSteps = 0;
    if (!(count > 1.0))
    {
        surface.RestoreState();
        return;
    }
    m_LabelParam.GetInfo().CopyFrom(m_Config.GetParamInfo());
    const float step = 1.0f / (float(count) - 1.0f);
    const float half = step / 2.0f;
    const float origin = m_Config.GetDefaultPosition(false);

    const bool vertical = m_Vertical != 0;
    const double margin = m_Margin;
    const int extent = vertical ? height : width;
    const double length = double(extent) - 1.0 - 2.0 * margin;
    // A position's pixel along the axis (0 at its low end, length at its high end) and the
    // same pixel on the ruler (x, or y counted downwards).
    auto axisPixel = [&](float p) { return GC::Round(double(p) * length); };
    auto rulerPixel = [&](double a) { return vertical ? double(extent) - margin - a : a + margin; };
    auto axisFromRuler = [&](double r)
    { return vertical ? double(extent) - margin - r : r - margin; };

    // A label's span along the ruler: centred on its pixel or starting there, and kept inside the
    // ruler, so that a label at either end is pulled in whole rather than cut by the clip.
    struct SSpan
    {
        int low;
        int high;
    };
    auto span = [&](double r, int labelExtent)
    {
        const double offset = m_Center ? double(labelExtent / 2) : 0.0;
        const double room = std::max(0, extent - labelExtent);
        const double low = std::min(std::max(r - offset, 0.0), room);
        const int l = GC::ToPixel(low, extent);
        return SSpan{l, l + labelExtent};
    };
    Core::C2DPoint at(0, 0);
    auto draw = [&](const SSpan& s)
    {
        const Core::C2DSize label = m_TextDrawer.GetSize();
        const Core::C2DPoint target =
            vertical ? Core::C2DPoint(width - 1 - label.width, s.low) : Core::C2DPoint(s.low, 0);
        surface.Translate(Core::C2DPoint(target.x - at.x, target.y - at.y));
        at = target;
        m_TextDrawer.Draw(surface, nullptr);
        ++m_LabelsDrawn;
    };

    SetLabel(origin);
    m_TextViewer.Update();
    // Only positions on the axis get a label: a label beyond either end names a value the graph
    // does not show.
    bool first = false;
    SSpan firstSpan = {0, 0};
    const double originPixel = axisPixel(origin);
    if (originPixel >= 0.0 && originPixel <= length)
    {
        const Core::C2DSize label = m_TextDrawer.GetSize();
        firstSpan = span(rulerPixel(originPixel), vertical ? label.height : label.width);
        draw(firstSpan);
        first = true;
    }

    // Each walk draws a label only where it clears the one drawn before it (labels never
    // overlap). A label whose pixel still lies within the previous label is skipped before it is
    // formatted, and the steps up to the first one that can clear it are jumped over at once: a
    // draw sets at most about two labels per label drawn, whatever the positions count.
    auto walk = [&](bool forward)
    {
        const double sign = forward ? 1.0 : -1.0;
        // Along the ruler a forward walk goes right, or up (to lower y) when vertical.
        const bool downRuler = forward != vertical;
        bool have = first;
        SSpan last = firstSpan;
        float p =
            GC::WalkStart(origin, step, forward, forward ? -double(half) : 1.0 + double(half));
        while (forward ? p <= 1.0f + half : p >= -half)
        {
            ++m_WalkSteps;
            const double a = axisPixel(p);
            // The axis pixel the walk must reach before it can draw, when this step cannot.
            double need = 0.0;
            bool skip = true;
            if (a < 0.0 || a > length)
            {
                if ((a < 0.0) != forward) // past the end the walk goes to: nothing more to draw
                    break;
                need = forward ? 0.0 : length;
            }
            else
            {
                const double r = rulerPixel(a);
                if (have && (downRuler ? r < last.high : r > last.low - 1))
                    need = axisFromRuler(downRuler ? last.high : last.low - 1);
                else
                {
                    SetLabel(p);
                    const Core::C2DSize label = m_TextDrawer.GetSize();
                    const int labelExtent = vertical ? label.height : label.width;
                    const SSpan s = span(r, labelExtent);
                    if (have && (downRuler ? s.low < last.high : s.high > last.low))
                    {
                        const int offset = m_Center ? labelExtent / 2 : 0;
                        // Pulled in at the end of the ruler onto the previous label: every
                        // label further on would be pulled to the same place.
                        if (double(s.low) != r - double(offset))
                            break;
                        // Its own extent takes it onto the previous label: the next candidate
                        // must clear that by the label's size.
                        need = axisFromRuler(downRuler ? last.high + offset
                                                       : last.low - labelExtent + offset);
                    }
                    else
                    {
                        draw(s);
                        last = s;
                        have = true;
                        skip = false;
                    }
                }
            }
            float next = forward ? p + step : p - step;
            if (skip)
            {
                // The first step at or past the pixel needed (a thousandth of a step of slack
                // keeps float rounding from jumping over it).
                const double steps = std::max(
                    1.0, std::ceil((need / length - double(p)) * sign / double(step) - 1e-3));
                if (!(steps < 1e9)) // a ruler of no length has room for no second label
                    break;
                next = static_cast<float>(double(p) + sign * steps * double(step));
            }
            if (next == p)
                break;
            p = next;
        }
    };
    walk(true);
    walk(false);
    surface.RestoreState();
}

void CGUIRulerGraphics::SetVertical(int vertical)
{
    if (vertical == m_Vertical)
        return;
    m_Vertical = vertical;
    RequestRedraw();
}

void CGUIRulerGraphics::SetMargin(int margin)
{
    if (margin == m_Margin)
        return;
    m_Margin = margin;
    RequestRedraw();
}

void CGUIRulerGraphics::SetCenter(bool center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    RequestRedraw();
}

void CGUIRulerGraphics::SetColor(const Graphics::CColor& color)
{
    if (color == m_TextDrawer.GetTextColor())
        return;
    m_TextDrawer.SetTextColor(color);
    RequestRedraw();
}

void CGUIRulerGraphics::SetFont(const Graphics::IFont& font)
{
    m_TextDrawer.SetFont(font);
    RequestRedraw();
}

void CGUIRulerGraphics::FitHeightToText()
{
    m_TextDrawer.UpdateAutoSize();
    const int height = m_TextDrawer.GetSize().height;
    if (height != 0)
        SetSize(Core::C2DSize(GetSize().width, height));
}

void CGUIRulerGraphics::OnViewChanged()
{
    RequestRedraw();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
