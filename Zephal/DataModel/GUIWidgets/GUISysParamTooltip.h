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
// Ownership: the parameter is borrowed and must outlive the tooltip or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISysViewerTooltip.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysParamTooltip
    : public TGUISysViewerTooltip<Controls::CParamTextViewer, Controls::IConstParamObject>
{
public:
    using TGUISysViewerTooltip::TGUISysViewerTooltip;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
