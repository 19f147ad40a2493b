#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMapDrawer.h"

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

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer)
    : m_Viewer(viewer), m_LowColor(0, 0, 0), m_HighColor(255, 255, 255), m_SampleRate(1.0f),
      m_AntiAlias(false), m_Pixels(Core::C2DSize(0, 0), 32),
      m_OnExtentChanged(this, &CGUISurfaceColorMapDrawer::OnExtentChanged),
      m_OnViewChanged(this, &CGUISurfaceColorMapDrawer::OnViewChanged)
{
    m_ColorRange.SetLowColor(m_LowColor);
    m_ColorRange.SetHighColor(m_HighColor);
    GetSizeEvents().AddListener(m_OnExtentChanged);
    m_Viewer.GetZoomChangedEvent().AddListener(m_OnExtentChanged);
    m_Viewer.GetSurfaceChangedEvent().AddListener(m_OnViewChanged);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer()
{
    GetSizeEvents().RemoveListener(&m_OnExtentChanged);
    m_Viewer.GetZoomChangedEvent().RemoveListener(&m_OnExtentChanged);
    m_Viewer.GetSurfaceChangedEvent().RemoveListener(&m_OnViewChanged);
}

int CGUISurfaceColorMapDrawer::SampleCount(const Controls::IParamViewerConfig& config,
                                           int length) const
{
    const float visible = config.GetVisiblePositionsCount();
    const double count = visible == -1.0f ? std::trunc(double(length) * double(m_SampleRate))
                                          : std::trunc(double(visible) + 0.5);
    return GC::ToCount(count, 0, GC::kMaxBitmapEdge);
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface,
                                     const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    if (size.width < 1 || size.height < 1)
        return;
    const int nx = SampleCount(m_Viewer.GetXConfig(), size.width);
    const int ny = SampleCount(m_Viewer.GetYConfig(), size.height);
    if (nx <= 1 || ny <= 1)
        return;

    const Core::C2DSize needed(std::min(std::max(size.width, nx), int(GC::kMaxBitmapEdge)),
                               std::min(std::max(size.height, ny), int(GC::kMaxBitmapEdge)));
    const Core::C2DSize current = m_Pixels.GetSize();
    if (current.width < needed.width || current.height < needed.height)
        m_Pixels.SetSize(needed);
    unsigned char* pixels = static_cast<unsigned char*>(m_Pixels.GetPixels());
    if (pixels == nullptr)
        return;
    // 32-bit rows are 4 x width bytes (BitmapContext.h).
    const size_t rowBytes = size_t(m_Pixels.GetSize().width) * 4;

    const float stepX = 1.0f / float(nx - 1);
    const float stepY = 1.0f / float(ny - 1);
    float px = 0.0f;
    for (int i = 0; i < nx; ++i, px += stepX)
    {
        float py = 0.0f;
        for (int j = 0; j < ny; ++j, py += stepY)
        {
            const float z = m_Viewer.GetPositionValue(px, py, true);
            Graphics::CColor color;
            m_ColorRange.GetColorAt(z, color);
            uint32_t* row = reinterpret_cast<uint32_t*>(pixels + size_t(ny - 1 - j) * rowBytes);
            row[i] = 0xFF000000u | uint32_t(color.R) << 16 | uint32_t(color.G) << 8 |
                     uint32_t(color.B);
        }
    }
    surface.DrawBitmap(m_Pixels, Core::C2DRectangle(0, 0, nx, ny),
                       Core::C2DRectangle(0, 0, size.width, size.height));
}

void CGUISurfaceColorMapDrawer::SetLowColor(const Graphics::CColor& color)
{
    if (color == m_LowColor)
        return;
    m_LowColor = color;
    m_ColorRange.SetLowColor(color);
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Graphics::CColor& color)
{
    if (color == m_HighColor)
        return;
    m_HighColor = color;
    m_ColorRange.SetHighColor(color);
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float sampleRate)
{
    if (!std::isfinite(sampleRate) || sampleRate < 0.0f || sampleRate == m_SampleRate)
        return;
    m_SampleRate = sampleRate;
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_AntiAlias)
        return;
    m_AntiAlias = antiAlias;
    RequestRedraw();
}

float CGUISurfaceColorMapDrawer::GetXExtraPixels() const
{
    return (m_Viewer.GetXConfig().GetZoom() - 1.0f) * float(GetSize().width);
}

float CGUISurfaceColorMapDrawer::GetYExtraPixels() const
{
    return (m_Viewer.GetYConfig().GetZoom() - 1.0f) * float(GetSize().height);
}

void CGUISurfaceColorMapDrawer::OnExtentChanged()
{
    m_ChangedEvents.Notify();
}

void CGUISurfaceColorMapDrawer::OnViewChanged()
{
    RequestRedraw();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
