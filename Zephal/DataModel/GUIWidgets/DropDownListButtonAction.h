#pragma once
// CDropDownListButtonAction: the action built into the menu buttons. Running it pops up a menu
// that lists every discrete value of one parameter, the current one checked, and writes the
// value the user picks.
//
// Contract (Execute):
// - Nothing happens without a host view for the widget (no host widget, or one whose native
//   view is not made yet), for a continuous parameter (a positions
//   count of 0 or less) or for more than Core::Limits::kMaxStoredItems positions (a menu that
//   large is no use and would cost an item and an action a position). The count is the
//   control's positions count over the whole range, not the count inside a zoomed window.
// - Item i (of n, m = n - 1) is titled with the text viewer's text for the value at position
//   i / m (position 0 for the first item, and for the only item when n is 1): the parameter's
//   record is copied into a private scratch parameter, which takes each value in turn, so the
//   texts are the parameter's own value names and formats under the viewer's template.
// - The item at trunc(position x m + 0.5) is checked: the nearer one, halves going up.
// - One edit gesture spans the whole time the menu is open: a chosen item writes its position
//   (i / m; 0 when n is 1) inside it, a dismissal writes nothing but still opens and closes it.
// - The menu is anchored at the widget's top-right corner, in screen coordinates.
// - While the menu is open Execute does not run again. When the action dies while its menu is
//   open (its widget destroyed from inside the menu's tracking loop), the destructor closes
//   the gesture and Execute returns as soon as the menu does, touching nothing of the action.
//
// The action is enabled from construction and nothing here disables it.
//
// Ownership: the widget and the parameter are borrowed; the widget is set after construction
// (SetWidget) by the widget that holds the action. The menu and its item actions live only
// during Execute.
//
// Threads: UI thread only; Execute blocks inside the menu's tracking.

#include "Zephal/DataModel/Controls/Enable.h"
#include "Zephal/DataModel/Controls/ParamControl.h"
#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace GUI
{
class CLightWidget;
} // namespace GUI

namespace DataModel
{
namespace GUIWidgets
{

class CDropDownListButtonAction : public virtual Objects::IConstAction, public Core::CEnable
{
public:
    // widget may be null (Execute then does nothing until SetWidget).
    CDropDownListButtonAction(GUI::CLightWidget* widget, Controls::IParamObject& param);
    CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
    CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;
    ~CDropDownListButtonAction() override;

    const Objects::IConstActionInfo& GetActionInfo() const override { return m_Info; }
    // Opens the menu (see above).
    void Execute() override;

    void SetWidget(GUI::CLightWidget* widget) { m_Widget = widget; }
    // The edited parameter: the skin applies the positions count, zoom, response curve and the
    // parameter connection to it.
    Controls::CParamControl& GetControl() { return m_Control; }
    // Formats the item texts: the skin applies the value-text options to it.
    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }
    // Whether the menu is open (an edit gesture with it).
    bool IsMenuOpen() const { return m_MenuOpen; }

private:
    Objects::CActionInfo m_Info;
    Objects::CCaptureParam m_ScratchParam;
    GUI::CLightWidget* m_Widget; // not owned
    Controls::CParamControl m_Control;
    Controls::CParamTextViewer m_TextViewer;
    bool m_MenuOpen;
    // Killed by the destructor: Execute, holding it across the menu, learns the action has gone.
    System::LivenessTokenPtr m_Liveness;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
