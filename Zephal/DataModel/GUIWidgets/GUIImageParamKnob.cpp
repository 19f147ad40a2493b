/*
 * Adds a film-strip drawer to the knob base, whose control and state it reads.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamKnob::CGUIImageParamKnob(Controls::IParamObject& param)
    : CParamKnobWidgetBase(param), m_Graphics(m_Control, m_State)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_Graphics.SetImagesCount(2);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    // m_Graphics is destroyed before the base's members, so gestures must end here, while the
    // drawer still exists.
    AbandonGestures();
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
