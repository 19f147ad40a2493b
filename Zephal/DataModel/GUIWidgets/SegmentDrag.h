#pragma once
// CSegmentDrag: the part of a mouse drag over parameter controls that the knob and the scratch
// pad share. A drag runs in segments: a segment starts at a point with the controls' positions
// there (its anchor), and a control's position is the anchor's plus scale x moved / pixel range,
// moved counted from the segment's start point (right and up positive). When the fine mode
// differs from the previous move's, the segment restarts at the previous move's point with the
// controls' current positions, so the value never jumps.
//
// Threads: the UI thread only.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/DataModel/Controls/ParamControl.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CSegmentDrag
{
public:
    static const int kMaxControls = 2;

    // Starts a drag at point over the controls (at most kMaxControls, borrowed); the caller
    // then records the fine mode with Moved(point, fine).
    void Begin(const Core::C2DPoint& point, Controls::IParamControl* const* controls, int count);
    // Before a move: restarts the segment when the fine mode changed since the last move.
    void Follow(bool fine);
    // The distances from the segment's start to point, rightwards and upwards.
    float Right(const Core::C2DPoint& point) const
    {
        return static_cast<float>(point.x - m_Start.x);
    }
    float Up(const Core::C2DPoint& point) const { return static_cast<float>(m_Start.y - point.y); }
    // Control index's position after moving moved pixels (pixelRange must not be 0).
    float Position(int index, float moved, float scale, float pixelRange) const
    {
        return scale * moved / pixelRange + m_Anchors[index];
    }
    // After a move: point and fine mode become the last move's.
    void Moved(const Core::C2DPoint& point, bool fine);

private:
    void Anchor();

    Controls::IParamControl* m_Controls[kMaxControls] = {};
    float m_Anchors[kMaxControls] = {};
    int m_Count = 0;
    Core::C2DPoint m_Start;
    Core::C2DPoint m_Last;
    bool m_LastFine = false;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
