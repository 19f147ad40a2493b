#pragma once
// CTabWidget: the native tab view. Its view is an instance of the run-time subclass of NSTabView
// made for "CTabWidget"; each tab carries a label and one page, a native widget whose view
// becomes the tab's content. The widget keeps the index of the selected tab up to date from the
// tab view's selection notifications (user clicks and selections by code alike), so that its
// owner can read and restore it.
//
// Contract:
// - Construction: selected index -1, a delegate of its own (an instance of the run-time class
//   "CTabWidget_COSXTabWidgetTarget", whose "m_callbackMember" points at the widget's selection
//   command), size 200 x 200, focusable.
// - CreateSystemObject sets the delegate and selects the stored index when it is in range.
// - AddTab(page, label) creates the page under this widget when it has no view yet, moves its
//   view into a new tab, selects the first tab added, and places the page at (0, 0): the
//   top-left corner of the tab's content area, below the tab strip. A page whose view cannot
//   be made gives a tab without content.
// - SelectTab stores the index and selects that tab when it is in range; an index out of range
//   is only stored (and applied by a later creation when it is in range then).
// - GetSelectedTab refreshes the stored index from the selected tab when there is one.
// - RemoveAllTabs removes every tab with the delegate detached, so the removals report no
//   selection; the stored index is kept.
//
// The tab view does not retain its delegate: whenever the widget lets go of its view (destroy,
// the view's dealloc, the widget's destruction) the tab view's delegate is set to nil and the
// delegate's "m_callbackMember" cleared, so no notification reaches a widget that is gone.
//
// Ownership: the widget owns its delegate (one reference); pages belong to their owner, their
// views to the tab items.
//
// Threads: the UI thread.

#include "Zephal/Core/Command.h"
#include "Zephal/GUI/OSX/OSXWidget.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

class CTabWidget : public CWidget
{
public:
    CTabWidget();
    ~CTabWidget() override;

    bool CreateSystemObject(IWidget& parent) override;

    void AddTab(ICreatableWidget& page, const char* label);
    void SelectTab(int index);
    int GetSelectedTab();
    void RemoveAllTabs();

    // The delegate object (for tests and diagnostics).
    ::Platform::Kit::id GetDelegate() const { return m_Delegate; }

protected:
    void UnbindView(::Platform::Kit::id view) override;

private:
    void StoreSelectedIndex(int index) { m_SelectedIndex = index; }
    void DetachDelegate(::Platform::Kit::id view);

    int m_SelectedIndex;
    ::Platform::Kit::id m_Delegate;
    Core::TArgCommand<CTabWidget, int> m_SelectionCommand;
};

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
