/*
 * The drawer factory ignores the parameter control and passes on only the pushable state, so the
 * picture cannot follow the value.
 */
#include "Zephal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamToggleSwitch::CGUIImageParamToggleSwitch(Controls::IParamObject& param)
    : TGUIParamPushWidgetBase<CPushableImageWidgetGraphics, CToggleSwitchUserControl>(
          param, [](Controls::CParamControl&, CPushableWidgetState& state)
          { return CPushableImageWidgetGraphics(state); })
{
    // The base has already built the control when this body runs.
    GetControl().SetPositionsCount(2);
}

CGUIImageParamToggleSwitch::~CGUIImageParamToggleSwitch() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
