#include "Zephal/DataModel/GUIWidgets/3DColorSurface.h"

#include "Zephal/Core/Limits.h"

#include <GL/gl.h>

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
// The intervals and the step of one axis; false when the axis has fewer than 2 samples.
bool ReadSampling(const Controls::IParamViewerConfig& config, int& intervals, double& step)
{
    const int count = config.GetPositionsCount();
    if (count == -1)
    {
        intervals = 127;
    }
    else
    {
        const int samples = static_cast<int>(count + 0.5);
        if (samples <= 1)
            return false;
        intervals = samples - 1;
    }
    step = 1.0 / intervals;
    const float visible = config.GetVisiblePositionsCount();
    if (visible > 1)
        step = 1.0 / (double(visible) - 1.0);
    const int maxIntervals = Core::Limits::kMax3DSamplesPerAxis - 1;
    if (intervals > maxIntervals)
    {
        // The same span in fewer, wider steps.
        step = step * intervals / maxIntervals;
        intervals = maxIntervals;
    }
    return std::isfinite(step) && step > 0;
}
} // namespace

C3DColorSurface::C3DColorSurface(Controls::IConstSurfaceObject& surface)
    : m_Viewer(surface), m_LowColor(0, 0, 0), m_HighColor(255, 255, 255), m_DrawStyle(k3DDrawSolid)
{
    m_ColorRange.SetHighColor(m_HighColor);
    m_ColorRange.SetLowColor(m_LowColor);
    m_Viewer.GetSurfaceChangedEvent().AddListener(&m_ChildListener);
}

C3DColorSurface::~C3DColorSurface()
{
    m_Viewer.GetSurfaceChangedEvent().RemoveListener(&m_ChildListener);
}

void C3DColorSurface::SetDrawStyle(E3DDrawStyle style)
{
    if (style == m_DrawStyle)
        return;
    m_DrawStyle = style;
    OnChildChanged();
}

void C3DColorSurface::SetLowColor(const Graphics::CColor& color)
{
    if (color == m_LowColor)
        return;
    m_LowColor = color;
    m_ColorRange.SetLowColor(color);
    OnChildChanged();
}

void C3DColorSurface::SetHighColor(const Graphics::CColor& color)
{
    if (color == m_HighColor)
        return;
    m_HighColor = color;
    m_ColorRange.SetHighColor(color);
    OnChildChanged();
}

float C3DColorSurface::Sample(float x, float y, VMath::Vector3<float>& color) const
{
    const float height = m_Viewer.GetPositionValue(x, y, false);
    const float at = std::isnan(height) ? 1.0f : std::min(1.0f, std::max(0.0f, height));
    float rgb[3] = {0, 0, 0};
    m_ColorRange.GetRGBFloatsAt(at, rgb);
    color = VMath::Vector3<float>(rgb[0], rgb[1], rgb[2]);
    return height;
}

void C3DColorSurface::DrawObject()
{
    int nx = 0, ny = 0;
    double stepXd = 0, stepYd = 0;
    if (!ReadSampling(m_Viewer.GetXConfig(), nx, stepXd) ||
        !ReadSampling(m_Viewer.GetYConfig(), ny, stepYd))
        return;
    const float stepX = static_cast<float>(stepXd);
    const float stepY = static_cast<float>(stepYd);
    const float opacity = GetOpacity();

    glPolygonMode(GL_FRONT_AND_BACK, m_DrawStyle == k3DDrawPoints      ? GL_POINT
                                     : m_DrawStyle == k3DDrawWireframe ? GL_LINE
                                                                       : GL_FILL);
    glBegin(GL_QUADS);
    // Every row value is written below before it is read.
    m_HeightRow.NonCopying::SetSize(ny + 1, false);
    m_ColorRow.NonCopying::SetSize(ny + 1, false);

    float x = m_Viewer.GetXConfig().GetStartPosition(false);
    const float y0 = m_Viewer.GetYConfig().GetStartPosition(false);
    float y = y0;
    for (int j = 0; j <= ny; ++j)
    {
        m_HeightRow[j] = Sample(x, y, m_ColorRow[j]);
        y += stepY;
    }
    for (int i = 0; i < nx; ++i)
    {
        const float nextX = x + stepX;
        VMath::Vector3<float> lowColor;
        float low = Sample(nextX, y0, lowColor);
        y = y0;
        for (int j = 0; j < ny; ++j)
        {
            const float nextY = y + stepY;
            VMath::Vector3<float> highColor;
            const float high = Sample(nextX, nextY, highColor);
            const VMath::Vector3<float>& c0 = m_ColorRow[j];
            const VMath::Vector3<float>& c1 = m_ColorRow[j + 1];
            glColor4f(c0.x, c0.y, c0.z, opacity);
            glVertex3f(x, y, m_HeightRow[j]);
            glColor4f(lowColor.x, lowColor.y, lowColor.z, opacity);
            glVertex3f(nextX, y, low);
            glColor4f(highColor.x, highColor.y, highColor.z, opacity);
            glVertex3f(nextX, nextY, high);
            glColor4f(c1.x, c1.y, c1.z, opacity);
            glVertex3f(x, nextY, m_HeightRow[j + 1]);
            // Row j is done with the old column: it takes the new one.
            m_HeightRow[j] = low;
            m_ColorRow[j] = lowColor;
            low = high;
            lowColor = highColor;
            y = nextY;
        }
        m_HeightRow[ny] = low;
        m_ColorRow[ny] = lowColor;
        x = nextX;
    }
    glEnd();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
