/*
 * Samples a surface on a regular grid in position space and sends it to OpenGL as points, lines or
 * filled quads. ReadSampling turns each axis config into an interval count and a step, and both
 * GetDrawCost and DrawObject start from it, so the reported cost matches the grid before any
 * allowance shrinks it. DrawObject then fills the position, height and colour buffers through
 * Sample, and only afterwards emits vertices from them. The setters and the viewer's
 * surface-changed event both end in the inherited child-changed handling.
 */
#include "Zephal/DataModel/GUIWidgets/3DColorSurface.h"

#include "Platform/GL/GLFunctions.h"
#include "Zephal/Core/Limits.h"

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
    // A count of -1 means the config has no positions count.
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
    // Zoom alters only the step: with 11 samples and a visible count of 6, the 10 intervals are
    // 0.2 wide and span 2.0 instead of 1.0.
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
    // An infinite visible count gives a step of 0 and is refused here.
    return std::isfinite(step) && step > 0;
}

// The points of a grid of that many intervals on each axis: what drawing it costs.
int64_t GridPoints(int intervalsX, int intervalsY)
{
    // Widening the first factor makes the product 64-bit; 3 by 4 intervals give 4 x 5 = 20 points.
    return int64_t(intervalsX + 1) * (intervalsY + 1);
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
    // The listener is inherited and m_Viewer is a member, so the viewer is destroyed first;
    // detaching happens while both still exist.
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
    // The colour is held twice, here for the getter and the equality test and in m_ColorRange for
    // sampling, so both change before the notification.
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
    // The NaN test is needed because std::max(0.0f, NaN) yields 0, which would pick the low
    // colour. A height of 1.3 takes the colour at 1 but is returned as 1.3.
    const float at = std::isnan(height) ? 1.0f : std::min(1.0f, std::max(0.0f, height));
    float rgb[3] = {0, 0, 0};
    m_ColorRange.GetRGBFloatsAt(at, rgb);
    color = VMath::Vector3<float>(rgb[0], rgb[1], rgb[2]);
    return height;
}

int64_t C3DColorSurface::GetDrawCost() const
{
    int nx = 0, ny = 0;
    double stepX = 0, stepY = 0;
    if (!ReadSampling(m_Viewer.GetXConfig(), nx, stepX) ||
        !ReadSampling(m_Viewer.GetYConfig(), ny, stepY))
        return 0;
    return GridPoints(nx, ny);
}

void C3DColorSurface::DrawObject()
{
    int nx = 0, ny = 0;
    double stepXd = 0, stepYd = 0;
    if (!ReadSampling(m_Viewer.GetXConfig(), nx, stepXd) ||
        !ReadSampling(m_Viewer.GetYConfig(), ny, stepYd))
        return;
    const int64_t allowance = GetDrawAllowance();
    const int64_t cost = GetDrawCost();
    // A negative allowance means no limit.
    if (allowance >= 0 && cost > allowance)
    {
        // Held to the grant: both axes shrink alike, each keeping its span in wider steps.
        if (allowance < GridPoints(1, 1))
            return;
        // Points grow with the product of both axes, hence the square root: 128 x 128 = 16384
        // points under an allowance of 4096 give a scale of 0.5 and 64 x 64 points.
        const double scale = std::sqrt(double(allowance) / double(cost));
        int heldX = std::max(1, static_cast<int>((nx + 1) * scale) - 1);
        int heldY = std::max(1, static_cast<int>((ny + 1) * scale) - 1);
        // The floor of one interval can leave a thin grid over the allowance. For 2 x 100 points
        // and an allowance of 50, the first guess is 2 x 50, and the longer axis then shrinks to
        // 25 samples.
        while (GridPoints(heldX, heldY) > allowance)
        {
            if (heldX >= heldY && heldX > 1)
                --heldX;
            else if (heldY > 1)
                --heldY;
            else
                return;
        }
        // The steps are widened before nx and ny are overwritten, since the span to keep is the
        // old step times the old interval count.
        stepXd = stepXd * nx / heldX;
        stepYd = stepYd * ny / heldY;
        nx = std::min(nx, heldX);
        ny = std::min(ny, heldY);
    }
    const float stepX = static_cast<float>(stepXd);
    const float stepY = static_cast<float>(stepYd);
    const float opacity = GetOpacity();

    // The grid of points, column by column (the positions accumulate as the quads used to).
    const int columns = nx + 1;
    const int rows = ny + 1;
    // Every value is written below before it is read.
    m_Xs.NonCopying::SetSize(columns, false);
    m_Ys.NonCopying::SetSize(rows, false);
    m_Heights.NonCopying::SetSize(columns * rows, false);
    m_Colors.NonCopying::SetSize(columns * rows, false);
    float x = m_Viewer.GetXConfig().GetStartPosition(false);
    float y = m_Viewer.GetYConfig().GetStartPosition(false);
    for (int i = 0; i < columns; ++i, x += stepX)
        m_Xs[i] = x;
    for (int j = 0; j < rows; ++j, y += stepY)
        m_Ys[j] = y;
    // Point (i, j) lives at i * rows + j, so with 5 rows point (2, 3) is entry 13; the vertex
    // lambda relies on the same layout.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            m_Heights[i * rows + j] = Sample(m_Xs[i], m_Ys[j], m_Colors[i * rows + j]);

    auto vertex = [&](int i, int j)
    {
        const VMath::Vector3<float>& c = m_Colors[i * rows + j];
        // OpenGL gives a vertex the current colour, so the colour must be sent first.
        glColor4f(c.x, c.y, c.z, opacity);
        glVertex3f(m_Xs[i], m_Ys[j], m_Heights[i * rows + j]);
    };
    // The mode must be set before glBegin, as OpenGL does not accept this call inside a begin/end
    // pair.
    glPolygonMode(GL_FRONT_AND_BACK, m_DrawStyle == k3DDrawPoints      ? GL_POINT
                                     : m_DrawStyle == k3DDrawWireframe ? GL_LINE
                                                                       : GL_FILL);
    if (m_DrawStyle == k3DDrawWireframe)
    {
        // Each edge once: the outlines of neighbouring quads share their edges, and a smoothed
        // line drawn twice costs the renderer twice and blends its fringe twice.
        for (int i = 0; i < columns; ++i)
        {
            glBegin(GL_LINE_STRIP);
            for (int j = 0; j < rows; ++j)
                vertex(i, j);
            glEnd();
        }
        // This pass adds the edges that cross the columns: 3 columns by 2 rows give 3 edges above
        // and 4 here, 7 in all.
        for (int j = 0; j < rows; ++j)
        {
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i < columns; ++i)
                vertex(i, j);
            glEnd();
        }
        return;
    }
    glBegin(GL_QUADS);
    // The loops stop at nx and ny because each quad also reads column i + 1 and row j + 1. Its
    // corners go round the perimeter, since swapping the last two would make the quad cross
    // itself.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
        {
            vertex(i, j);
            vertex(i + 1, j);
            vertex(i + 1, j + 1);
            vertex(i, j + 1);
        }
    glEnd();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
