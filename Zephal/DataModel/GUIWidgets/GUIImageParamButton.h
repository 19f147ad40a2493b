#pragma once
// CGUIImageParamButton: a window-less button that steps one parameter through its discrete
// positions (CButtonUserControl) and shows it as one frame of a film strip per state
// (CParamKnobGraphics). With two positions it is an on/off button that latches.
//
// Contract: construction builds control, pushable state, graphics and controller (loop on; next
// targets the light widget's default controllers), then auto-focus on and ConnectGraphics. The
// graphics start with two frames; the skin sets the images count (and with it the positions
// count). Destruction ends an edit gesture left open and clears the pushed flag before the
// control goes.
//
// Ownership: the parameter is borrowed and must outlive the button or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/GUIWidgets/ButtonUserControl.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamPushWidgetBase.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIImageParamButton : public TGUIParamPushWidgetBase<CParamKnobGraphics, CButtonUserControl>
{
public:
    explicit CGUIImageParamButton(Controls::IParamObject& param);
    ~CGUIImageParamButton() override;

    void SetLoop(bool loop) { GetController().SetLoop(loop); }

    CParamKnobGraphics& GetKnobGraphics() { return GetDrawer(); }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
