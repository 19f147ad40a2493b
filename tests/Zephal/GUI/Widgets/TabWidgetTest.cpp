/*
 * Checks a tab widget against the native tab view it wraps, covering selection by code and by
 * click, removal of tabs and teardown. The native view reports selections to a delegate object,
 * which passes them on to the widget and so keeps its stored index current. Pages are handed over
 * by reference and stay owned by the test, so they must outlive the tabs that show them. The last
 * test retains the view and the delegate past the widget's life to show that both links are cut.
 */
#include "NativeWidgetsTestSupport.h"

#include "Platform/Kit/NSTabView.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"
#include "Zephal/GUI/Widgets/TabWidget.h"

#include <gtest/gtest.h>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DSize;
using GUITest::CPlainWidget;
using Widgets::CTabWidget;

class TabWidgetTest : public GUITest::CNativeWidgetTest
{
protected:
    void TearDown() override
    {
        // The tab widget goes before its pages, since it only refers to them, and both go before
        // the host.
        tabs.reset();
        pages.clear();
        CNativeWidgetTest::TearDown();
    }

    // A tab widget at (0, 0) of the window with three pages.
    void MakeTabs(int count = 3)
    {
        tabs.reset(new CTabWidget);
        tabs->SetSize(C2DSize(300, 200));
        ASSERT_TRUE(tabs->Create(static_cast<IWidget&>(*parent)));
        const char* labels[] = {"General", "Automation Output", "MIDI Input"};
        for (int i = 0; i < count; ++i)
        {
            pages.emplace_back(new CPlainWidget);
            pages.back()->SetSize(C2DSize(100, 50));
            // Labels repeat after the third page, so any count works.
            tabs->AddTab(*pages.back(), labels[i % 3]);
        }
    }

    Kit::CNSTabView* TabView() const
    {
        return static_cast<Kit::CNSTabView*>(
            Kit::AsKitObject(static_cast<Kit::id>(tabs->GetSystemHandle())));
    }

    std::unique_ptr<CTabWidget> tabs;
    std::vector<std::unique_ptr<CPlainWidget>> pages;
};

TEST_F(TabWidgetTest, ConstructionIsTwoHundredSquareFocusableWithNoSelection)
{
    CTabWidget widget;
    EXPECT_EQ(C2DSize(200, 200), widget.GetSize());
    EXPECT_TRUE(widget.IsFocusable());
    EXPECT_EQ(-1, widget.GetSelectedTab());
    ASSERT_NE(nullptr, widget.GetDelegate());
    EXPECT_NE(std::string::npos,
              std::string(Kit::GetClassName(Kit::GetObjectClass(widget.GetDelegate())))
                  .find("CTabWidget_COSXTabWidgetTarget"));
    // The binding is the delegate's link back to the widget. It is set from construction on,
    // before any native view exists, and is cleared when the widget dies.
    EXPECT_NE(nullptr, Private::GetBinding(widget.GetDelegate(), "m_callbackMember"));
}

TEST_F(TabWidgetTest, ThreePagesSelectTheFirstAndAClickOnTheThirdSelectsIt)
{
    MakeTabs();
    Kit::CNSTabView* tabView = TabView();
    ASSERT_NE(nullptr, tabView);
    EXPECT_EQ(tabs->GetDelegate(), tabView->GetDelegate());
    ASSERT_EQ(3, tabView->GetNumberOfTabViewItems());
    EXPECT_EQ("MIDI Input", tabView->TabViewItemAtIndex(2)->GetLabelText());
    // Nothing was selected explicitly: adding the first page moved the index from -1 to 0, and the
    // later pages left it there.
    EXPECT_EQ(0, tabs->GetSelectedTab());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages[i]->GetSystemHandle(), tabView->TabViewItemAtIndex(i)->GetView());

    // The first page fills the content area, below the strip.
    Kit::CNSView* first = static_cast<Kit::CNSView*>(pages[0]->GetSystemHandle());
    const Kit::NSRect content = tabView->GetContentRect();
    EXPECT_EQ(tabView, first->GetSuperview());
    EXPECT_DOUBLE_EQ(content.origin.y, first->GetFrame().origin.y);
    EXPECT_DOUBLE_EQ(content.size.height, first->GetFrame().size.height);

    // A user click on the third label.
    const Kit::NSRect label = tabView->GetLabelRect(2);
    const double x = label.origin.x + label.size.width / 2;
    // The label's y counts upwards within the 200 high view, so it is flipped for the click: a
    // centre 190 up, for instance, becomes window y 10.
    const double y = 200 - (label.origin.y + label.size.height / 2); // window content: y down
    driver.Click(host->window, x, y);
    EXPECT_EQ(tabView->TabViewItemAtIndex(2), tabView->GetSelectedTabViewItem());
    EXPECT_EQ(2, tabs->GetSelectedTab());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

