#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamButton::CGUIImageParamButton(Controls::IParamObject& param)
    : TGUIParamPushWidgetBase<CParamKnobGraphics, CButtonUserControl>(
          param, [](Controls::CParamControl& control, CPushableWidgetState& state)
          { return CParamKnobGraphics(control, state); })
{
    // The right button resets the parameter.
    SetUsesRightButton(true);
}

CGUIImageParamButton::~CGUIImageParamButton() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
