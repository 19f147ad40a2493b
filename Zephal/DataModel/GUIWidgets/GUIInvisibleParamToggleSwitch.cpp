/*
 * Sets up an undrawn push widget whose control has two positions.
 */
#include "Zephal/DataModel/GUIWidgets/GUIInvisibleParamToggleSwitch.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(Controls::IParamObject& param)
    : TGUIParamPushWidgetBase<Graphics::C2DEmptyGraphics, CToggleSwitchUserControl>(
          param, [](Controls::CParamControl&, CPushableWidgetState&)
          { return Graphics::C2DEmptyGraphics(Core::C2DSize(0, 0), true, true); })
{
    // Positions are 0 and 1, so a press has exactly one place to go from rest. The base has
    // already built the control by now.
    GetControl().SetPositionsCount(2);
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