TEST_F(TabWidgetTest, OutOfRangeSelectionOnlyStoresTheIndexUntilCreationCanApplyIt)
{
    MakeTabs();
    tabs->SelectTab(2);
    EXPECT_EQ(2, tabs->GetSelectedTab());
    // Clears earlier diagnostics so that a fault found below can only come from the out-of-range
    // call.
    Kit::ResetDiagnostics();
    tabs->SelectTab(5);
    EXPECT_EQ(TabView()->TabViewItemAtIndex(2), TabView()->GetSelectedTabViewItem());
    EXPECT_EQ(2, tabs->GetSelectedTab()); // refreshed from the tab still selected
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();

    // Before creation the index is kept, and a creation applies it when it is in range.
    CTabWidget early;
    // With no native view to ask, the getter returns the stored index as it is.
    early.SelectTab(1);
    EXPECT_EQ(1, early.GetSelectedTab());
    ASSERT_TRUE(early.Create(static_cast<IWidget&>(*parent)));
    EXPECT_EQ(1, early.GetSelectedTab()); // no tabs: nothing selected, the index stays
}

TEST_F(TabWidgetTest, RemoveAllTabsEmptiesTheViewSilentlyAndKeepsTheIndex)
{
    MakeTabs();
    tabs->SelectTab(1);
    // The count is taken after SelectTab so that only messages sent by the removal could change
    // it.
    const uint64_t before = GUITest::Count("tabView:didSelectTabViewItem:");
    tabs->RemoveAllTabs();
    EXPECT_EQ(0, TabView()->GetNumberOfTabViewItems());
    EXPECT_EQ(before, GUITest::Count("tabView:didSelectTabViewItem:"));
    // The index stays at 1 although no tab is left, because the removal reports no selection that
    // would update it.
    EXPECT_EQ(1, tabs->GetSelectedTab());
    EXPECT_EQ(tabs->GetDelegate(), TabView()->GetDelegate());

    // Tabs added again: the first one selected and reported.
    CPlainWidget page;
    tabs->AddTab(page, "again");
    // The first tab added to an empty view is selected and reported, which replaces the stale
    // index 1 with 0.
    EXPECT_EQ(0, tabs->GetSelectedTab());
    // The page is a local and dies before TearDown destroys the tab widget, so its tab has to be
    // removed first.
    tabs->RemoveAllTabs();
}

TEST_F(TabWidgetTest, AViewThatOutlivesItsWidgetNoLongerReachesIt)
{
    MakeTabs(2);
    Kit::CNSTabView* tabView = TabView();
    // The extra references keep the view and its delegate valid after the widget has let go of
    // them, so that both can still be examined.
    Kit::Retain(tabView);
    Kit::id delegate = tabs->GetDelegate();
    Kit::Retain(delegate);
    tabs->DestroySystemObject();
    // Destroying the native side already detaches the delegate from the view; the delegate's own
    // link to the widget is checked after the widget is deleted.
    EXPECT_EQ(nullptr, tabView->GetDelegate());
    tabs.reset();
    EXPECT_EQ(nullptr, Private::GetBinding(delegate, "m_callbackMember"));
    // A selection on the orphaned view reports to nobody (ASan would see a dead widget).
    tabView->SelectTabViewItemAtIndex(1);
    // Released only after the selection above, so a stray message to the delegate would still find
    // a live object.
    Kit::Release(delegate);
    tabView->RemoveFromSuperview();
    Kit::Release(tabView);
}

} // namespace
