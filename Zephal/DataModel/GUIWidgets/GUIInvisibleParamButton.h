#pragma once
// CGUIInvisibleParamButton: the parameter button with nothing drawn. A transparent rectangle
// laid over a skin's artwork steps one parameter through its discrete positions
// (CButtonUserControl, loop on); the whole rectangle takes the mouse.
//
// Contract: construction builds control, pushable state, an empty hittable drawer and the
// controller, then auto-focus on and ConnectGraphics. Destruction ends an edit gesture left
// open and clears the pushed flag before the control goes.
//
// Ownership: the parameter is borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/ButtonUserControl.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamPushWidgetBase.h"
#include "Zephal/Graphics/2DEmptyGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIInvisibleParamButton
    : public TGUIParamPushWidgetBase<Graphics::C2DEmptyGraphics, CButtonUserControl>
{
public:
    explicit CGUIInvisibleParamButton(Controls::IParamObject& param);
    ~CGUIInvisibleParamButton() override;

    void SetLoop(bool loop) { GetController().SetLoop(loop); }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
