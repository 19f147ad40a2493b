#pragma once
// CGUISysParamTooltip: a native tooltip whose text is the current value of a parameter as
// formatted text ("{text_value} {unit}", "%.1f", or "%.0f" for boolean, integer and
// two-position parameters, until the owner sets others on GetViewer().GetFormatter()).
//
// Contract:
// - The tooltip asks the viewer for its text each time the system is about to show it, so it
//   shows the value of that moment.
// - The balloon style is accepted and looks like any other tooltip on this platform.
// - Attachment, font and the other settings are the native base's.
//
// The viewer is held in the first base: it is built before the tooltip part, and the tooltip
// part (which detaches itself from its widget) dies before it.
//
// Ownership: the parameter is borrowed and must outlive the tooltip or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/Core/Holder.h"
#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/GUI/Widgets/TooltipBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysParamTooltip : public Core::TRefHolder<Controls::CParamTextViewer, 0>,
                            public GUI::Widgets::CTooltipBase
{
public:
    CGUISysParamTooltip(Controls::IConstParamObject& param, bool balloon);
    ~CGUISysParamTooltip() override;

    Controls::CParamTextViewer& GetViewer() { return GetHeld(); }
    bool IsBalloon() const { return m_Balloon; }

private:
    bool m_Balloon;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
