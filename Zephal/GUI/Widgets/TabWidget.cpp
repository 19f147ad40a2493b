/*
 * Shows pages in a native tab view and mirrors its selection in one stored index. A selection
 * travels from the tab view to the delegate object, whose run-time method finds the widget's
 * command through a bound pointer and runs it with the tab's index, which ends in
 * StoreSelectedIndex. The delegate is made with the widget, before any view, and has to be
 * detached from the tab view before it is released. Tabs can be added only once the view exists,
 * while an index can be stored at any time.
 */
#include "Zephal/GUI/Widgets/TabWidget.h"

#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTabView.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

namespace Kit = ::Platform::Kit;
using Kit::id;
using Kit::SEL;

namespace
{
const char* const kCallbackMember = "m_callbackMember";

// Null stands both for no view yet and for a view of another class, so callers need just one
// check.
Kit::CNSTabView* AsTabView(id view)
{
    if (!view || !Kit::IsKindOfClass(view, Kit::CNSTabView::GetNSTabViewClass()))
        return nullptr;
    return static_cast<Kit::CNSTabView*>(Kit::AsKitObject(view));
}

Kit::CNSTabViewItem* AsTabViewItem(id item)
{
    if (!item || !Kit::IsKindOfClass(item, Kit::CNSTabViewItem::GetNSTabViewItemClass()))
        return nullptr;
    return static_cast<Kit::CNSTabViewItem*>(Kit::AsKitObject(item));
}

// tabView:didSelectTabViewItem: of the delegate class.
void DidSelectTabViewItem(id self, SEL, id tabView, id item)
{
    Kit::CNSTabView* view = AsTabView(tabView);
    if (!view)
        return;
    // The binding is null once the widget has cleared it, and the notification is then dropped.
    auto* command =
        static_cast<Core::TIArgCommand<int>*>(Private::GetBinding(self, kCallbackMember));
    if (!command)
        return;
    command->Execute(static_cast<int>(view->IndexOfTabViewItem(AsTabViewItem(item))));
}

Kit::Class GetDelegateClass()
{
    return Private::GetOrCreateClass(
        "CTabWidget_COSXTabWidgetTarget", "NSObject",
        [](Kit::Class cls)
        {
            Private::AddBindingVariable(cls, kCallbackMember, "^{TIArgCommand<int>=^^?}");
            Private::AddVoidObjectObjectMethod(cls, Private::g_TabViewDidSelectSelector,
                                               &DidSelectTabViewItem);
        });
}
} // namespace

CTabWidget::CTabWidget()
    : m_SelectedIndex(-1), m_Delegate(nullptr),
      m_SelectionCommand(this, &CTabWidget::StoreSelectedIndex)
{
    if (Kit::Class cls = GetDelegateClass())
        m_Delegate = Kit::CreateInstance(cls);
    // DidSelectTabViewItem casts the stored pointer straight back to TIArgCommand<int>, so it must
    // be stored as exactly that type, not as the derived command.
    if (m_Delegate)
        Private::SetBinding(m_Delegate, kCallbackMember,
                            static_cast<Core::TIArgCommand<int>*>(&m_SelectionCommand));
    SetSize(Core::C2DSize(200, 200));
    SetFocusable(true);
}

CTabWidget::~CTabWidget()
{
    // The bases let go of the view without reaching this part any more: detach here.
    if (m_View)
        DetachDelegate(static_cast<id>(m_View));
    if (m_Delegate)
    {
        // Cleared before the release: if something else still holds the delegate, it must not keep
        // a pointer into this widget.
        Private::SetBinding(m_Delegate, kCallbackMember, nullptr);
        Kit::Release(m_Delegate);
        m_Delegate = nullptr;
    }
}

// Clears only a delegate that is this widget's own, so running it again on the same view does
// nothing.
void CTabWidget::DetachDelegate(id view)
{
    Kit::CNSTabView* tabView = AsTabView(view);
    if (tabView && m_Delegate && tabView->GetDelegate() == m_Delegate)
        tabView->SetDelegate(nullptr);
}

