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
    : m_Vertical(0), m_Config(config), m_Margin(0), m_Center(true), m_LabelsDrawn(0), m_WalkSteps(0), m_TextViewer(m_LabelParam),
      m_TextDrawer(m_TextViewer), m_OnViewChanged(this, &CGUIRulerGraphics::OnViewChanged)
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
    if (!(count > 1.0))
    {
        surface.RestoreState();
        return;
    }
    m_LabelsDrawn = 0;
    m_WalkSteps = 0;
    m_LabelParam.GetInfo().CopyFrom(m_Config.GetParamInfo());
    const float step = 1.0f / (float(count) - 1.0f);
    const float half = step / 2.0f;
    const float origin = m_Config.GetDefaultPosition(false);
    SetLabel(origin);
    m_TextViewer.Update();

    // The label's top-left corner at position p, for the current label size.
    const bool vertical = m_Vertical != 0;
    const double margin = m_Margin;
    const float length = float((vertical ? double(height) : double(width)) - 1.0 - 2.0 * margin);
    auto place = [&](float p) {
        const Core::C2DSize label = m_TextDrawer.GetSize();
        if (vertical)
            return Core::C2DPoint(width - 1 - label.width,
                                  GC::ToPixel(double(height) - margin - GC::Round(double(p * length)),
                                              height));
        const double shift = m_Center ? double(label.width / 2) : 0.0;
        return Core::C2DPoint(GC::ToPixel(GC::Round(double(p * length)) + margin - shift, width), 0);
    };

    if (vertical && m_Center)
        surface.Translate(Core::C2DPoint(0, -(m_TextDrawer.GetSize().height / 2)));
    Core::C2DPoint at = place(origin);
    surface.Translate(at);
    m_TextDrawer.Draw(surface, nullptr);
    ++m_LabelsDrawn;
    const Core::C2DSize first = m_TextDrawer.GetSize();

    // Each walk skips the labels that would overlap the one drawn before them by half its
    // extent or more: a label is only set (formatted) once its position lies at least half that
    // label's width (height when vertical), and one pixel, away along the ruler. Labels that only
    // touch are still drawn, as they always were. Steps that fall short are jumped over in one
    // go, so a positions count far above the pixel count costs about one step per label drawn.
    auto walk = [&](bool forward) {
        const double sign = forward ? 1.0 : -1.0;
        float drawnAt = origin;
        int extent = vertical ? first.height : first.width;
        double pixels = GC::Round(double(origin * length));
        float p = GC::WalkStart(origin, step, forward,
                                forward ? -double(half) : 1.0 + double(half));
        while (forward ? p <= 1.0f + half : p >= -half)
        {
            ++m_WalkSteps;
            const double gap = std::max(extent / 2, 1);
            float next;
            if (std::fabs(GC::Round(double(p * length)) - pixels) >= gap)
            {
                SetLabel(p);
                const Core::C2DPoint label = place(p);
                surface.Translate(Core::C2DPoint(label.x - at.x, label.y - at.y));
                at = label;
                m_TextDrawer.Draw(surface, nullptr);
                ++m_LabelsDrawn;
                const Core::C2DSize size = m_TextDrawer.GetSize();
                extent = vertical ? size.height : size.width;
                pixels = GC::Round(double(p * length));
                drawnAt = p;
                next = forward ? p + step : p - step;
            }
            else
            {
                // The first step far enough from the label just drawn; one pixel more than
                // the gap covers the rounding of both positions.
                const double target = double(drawnAt) + sign * (gap + 1.0) / std::fabs(double(length));
                const double steps =
                    std::max(1.0, std::ceil((target - double(p)) * sign / double(step)));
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
