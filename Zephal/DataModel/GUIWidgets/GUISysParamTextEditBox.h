#pragma once
// CGUISysParamTextEditBox: the native one-line text field showing a parameter shown as formatted
// text ("{text_value} {unit}", "%.1f", or "%.0f" for boolean, integer and two-position parameters,
// until the owner sets others on GetControl().GetFormatter()). Change on type is off: the typed
// text is written when the edit ends (focus loss, Return). The control reads the leading number (C
// locale), clamps it to the range and writes it; the field then shows the parameter's own text
// again, so text without a number leaves the parameter alone and shows its value again.
//
// The control is held in the first base, so it is built before the text field and outlives it. The
// owner rebinds the control (Connect) and creates the native view.
//
// Ownership: the parameter or string is borrowed and must outlive the box or be replaced first.
//
// Threads: the UI thread only; the value's events must fire on it.

#include "Zephal/Core/Holder.h"
#include "Zephal/DataModel/Controls/ParamTextControl.h"
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysParamTextEditBox : public Core::TRefHolder<Controls::CParamTextControl, 0>,
                                public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysParamTextEditBox(Controls::IParamObject& param);
    ~CGUISysParamTextEditBox() override;

    Controls::CParamTextControl& GetControl() { return GetHeld(); }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
