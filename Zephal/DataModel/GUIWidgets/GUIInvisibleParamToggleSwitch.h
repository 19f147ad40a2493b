#pragma once
// CGUIInvisibleParamToggleSwitch: the momentary toggle switch with nothing drawn. A
// transparent rectangle laid over a skin's artwork holds one parameter at position 1 while
// pressed (CToggleSwitchUserControl); the whole rectangle takes the mouse.
//
// Contract: construction builds control, pushable state, an empty hittable drawer and the
// controller, then auto-focus on and ConnectGraphics, then the control's positions count 2 (a
// skin's count set afterwards replaces it). Destruction releases a held switch before the
// control goes.
//
// Ownership: the parameter is borrowed and must outlive the switch or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUIParamPushWidgetBase.h"
#include "Zephal/DataModel/GUIWidgets/ToggleSwitchUserControl.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIInvisibleParamToggleSwitch
    : public TGUIParamPushWidgetBase<Graphics::C2DEmptyGraphics, CToggleSwitchUserControl>
{
public:
    explicit CGUIInvisibleParamToggleSwitch(Controls::IParamObject& param);
    ~CGUIInvisibleParamToggleSwitch() override;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
