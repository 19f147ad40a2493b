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
// The viewer is held in the first base: it is built before the tooltip part, and the tooltip
// part (which detaches itself from its widget) dies before it.
//
// Ownership: the string is borrowed and must outlive the tooltip or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/Core/Holder.h"
#include "Zephal/DataModel/Controls/StringViewer.h"
#include "Zephal/GUI/Widgets/TooltipBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysStringTooltip : public Core::TRefHolder<Controls::CStringViewer, 0>,
                             public GUI::Widgets::CTooltipBase
{
public:
    CGUISysStringTooltip(Controls::IConstStringObject& string, bool balloon);
    ~CGUISysStringTooltip() override;

    Controls::CStringViewer& GetViewer() { return GetHeld(); }
    bool IsBalloon() const { return m_Balloon; }

private:
    bool m_Balloon;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
