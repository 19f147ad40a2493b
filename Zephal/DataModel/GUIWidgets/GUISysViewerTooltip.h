#pragma once
// TGUISysViewerTooltip: a native tooltip whose text is what a text viewer of the data model
// reads from its source at the moment (the common part of the parameter and string tooltips).
//
// Contract:
// - The tooltip asks the viewer for its text each time the system is about to show it, so it
//   shows the text of that moment.
// - The balloon style is accepted and looks like any other tooltip on this platform.
// - Attachment, font and the other settings are the native base's; the viewer is the
//   connection point.
//
// The viewer is held in the first base: it is built before the tooltip part, and the tooltip
// part (which detaches itself from its widget) dies before it.
//
// Ownership: the source is borrowed and must outlive the tooltip or be replaced first.
//
// Threads: UI thread only.

#include "Zephal/Core/Holder.h"
#include "Zephal/GUI/Widgets/TooltipBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

template <class TViewer, class TSource>
class TGUISysViewerTooltip : public Core::TRefHolder<TViewer, 0>, public GUI::Widgets::CTooltipBase
{
public:
    TGUISysViewerTooltip(TSource& source, bool balloon)
        : Core::TRefHolder<TViewer, 0>(source), CTooltipBase(&this->m_Held), m_Balloon(balloon)
    {
    }

    TViewer& GetViewer() { return this->GetHeld(); }
    bool IsBalloon() const { return m_Balloon; }

private:
    bool m_Balloon;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
