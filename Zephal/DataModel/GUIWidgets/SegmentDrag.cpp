/*
 * Remembers where a drag segment began, so that positions are computed from its start and not
 * summed move by move.
 */
#include "Zephal/DataModel/GUIWidgets/SegmentDrag.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

void CSegmentDrag::Begin(const Core::C2DPoint& point, Controls::IParamControl* const* controls,
                         int count)
{
    // Clamping keeps the loops inside the two-element arrays: 5 becomes 2 and -1 becomes 0.
    m_Count = count < 0 ? 0 : (count > kMaxControls ? kMaxControls : count);
    for (int i = 0; i < m_Count; ++i)
        m_Controls[i] = controls[i];
    Anchor();
    m_Start = m_Last = point;
}

void CSegmentDrag::Follow(bool fine)
{
    if (fine == m_LastFine)
        return;
    // If the last move was at x 120 when the mode changed, a move to 124 counts 4 pixels.
    m_Start = m_Last;
    Anchor();
}

void CSegmentDrag::Moved(const Core::C2DPoint& point, bool fine)
{
    m_Last = point;
    m_LastFine = fine;
}

void CSegmentDrag::Anchor()
{
    for (int i = 0; i < m_Count; ++i)
        m_Anchors[i] = m_Controls[i]->GetPosition();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
