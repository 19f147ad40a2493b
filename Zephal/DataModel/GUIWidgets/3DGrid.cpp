#include "Zephal/DataModel/GUIWidgets/3DGrid.h"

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
// Positions of one axis walk: each draws two lines.
constexpr int kMaxPositionsPerWalk = Core::Limits::kMax3DGridLines / 2;

struct SAxis
{
    double step;
    float start;
    float end;
    float def;
};

// False when the axis has too few positions or no usable step.
bool ReadAxis(const Controls::CParamViewerConfig& config, SAxis& axis)
{
    int count = config.GetPositionsCount();
    if (count == -1)
        count = 11;
    if (count <= 1)
        return false;
    const float visible = config.GetVisiblePositionsCount();
    axis.step = visible > 1 ? 1.0 / (double(visible) - 1.0) : 1.0 / (count - 1);
    if (!std::isfinite(axis.step) || !(axis.step > 0))
        return false;
    axis.start = config.GetStartPosition(false);
    axis.end = config.GetEndPosition(false);
    axis.def = config.GetDefaultPosition(false);
    return true;
}

// Every position of one axis walk, from the default up, then below it: the positions
// def + k x step strictly between start - step / 4 and end + step / 4 (a default outside that
// span starts at the first position inside it). Both walks share one budget; when the span
// holds more positions, the step is widened to a whole multiple of itself, so the lines still
// pass through the default and cover the whole span, only further apart.
template <class Line> void Walk(const SAxis& axis, int most, Line line)
{
    // Widening below needs room for a position on each side of the default.
    if (most < 3)
        return;
    const double low = double(axis.start) - axis.step / 4;
    const double high = double(axis.end) + axis.step / 4;
    const double def = axis.def;
    if (!(high > low))
        return;
    double step = axis.step;
    const double positions = (high - low) / step + 1.0;
    if (positions > most)
        step *= std::ceil(positions / (most - 2));
    if (!std::isfinite(step))
        return;
    int budget = most;
    double t = def >= low ? def : def + (std::floor((low - def) / step) + 1.0) * step;
    for (; t < high && budget > 0; t += step, --budget)
        line(static_cast<float>(t));
    t = def <= high ? def - step : def - (std::floor((def - high) / step) + 1.0) * step;
    for (; t > low && budget > 0; t -= step, --budget)
        line(static_cast<float>(t));
}
// The positions a walk over the whole span takes at the axis's step (the span and a quarter step
// each side, whatever the default), at most the bound of a walk: what a grid's cost pays for.
int64_t PaidPositions(const SAxis& axis)
{
    return static_cast<int64_t>(
        std::min(double(kMaxPositionsPerWalk), std::ceil(1.0 / axis.step) + 2.0));
}
} // namespace

C3DGrid::C3DGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo,
                 const Objects::IConstParamInfo& zInfo)
    : m_XConfig(xInfo), m_YConfig(yInfo), m_ZConfig(zInfo), m_Color(225, 225, 225)
{
    m_XConfig.GetChangedEvent().AddListener(&m_ChildListener);
    m_YConfig.GetChangedEvent().AddListener(&m_ChildListener);
    m_ZConfig.GetChangedEvent().AddListener(&m_ChildListener);
}

C3DGrid::~C3DGrid()
{
    m_XConfig.GetChangedEvent().RemoveListener(&m_ChildListener);
    m_YConfig.GetChangedEvent().RemoveListener(&m_ChildListener);
    m_ZConfig.GetChangedEvent().RemoveListener(&m_ChildListener);
}

void C3DGrid::SetColor(const Graphics::CColor& color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    OnChildChanged();
}

int64_t C3DGrid::GetDrawCost() const
{
    SAxis x, y, z;
    if (!ReadAxis(m_XConfig, x) || !ReadAxis(m_YConfig, y) || !ReadAxis(m_ZConfig, z))
        return 0;
    return (PaidPositions(x) + PaidPositions(y) + PaidPositions(z)) * 2 *
           Core::Limits::k3DSamplesPerGridLine;
}

void C3DGrid::DrawObject()
{
    SAxis x, y, z;
    if (!ReadAxis(m_XConfig, x) || !ReadAxis(m_YConfig, y) || !ReadAxis(m_ZConfig, z))
        return;
    // With a budget each walk takes at most the positions its cost paid for, all of them held
    // alike to a smaller allowance.
    int mostX = kMaxPositionsPerWalk, mostY = kMaxPositionsPerWalk, mostZ = kMaxPositionsPerWalk;
    const int64_t allowance = GetDrawAllowance();
    if (allowance >= 0)
    {
        const int64_t cost = GetDrawCost();
        const double scale = cost > allowance ? double(allowance) / double(cost) : 1.0;
        mostX = static_cast<int>(double(PaidPositions(x)) * scale);
        mostY = static_cast<int>(double(PaidPositions(y)) * scale);
        mostZ = static_cast<int>(double(PaidPositions(z)) * scale);
    }
    SendColor(m_Color.R, m_Color.G, m_Color.B);
    glBegin(GL_LINES);
    Walk(x, mostX,
         [&](float t)
         {
             glVertex3f(t, y.start, z.def);
             glVertex3f(t, y.end, z.def);
             glVertex3f(t, y.def, z.start);
             glVertex3f(t, y.def, z.end);
         });
    Walk(y, mostY,
         [&](float t)
         {
             glVertex3f(x.start, t, z.def);
             glVertex3f(x.end, t, z.def);
             glVertex3f(x.def, t, z.start);
             glVertex3f(x.def, t, z.end);
         });
    Walk(z, mostZ,
         [&](float t)
         {
             glVertex3f(x.def, y.start, t);
             glVertex3f(x.def, y.end, t);
             glVertex3f(x.start, y.def, t);
             glVertex3f(x.end, y.def, t);
         });
    glEnd();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
