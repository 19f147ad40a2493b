/*
 * Paints a parameter's range as a gradient between two colours. Draw works out how many colours
 * are needed, fills a one-pixel-thick strip by turning positions into values and values into
 * colours, then stretches the strip over the drawer. The strip's memory is kept between draws but
 * its colours are computed anew each time, so setters and axis changes need only ask for a redraw.
 */
#include "Zephal/DataModel/GUIWidgets/ColorScaleGraphics.h"

#include "Zephal/DataModel/GUIWidgets/GraphCoordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig& config)
    : m_Vertical(0), m_Config(config), m_Strip(Core::C2DSize(0, 0), 32),
      m_OnViewChanged(this, &CColorScaleGraphics::OnViewChanged)
{
    m_ColorRange.SetLowColor(Graphics::CColor(0, 0, 0));
    m_ColorRange.SetHighColor(Graphics::CColor(255, 255, 255));
    m_Config.GetChangedEvent().AddListener(m_OnViewChanged);
}

CColorScaleGraphics::~CColorScaleGraphics()
{
    m_Config.GetChangedEvent().RemoveListener(&m_OnViewChanged);
}

void CColorScaleGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    const bool vertical = m_Vertical != 0;
    const int length = vertical ? size.height : size.width;
    // The state is saved before clipping, so every exit below has to restore it.
    surface.SaveState();
    surface.ClipToRect(Core::C2DRectangle(0, 0, size.width, size.height));
    int count = length;
    const float visible = m_Config.GetVisiblePositionsCount();
    // A count of -1 keeps one colour per pixel. Otherwise each discrete position gets one colour,
    // so 5 positions become 5 colours stretched over the whole length.
    if (visible != -1.0f)
        count = GC::ToCount(std::trunc(double(visible) + 0.5), 0, GC::kMaxBitmapEdge);
    count = std::min(count, int(GC::kMaxBitmapEdge));
    if (count <= 1)
    {
        surface.RestoreState();
        return;
    }

    // Room is taken for the longer of the two counts: 5 colours on a 200-pixel drawer still ask
    // for 200, so a later change to one colour per pixel needs no new strip.
    const int needed = std::min(std::max(count, length), int(GC::kMaxBitmapEdge));
    const Core::C2DSize strip = m_Strip.GetSize();
    // Turning the scale also lands here, since a 200 x 1 strip is too low for a vertical gradient
    // of 200 rows.
    if (vertical ? strip.height < needed || strip.width < 1
                 : strip.width < needed || strip.height < 1)
        m_Strip.SetSize(vertical ? Core::C2DSize(1, needed) : Core::C2DSize(needed, 1));
    unsigned char* pixels = static_cast<unsigned char*>(m_Strip.GetPixels());
    if (pixels == nullptr)
    {
        surface.RestoreState();
        return;
    }
    // 32-bit rows are 4 x width bytes (BitmapContext.h).
    const size_t rowBytes = size_t(m_Strip.GetSize().width) * 4;

    const Objects::IConstParamInfo& info = m_Config.GetParamInfo();
    const float min = info.GetMin();
    const float max = info.GetMax();
    const float step = 1.0f / float(count - 1);
    // Row 0 is the top, so a vertical scale runs downwards from the high end: with 5 colours the
    // positions are 1, 0.75, 0.5, 0.25 and 0.
    float p = vertical ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float v = m_Config.PositionToValue(p);
        // An empty range would divide by zero. For a range of 0 to 10, v = 2.5 gives t = 0.25.
        const float t = max == min ? v - min : (v - min) / (max - min);
        Graphics::CColor color;
        m_ColorRange.GetColorAt(t, color);
        const uint32_t word = color.ToOpaquePixel();
        uint32_t* pixel = vertical ? reinterpret_cast<uint32_t*>(pixels + size_t(i) * rowBytes)
                                   : reinterpret_cast<uint32_t*>(pixels) + i;
        *pixel = word;
        p = vertical ? p - step : p + step;
    }
    // Only the first count pixels are the source, because a strip kept from an earlier draw can be
    // longer and hold old colours behind them.
    surface.DrawBitmap(
        m_Strip, vertical ? Core::C2DRectangle(0, 0, 1, count) : Core::C2DRectangle(0, 0, count, 1),
        Core::C2DRectangle(0, 0, size.width, size.height));
    surface.RestoreState();
}

void CColorScaleGraphics::SetLowColor(const Graphics::CColor& color)
{
    m_ColorRange.SetLowColor(color);
    RequestRedraw();
}

void CColorScaleGraphics::SetHighColor(const Graphics::CColor& color)
{
    m_ColorRange.SetHighColor(color);
    RequestRedraw();
}

void CColorScaleGraphics::SetVertical(int vertical)
{
    if (vertical == m_Vertical)
        return;
    m_Vertical = vertical;
    RequestRedraw();
}

void CColorScaleGraphics::OnViewChanged()
{
    RequestRedraw();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