void CTabWidget::UnbindView(id view)
{
    DetachDelegate(view);
    CWidget::UnbindView(view);
}

bool CTabWidget::CreateSystemObject(IWidget& parent)
{
    if (!CreateNSView(parent.GetSystemHandle(), Kit::CNSTabView::GetNSTabViewClass(), "CTabWidget"))
        return false;
    if (Kit::CNSTabView* tabView = AsTabView(static_cast<id>(m_View)))
    {
        tabView->SetDelegate(m_Delegate);
        if (m_SelectedIndex >= 0 && m_SelectedIndex < tabView->GetNumberOfTabViewItems())
            tabView->SelectTabViewItemAtIndex(m_SelectedIndex);
    }
    return true;
}

void CTabWidget::AddTab(ICreatableWidget& page, const char* label)
{
    Kit::CNSTabView* tabView = AsTabView(static_cast<id>(m_View));
    if (!tabView)
        return;
    Kit::CNSTabViewItem* item = Kit::CNSTabViewItem::New(nullptr);
    if (!item)
        return;
    if (Kit::CNSString* text = OSXGUIUtils::NewNSString(label ? label : ""))
    {
        item->SetLabel(text);
        Kit::Release(text);
    }
    if (!page.IsCreated())
        page.Create(static_cast<IWidget&>(*this));
    Kit::CNSView* pageView = OSXGUIUtils::AsNSView(static_cast<id>(page.GetSystemHandle()));
    if (pageView)
    {
        // Leaving the superview drops that parent's reference, so this one keeps the view alive
        // until the tab item holds it.
        Kit::Retain(pageView);
        pageView->RemoveFromSuperview();
        item->SetView(pageView);
        Kit::Release(pageView);
    }
    tabView->AddTabViewItem(item);
    if (tabView->GetNumberOfTabViewItems() == 1)
        tabView->SelectTabViewItem(item);
    // The tab view takes in only the selected tab's page as a subview. The first page therefore
    // gets its frame here, while the page of a second, unselected tab has another superview or
    // none and skips that step.
    if (pageView)
    {
        page.SetPosition(Core::C2DPoint(0, 0));
        // In an unflipped tab view the page's (0, 0) is the top of the whole view, over the
        // strip: the tab view's content area is where the page belongs.
        if (pageView->GetSuperview() == tabView)
            pageView->SetFrame(tabView->GetContentRect());
    }
    Kit::Release(item);
}

void CTabWidget::SelectTab(int index)
{
    // Stored before the range check. With three tabs, SelectTab(5) stores 5 and leaves the shown
    // tab alone; the next GetSelectedTab replaces the 5 with the index of the tab really selected.
    m_SelectedIndex = index;
    Kit::CNSTabView* tabView = AsTabView(static_cast<id>(m_View));
    if (tabView && index >= 0 && index < tabView->GetNumberOfTabViewItems())
        tabView->SelectTabViewItemAtIndex(index);
}

int CTabWidget::GetSelectedTab()
{
    if (Kit::CNSTabView* tabView = AsTabView(static_cast<id>(m_View)))
    {
        if (Kit::CNSTabViewItem* selected = tabView->GetSelectedTabViewItem())
            m_SelectedIndex = static_cast<int>(tabView->IndexOfTabViewItem(selected));
    }
    return m_SelectedIndex;
}

void CTabWidget::RemoveAllTabs()
{
    Kit::CNSTabView* tabView = AsTabView(static_cast<id>(m_View));
    if (!tabView)
        return;
    // Removing the selected tab makes the tab view select a neighbour, which would overwrite the
    // stored index if the delegate were still attached.
    tabView->SetDelegate(nullptr);
    // The remaining items move down after each removal, so index 0 is valid until none is left.
    while (tabView->GetNumberOfTabViewItems() > 0)
        tabView->RemoveTabViewItem(tabView->TabViewItemAtIndex(0));
    tabView->SetDelegate(m_Delegate);
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
