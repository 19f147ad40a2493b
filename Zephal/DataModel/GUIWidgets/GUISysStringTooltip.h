#pragma once
// CGUISysStringTooltip: a native tooltip whose text is the current text of a string object.
//
// Contract:
// - The tooltip asks the viewer for its text each time the system is about to show it, so it
//   shows the text of that moment; an empty string gives an empty text.
// - The balloon style is accepted and looks like any other tooltip on this platform.
// - Attachment, font and the other settings are the native base's; the viewer is the
//   connection point (Connect follows another string).
//
// Ownership: the string is borrowed and must outlive the tooltip or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/StringViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISysViewerTooltip.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysStringTooltip
    : public TGUISysViewerTooltip<Controls::CStringViewer, Controls::IConstStringObject>
{
public:
    using TGUISysViewerTooltip::TGUISysViewerTooltip;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
