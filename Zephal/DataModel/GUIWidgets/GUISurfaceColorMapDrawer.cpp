#include "Zephal/DataModel/GUIWidgets/GUISurfaceColorMapDrawer.h"

#include "Zephal/DataModel/GUIWidgets/GraphCoordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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
      m_AntiAlias(false), m_Pixels(Core::C2DSize(0, 0), 32), m_MapValid(false), m_MapX(0),
      m_MapY(0), m_MapSize(0, 0), m_MapSource(nullptr), m_SampleCount(0),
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

void CGUISurfaceColorMapDrawer::BoundSampleCounts(int width, int height, int& nx, int& ny)
{
    // Past kMaxSamplesPerPixel samples per pixel along an axis, or in the whole map, the map is
    // finer than the stretch to the drawer can show: the extra samples would only cost time and
    // memory.
    const int64_t most = int64_t(kMaxSamplesPerPixel) * width * height;
    nx = int(std::min<int64_t>(nx, int64_t(kMaxSamplesPerPixel) * width));
    ny = int(std::min<int64_t>(ny, int64_t(kMaxSamplesPerPixel) * height));
    if (int64_t(nx) * ny <= most)
        return;
    // Keep the coarser axis (a few discrete positions stay exact) and lower the finer one to
    // the budget; when both are fine, two samples per pixel each.
    const double rateX = double(nx) / width;
    const double rateY = double(ny) / height;
    if (rateX <= 2.0 && rateX <= rateY)
        ny = int(std::max<int64_t>(2, most / nx));
    else if (rateY <= 2.0)
        nx = int(std::max<int64_t>(2, most / ny));
    else
    {
        nx = 2 * width;
        ny = 2 * height;
    }
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface,
                                     const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    if (size.width < 1 || size.height < 1)
        return;
    int nx = SampleCount(m_Viewer.GetXConfig(), size.width);
    int ny = SampleCount(m_Viewer.GetYConfig(), size.height);
    if (nx <= 1 || ny <= 1)
        return;
    BoundSampleCounts(size.width, size.height, nx, ny);

    // The map is kept until what it shows changes: the surface or its axes (the viewer's
    // surface-changed event), the colours, the rate, the size, or the counts they give.
    const Controls::IConstSurfaceObject* source = &m_Viewer.GetSurface();
    if (!m_MapValid || nx != m_MapX || ny != m_MapY || size != m_MapSize || source != m_MapSource)
    {
        if (!Sample(size, nx, ny))
            return;
        m_MapValid = true;
        m_MapX = nx;
        m_MapY = ny;
        m_MapSize = size;
        m_MapSource = source;
    }
    surface.DrawBitmap(m_Pixels, Core::C2DRectangle(0, 0, nx, ny),
                       Core::C2DRectangle(0, 0, size.width, size.height));
}

bool CGUISurfaceColorMapDrawer::Sample(const Core::C2DSize& size, int nx, int ny)
{
    const Core::C2DSize needed(std::min(std::max(size.width, nx), int(GC::kMaxBitmapEdge)),
                               std::min(std::max(size.height, ny), int(GC::kMaxBitmapEdge)));
    const Core::C2DSize current = m_Pixels.GetSize();
    if (current.width < needed.width || current.height < needed.height)
        m_Pixels.SetSize(needed);
    unsigned char* pixels = static_cast<unsigned char*>(m_Pixels.GetPixels());
    if (pixels == nullptr)
        return false;
    // 32-bit rows are 4 x width bytes (BitmapContext.h).
    const size_t rowBytes = size_t(m_Pixels.GetSize().width) * 4;

    const float stepX = 1.0f / float(nx - 1);
    const float stepY = 1.0f / float(ny - 1);
    // Each sample is the viewer's GetPositionValue; the axis mappings (a power per value on a
    // logarithmic axis) are made once per column and once per row instead of once per sample.
    const Controls::IParamViewerConfig& xConfig = m_Viewer.GetXConfig();
    const Controls::IParamViewerConfig& yConfig = m_Viewer.GetYConfig();
    const Controls::IParamViewerConfig& zConfig = m_Viewer.GetZConfig();
    const Math::IBinaryFunction& values = m_Viewer.GetSurface().GetValue();
    if (m_RowValues.size() < static_cast<size_t>(ny))
        m_RowValues.resize(static_cast<size_t>(ny));
    float py = 0.0f;
    for (int j = 0; j < ny; ++j, py += stepY)
        m_RowValues[size_t(j)] = yConfig.PositionToValue(py);
    // Much of a map is at one end of the range (a spectrum's floor is held to position 0): a
    // sample at the previous sample's position takes its pixel without computing the colour
    // again (a NaN never equals, so it is computed each time as before).
    float lastZ = std::numeric_limits<float>::quiet_NaN();
    uint32_t lastPixel = 0;
    float px = 0.0f;
    for (int i = 0; i < nx; ++i, px += stepX)
    {
        const float x = xConfig.PositionToValue(px);
        for (int j = 0; j < ny; ++j)
        {
            const float z =
                zConfig.ValueToPosition(values.Evaluate(x, m_RowValues[size_t(j)]), true);
            if (z != lastZ)
            {
                Graphics::CColor color;
                m_ColorRange.GetColorAt(z, color);
                lastZ = z;
                lastPixel = color.ToOpaquePixel();
            }
            uint32_t* row = reinterpret_cast<uint32_t*>(pixels + size_t(ny - 1 - j) * rowBytes);
            row[i] = lastPixel;
        }
    }
    m_SampleCount += int64_t(nx) * ny;
    return true;
}

void CGUISurfaceColorMapDrawer::SetLowColor(const Graphics::CColor& color)
{
    if (color == m_LowColor)
        return;
    m_LowColor = color;
    m_ColorRange.SetLowColor(color);
    m_MapValid = false;
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Graphics::CColor& color)
{
    if (color == m_HighColor)
        return;
    m_HighColor = color;
    m_ColorRange.SetHighColor(color);
    m_MapValid = false;
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float sampleRate)
{
    if (!std::isfinite(sampleRate) || sampleRate < 0.0f || sampleRate == m_SampleRate)
        return;
    m_SampleRate = sampleRate;
    m_MapValid = false;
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
    m_MapValid = false;
    RequestRedraw();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
