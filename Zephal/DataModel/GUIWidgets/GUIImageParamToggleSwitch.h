#pragma once
// CGUIImageParamToggleSwitch: a window-less momentary switch on one parameter
// (CToggleSwitchUserControl) that shows only its visual state through five state pictures
// (CPushableImageWidgetGraphics), not the parameter's value.
//
// Contract: construction builds control, pushable state, graphics and controller, then
// auto-focus on and ConnectGraphics, then the control's positions count 2 (a skin's count set
// afterwards replaces it). Destruction releases a held switch (position 0, gesture ended) before
// the control goes: a momentary value never stays held by a dead widget.
//
// Ownership: the parameter is borrowed and must outlive the switch or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/GUIParamPushWidgetBase.h"
#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Zephal/DataModel/GUIWidgets/ToggleSwitchUserControl.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamToggleSwitch
    : public TGUIParamPushWidgetBase<CPushableImageWidgetGraphics, CToggleSwitchUserControl>
{
public:
    explicit CGUIImageParamToggleSwitch(Controls::IParamObject& param);
    ~CGUIImageParamToggleSwitch() override;

    CPushableImageWidgetGraphics& GetStateGraphics() { return GetDrawer(); }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
