/*
 * Extends the knob's left press so that pressing the bare track first moves the value to the
 * pressed point. The graphics supply the thumb and track geometry, and dragging and release are
 * inherited unchanged.
 */
#include "Zephal/DataModel/GUIWidgets/ParamSliderMouseTarget.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CParamSliderMouseTarget::CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::CLightWidget& widget,
                                                 CPushableWidgetState& state,
                                                 Controls::IParamControl& control,
                                                 CSkinParamLinearSliderGraphics& graphics)
    : CParamKnobMouseControl(next, widget, state, control), m_Graphics(&graphics)
{
}

CParamSliderMouseTarget::~CParamSliderMouseTarget() {}

void CParamSliderMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    Core::C2DPoint p = event.GetPosition();
    Core::C2DPoint t = m_Graphics->GetThumbOrigin();
    // The thumb tests points relative to its own corner, so its origin is subtracted first.
    bool onThumb = m_Graphics->GetThumb().HitTest(Core::C2DPoint(p.x - t.x, p.y - t.y));
    if (!onThumb && !event.IsModifierPressed(GUI::Modifier::kAlt))
    {
        m_Control->BeginEdit();
        const CMultiBitmapLinearDrawer& track = m_Graphics->GetTrack();
        Core::C2DPoint o = m_Graphics->GetTrackOrigin();
        Core::C2DSize size = track.GetSize();
        int64_t mb = track.GetMarginBefore();
        int64_t ma = track.GetMarginAfter();
        bool horizontal = IsHorizontal();
        int64_t d = (horizontal ? int64_t(size.width) : int64_t(size.height)) - mb - ma;
        float x = 0.0f;
        // With margins as long as the track or longer there is no travel to divide by, and x stays
        // 0.
        if (d >= 1)
        {
            // For a horizontal track 120 wide with margins of 10 and its origin at 5, d is 100 and
            // a press at 40 gives (40 - 10 - 5) / 100 = 0.25. On a vertical track y grows
            // downwards, so the same quotient is inverted to 0.75 and the top is the maximum.
            int64_t offset = horizontal ? int64_t(p.x) - mb - o.x : int64_t(p.y) - ma - o.y;
            float quotient = static_cast<float>(offset) / static_cast<float>(d);
            x = horizontal ? quotient : 1.0f - quotient;
        }
        m_Control->SetPosition(x);
    }
    // Runs after the jump because the drag takes its starting position from the control at this
    // moment.
    CParamKnobMouseControl::OnLeftButtonDown(event);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
