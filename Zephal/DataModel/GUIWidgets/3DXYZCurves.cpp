/*
 * Draws one 3D line whose x and y come from two separate curves. The viewers' change events and
 * the two setters lead to the inherited child-changed handling, so a new count, colour or curve
 * takes the same route. DrawObject reads the stored count and colour, and uses fewer samples when
 * GetDrawCost exceeds the allowance it is given.
 */
#include "Zephal/DataModel/GUIWidgets/3DXYZCurves.h"

#include "Platform/GL/GLFunctions.h"
#include "Zephal/Core/Limits.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
// Each sample evaluates both curves.
constexpr int64_t kCostPerSample = 2;
} // namespace

C3DXYZCurves::C3DXYZCurves(Controls::IConstCurveObject& firstCurve,
                           Controls::IConstCurveObject& secondCurve)
    : m_FirstViewer(firstCurve), m_SecondViewer(secondCurve), m_SamplesCount(1024)
{
    m_FirstViewer.GetCurveChangedEvent().AddListener(&m_ChildListener);
    m_SecondViewer.GetCurveChangedEvent().AddListener(&m_ChildListener);
}

C3DXYZCurves::~C3DXYZCurves()
{
    m_FirstViewer.GetCurveChangedEvent().RemoveListener(&m_ChildListener);
    m_SecondViewer.GetCurveChangedEvent().RemoveListener(&m_ChildListener);
}

void C3DXYZCurves::SetSamplesCount(int count)
{
    if (!Core::Limits::IsValidCount(count, Core::Limits::kMax3DSamplesPerAxis))
        return;
    if (count == m_SamplesCount)
        return;
    m_SamplesCount = count;
    OnChildChanged();
}

void C3DXYZCurves::HoldSamplesCount(int count)
{
    const int most = static_cast<int>(Core::Limits::kMax3DSamplesPerAxis);
    // Clamping first means a count of -5 is stored as 0, where SetSamplesCount alone would keep
    // the old count.
    SetSamplesCount(count < 0 ? 0 : (count > most ? most : count));
}

void C3DXYZCurves::SetColor(const Graphics::CColor& color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    OnChildChanged();
}

int64_t C3DXYZCurves::GetDrawCost() const
{
    // The count is widened before the product, so the multiplication runs in 64 bits.
    return m_SamplesCount < 2 ? 0 : int64_t(m_SamplesCount) * kCostPerSample;
}

void C3DXYZCurves::DrawObject()
{
    int n = m_SamplesCount;
    const int64_t allowance = GetDrawAllowance();
    // A negative allowance sets no limit. With 1024 samples the cost is 2048, so an allowance of
    // 1000 leaves 500 samples.
    if (allowance >= 0 && GetDrawCost() > allowance)
        n = static_cast<int>(allowance / kCostPerSample);
    // At least two samples are needed for a segment, and this also keeps the divisor n - 1 above
    // zero.
    if (n < 2)
        return;
    glBegin(GL_LINES);
    SendColor(m_Color.R, m_Color.G, m_Color.B);
    const Controls::CParamViewerConfig& firstX = m_FirstViewer.GetXConfig();
    const Controls::CParamViewerConfig& secondX = m_SecondViewer.GetXConfig();
    const float intervals = static_cast<float>(n - 1);
    float p1 = firstX.GetStartPosition(false);
    float p2 = secondX.GetStartPosition(false);
    const float d1 = (firstX.GetEndPosition(false) - p1) / intervals;
    const float d2 = (secondX.GetEndPosition(false) - p2) / intervals;
    for (int i = 0; i < n; ++i)
    {
        const float x = m_FirstViewer.GetPositionValue(p1, false);
        const float y = m_SecondViewer.GetPositionValue(p2, false);
        const float z = (p1 + p2) * 0.5f;
        // With n = 4 the vertices sent are 1 + 2 + 2 + 1 = 6, which GL_LINES pairs into three
        // segments.
        glVertex3f(x, y, z);
        // An inner sample ends one segment and starts the next.
        if (i > 0 && i < n - 1)
            glVertex3f(x, y, z);
        p1 += d1;
        p2 += d2;
    }
    glEnd();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
