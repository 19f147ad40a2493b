/*
 * Assembles the slider from a control, a state, graphics and two input targets, and keeps the drag
 * range in step with the track. A track size event leads through OnTrackSizeChanged and
 * UpdatePixelRange to SetPixelRange, which hands one range to both mouse and keyboard.
 */
#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"

#include "Zephal/Core/IntConversion.h"

#include <climits>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// Later members are built from earlier ones, so the declaration order in the class matters:
// m_Control, m_State and m_Graphics must come before the two targets.
CSkinLinearParamSlider::CSkinLinearParamSlider(Controls::IParamObject& param)
    : m_Control(param), m_State(*this), m_Graphics(m_Control, GetStateValue()),
      m_MouseTarget(&CLightWidget::GetMouseController(), *this, m_State, m_Control, m_Graphics),
      m_KeyboardControl(&CLightWidget::GetKeyboardController(), *this, m_Control),
      m_TrackSizeCommand(this, &CSkinLinearParamSlider::OnTrackSizeChanged)
{
    m_Graphics.UpdateState();
    m_Graphics.UpdatePosition();
    SetAutoFocus(true);
    ConnectGraphics();
    m_Graphics.GetTrack().GetSizeEvents().AddListener(m_TrackSizeCommand);
}

CSkinLinearParamSlider::~CSkinLinearParamSlider()
{
    m_Graphics.GetTrack().GetSizeEvents().RemoveListener(&m_TrackSizeCommand);
    m_KeyboardControl.Abandon();
    m_MouseTarget.Abandon();
    DisconnectGraphics();
}

void CSkinLinearParamSlider::SetPixelRange(int pixels)
{
    m_MouseTarget.SetPixelRange(pixels);
    m_KeyboardControl.SetPixelRange(pixels);
}

void CSkinLinearParamSlider::SetHorizontal(bool horizontal)
{
    m_Graphics.GetTrack().SetHorizontal(horizontal);
    m_MouseTarget.SetHorizontal(horizontal);
}

void CSkinLinearParamSlider::UpdatePixelRange()
{
    const CMultiBitmapLinearDrawer& track = m_Graphics.GetTrack();
    Core::C2DSize size = track.GetSize();
    // Worked out in 64 bits so that extreme sizes and margins do not overflow: a 200-pixel track
    // with margins of 10 and 15 gives 175.
    int64_t range = (track.IsHorizontal() ? int64_t(size.width) : int64_t(size.height)) -
                    track.GetMarginBefore() - track.GetMarginAfter();
    // Margins longer than the track leave no travel: the drag is inert rather than reversed.
    SetPixelRange(range < 0 ? 0 : Core::ClampToInt(range));
}

void CSkinLinearParamSlider::OnTrackSizeChanged()
{
    UpdatePixelRange();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
