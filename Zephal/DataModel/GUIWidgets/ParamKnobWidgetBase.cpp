/*
 * Joins one parameter control and one pushed state to a mouse and a keyboard controller, so both
 * kinds of input edit the same parameter.
 */
#include "Zephal/DataModel/GUIWidgets/ParamKnobWidgetBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The class declares the control and state before the controllers, so both are built when the
// controllers receive them.
CParamKnobWidgetBase::CParamKnobWidgetBase(Controls::IParamObject& param)
    : m_Control(param), m_State(*this),
      m_MouseControl(&CLightWidget::GetMouseController(), *this, m_State, m_Control),
      m_KeyboardControl(&CLightWidget::GetKeyboardController(), *this, m_Control)
{
}

CParamKnobWidgetBase::~CParamKnobWidgetBase() {}

void CParamKnobWidgetBase::AbandonGestures()
{
    m_KeyboardControl.Abandon();
    m_MouseControl.Abandon();
}

void CParamKnobWidgetBase::SetPixelRange(int pixels)
{
    // The two ranges must match, or a wheel notch and a key press could step by different amounts.
    m_MouseControl.SetPixelRange(pixels);
    m_KeyboardControl.SetPixelRange(pixels);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
