#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTabView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;

struct SSelection
{
    id TabView;
    id Item;
};

std::vector<SSelection>& Selections()
{
    static std::vector<SSelection> s_Selections;
    return s_Selections;
}

void DidSelect(id, SEL, id tabView, id item)
{
    Selections().push_back(SSelection{tabView, item});
}

// The tab widget's delegate: records each selection it is told of.
Class DelegateClass()
{
    Class cls = LookUpClass("G3TabDelegate");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSObject::GetNSObjectClass(), "G3TabDelegate");
    AddMethod(cls, RegisterSelector("tabView:didSelectTabViewItem:"), &DidSelect);
    RegisterClassPair(cls);
    return cls;
}

// A view that leaves a flipped text matrix in the port, as views that draw text for a flipped
// surface do (the text matrix is not part of the saved graphics state).
void LeaveFlippedTextMatrix(id, SEL, NSRect)
{
    Platform::Quartz::ContextSetTextMatrix(
        CNSGraphicsContext::CurrentContext()->GetGraphicsPort(),
        Platform::Quartz::AffineTransformMake(1, 0, 0, -1, 0, 0));
}

Class FlippedTextViewClass()
{
    Class cls = LookUpClass("G3FlippedTextView");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSView::GetNSViewClass(), "G3FlippedTextView");
    AddMethod(cls, RegisterSelector("drawRect:"), &LeaveFlippedTextMatrix);
    RegisterClassPair(cls);
    return cls;
}

class TabViewTest : public CAppKitTest
{
protected:
    void SetUp() override
    {
        CAppKitTest::SetUp();
        Selections().clear();
        m_Window = MakeWindow(300, 200);
        CNSView* view = CNSView::New(CNSTabView::GetNSTabViewClass(), NSMakeRect(0, 0, 300, 200));
        m_TabView = static_cast<CNSTabView*>(view);
        m_Window->GetContentView()->AddSubview(m_TabView);
        Release(m_TabView);
        m_Delegate = CreateInstance(DelegateClass());
        m_TabView->SetDelegate(m_Delegate);
        for (const char* label : {"General", "Automation Output", "MIDI"})
        {
            CNSTabViewItem* item = CNSTabViewItem::New(nullptr);
            CNSString* text = CNSString::NewWithUTF8String(label);
            item->SetLabel(text);
            Release(text);
            CNSView* page = MakeView(label, NSMakeRect(0, 0, 50, 50));
            item->SetView(page);
            Release(page);
            m_TabView->AddTabViewItem(item);
            m_Items.push_back(item);
            Release(item);
        }
    }

    void TearDown() override
    {
        m_Window->Close();
        Release(m_Delegate);
        Selections().clear();
        CAppKitTest::TearDown();
    }

    // The one subview of the tab view, or null.
    CNSView* ShownView() const
    {
        const std::vector<CNSView*>& subviews = m_TabView->GetSubviewList();
        EXPECT_LE(subviews.size(), 1u);
        return subviews.empty() ? nullptr : subviews.front();
    }

    // Clicks the middle of an item's label.
    void ClickLabel(long index)
    {
        const NSRect label = m_TabView->GetLabelRect(index);
        const NSPoint base = m_TabView->ConvertToBase(NSMakePoint(
            label.origin.x + label.size.width / 2, label.origin.y + label.size.height / 2));
        const double height = m_Window->GetContentSize().height;
        m_Driver.Click(m_Window, std::floor(base.x), height - 1 - std::floor(base.y));
    }

    CNSWindow* m_Window = nullptr;
    CNSTabView* m_TabView = nullptr;
    id m_Delegate = nullptr;
    std::vector<CNSTabViewItem*> m_Items;
};

TEST_F(TabViewTest, NothingIsSelectedUntilAskedAndALabelClickSelects)
{
    EXPECT_EQ(3, m_TabView->GetNumberOfTabViewItems());
    EXPECT_EQ(nullptr, m_TabView->GetSelectedTabViewItem());
    EXPECT_EQ(nullptr, ShownView());
    EXPECT_TRUE(Selections().empty());

    m_TabView->SelectTabViewItem(m_Items[0]);
    ASSERT_EQ(1u, Selections().size());
    EXPECT_EQ(m_TabView, Selections()[0].TabView);
    EXPECT_EQ(m_Items[0], Selections()[0].Item);
    EXPECT_EQ(m_Items[0]->GetView(), ShownView());
    // The page fills the area below the 24-pixel strip.
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 300, 176), ShownView()->GetFrame()));

    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    ClickLabel(2);
    ASSERT_EQ(2u, Selections().size());
    EXPECT_EQ(m_Items[2], Selections()[1].Item);
    EXPECT_EQ(m_Items[2], m_TabView->GetSelectedTabViewItem());
    EXPECT_EQ(m_Items[2]->GetView(), ShownView());
    EXPECT_EQ(nullptr, m_Items[0]->GetView()->GetSuperview());
    EXPECT_EQ(2, m_TabView->IndexOfTabViewItem(m_TabView->GetSelectedTabViewItem()));

    // The same item again, by code or by click: no change, no message.
    m_TabView->SelectTabViewItemAtIndex(2);
    ClickLabel(2);
    EXPECT_EQ(2u, Selections().size());
    // A click on the strip beside the labels selects nothing.
    m_Driver.Click(m_Window, 1, 5);
    EXPECT_EQ(2u, Selections().size());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(TabViewTest, RemovingTheSelectedItemSelectsANeighbour)
{
    m_TabView->SelectTabViewItemAtIndex(1);
    Retain(m_Items[1]);
    m_TabView->RemoveTabViewItem(m_Items[1]);
    // The item that took its place.
    ASSERT_EQ(2u, Selections().size());
    EXPECT_EQ(m_Items[2], Selections()[1].Item);
    EXPECT_EQ(m_Items[2]->GetView(), ShownView());
    EXPECT_EQ(nullptr, m_Items[1]->GetTabView());
    EXPECT_EQ(-1, m_TabView->IndexOfTabViewItem(m_Items[1]));
    Release(m_Items[1]);

    // The last one: the one before it.
    m_TabView->RemoveTabViewItem(m_Items[2]);
    ASSERT_EQ(3u, Selections().size());
    EXPECT_EQ(m_Items[0], Selections()[2].Item);
    // The only one: nothing left to select, nobody told.
    m_TabView->RemoveTabViewItem(m_Items[0]);
    EXPECT_EQ(3u, Selections().size());
    EXPECT_EQ(nullptr, m_TabView->GetSelectedTabViewItem());
    EXPECT_EQ(nullptr, ShownView());
    EXPECT_EQ(0, m_TabView->GetNumberOfTabViewItems());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(TabViewTest, RemovingAnotherItemKeepsTheSelectionAndBadRequestsChangeNothing)
{
    m_TabView->SelectTabViewItemAtIndex(0);
    m_TabView->RemoveTabViewItem(m_Items[2]);
    EXPECT_EQ(1u, Selections().size());
    EXPECT_EQ(m_Items[0], m_TabView->GetSelectedTabViewItem());

    CNSTabViewItem* stranger = CNSTabViewItem::New(nullptr);
    EXPECT_EQ(-1, m_TabView->IndexOfTabViewItem(stranger));
    m_TabView->RemoveTabViewItem(stranger);
    m_TabView->SelectTabViewItem(stranger);
    m_TabView->SelectTabViewItemAtIndex(5);
    m_TabView->SelectTabViewItemAtIndex(-1);
    EXPECT_EQ(nullptr, m_TabView->TabViewItemAtIndex(2));
    m_TabView->AddTabViewItem(nullptr);
    stranger->SetLabel(nullptr);
    Release(stranger);
    EXPECT_EQ(1u, Selections().size());
    EXPECT_EQ(m_Items[0], m_TabView->GetSelectedTabViewItem());
    EXPECT_EQ(2, m_TabView->GetNumberOfTabViewItems());
    EXPECT_EQ(1u, CountFaults("selectTabViewItem: item not in the tab view")) << FaultText();
    EXPECT_EQ(1u, CountFaults("selectTabViewItemAtIndex: index 5 out of range (count 2)"));
    EXPECT_EQ(1u, CountFaults("selectTabViewItemAtIndex: index -1 out of range"));
    EXPECT_EQ(1u, CountFaults("tabViewItemAtIndex: index 2 out of range (count 2)"));
    EXPECT_EQ(1u, CountFaults("addTabViewItem: nil item"));
    EXPECT_EQ(1u, CountFaults("setLabel: nil string"));
}

TEST_F(TabViewTest, ItemAddedToAnotherTabViewLeavesTheFirst)
{
    m_TabView->SelectTabViewItemAtIndex(0);
    CNSView* view = CNSView::New(CNSTabView::GetNSTabViewClass(), NSMakeRect(0, 0, 100, 100));
    CNSTabView* second = static_cast<CNSTabView*>(view);
    second->AddTabViewItem(m_Items[0]);
    EXPECT_EQ(second, m_Items[0]->GetTabView());
    EXPECT_EQ(-1, m_TabView->IndexOfTabViewItem(m_Items[0]));
    EXPECT_EQ(0, second->IndexOfTabViewItem(m_Items[0]));
    // The first tab view selected the item that took the moved one's place.
    EXPECT_EQ(m_Items[1], m_TabView->GetSelectedTabViewItem());
    EXPECT_EQ(nullptr, second->GetSelectedTabViewItem());
    EXPECT_EQ(nullptr, m_Items[0]->GetView()->GetSuperview());
    // Adding it again where it is changes nothing.
    second->AddTabViewItem(m_Items[0]);
    EXPECT_EQ(1, second->GetNumberOfTabViewItems());
    Release(second);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(TabViewTest, SelectedPageFollowsItsItemAndTheTabViewFrame)
{
    m_TabView->SelectTabViewItemAtIndex(1);
    CNSView* other = MakeView("other", NSMakeRect(0, 0, 10, 10));
    m_Items[1]->SetView(other);
    Release(other);
    EXPECT_EQ(other, ShownView());
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 300, 176), other->GetFrame()));
    m_TabView->SetFrameSize(NSMakeSize(200, 100));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 200, 76), other->GetFrame()));
    // A page not shown is not touched.
    m_Items[0]->SetView(nullptr);
    EXPECT_EQ(other, ShownView());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(TabViewTest, StripShowsTheLabelsAndTheSelectedOneLighter)
{
    m_TabView->SelectTabViewItemAtIndex(0);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    // Labels side by side, centred, each its text plus 20 pixels wide.
    const NSRect first = m_TabView->GetLabelRect(0);
    const NSRect second = m_TabView->GetLabelRect(1);
    const NSRect third = m_TabView->GetLabelRect(2);
    EXPECT_EQ(first.origin.x + first.size.width, second.origin.x);
    EXPECT_GT(second.size.width, first.size.width);
    EXPECT_NEAR(300 - (third.origin.x + third.size.width), first.origin.x, 1);
    EXPECT_EQ(176, first.origin.y);
    EXPECT_EQ(24, first.size.height);

    // Inside the labels, near their left edges (no text there).
    const int selected = static_cast<int>(first.origin.x) + 3;
    const int other = static_cast<int>(second.origin.x) + 3;
    EXPECT_EQ(0xFFFAFAFAu, m_Driver.PixelAt(m_Window, selected, 12));
    EXPECT_EQ(0xFFD9D9D9u, m_Driver.PixelAt(m_Window, other, 12));
    // The text leaves dark ink in its label.
    int dark = 0;
    for (int x = static_cast<int>(first.origin.x); x < first.origin.x + first.size.width; ++x)
        for (int y = 2; y < 22; ++y)
            dark += (m_Driver.PixelAt(m_Window, x, y) & 0xFF) < 0x60;
    EXPECT_GT(dark, 10);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(TabViewTest, LabelsStandUprightInTheirTabsAndThePaneFillsTheContent)
{
    // A view drawn before the tab view leaves a flipped text matrix behind.
    CNSView* before = CNSView::New(FlippedTextViewClass(), NSMakeRect(0, 0, 10, 10));
    m_Window->GetContentView()->AddSubview(before, kNSWindowBelow, m_TabView);
    Release(before);
    m_Items[0]->SetView(nullptr);
    m_TabView->SelectTabViewItemAtIndex(0);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    auto dark = [this](int x, int y) { return (m_Driver.PixelAt(m_Window, x, y) & 0xFF) < 0x60; };
    for (long i = 0; i < 3; ++i)
    {
        const NSRect label = m_TabView->GetLabelRect(i);
        const int x0 = static_cast<int>(label.origin.x) + 2;
        const int x1 = static_cast<int>(label.origin.x + label.size.width) - 2;
        int upper = 0, lower = 0, below = 0;
        for (int x = x0; x < x1; ++x)
        {
            for (int y = 3; y < 12; ++y)
                upper += dark(x, y);
            for (int y = 17; y < 22; ++y)
                lower += dark(x, y);
            for (int y = 25; y < 40; ++y)
                below += dark(x, y);
        }
        // Upright text has its capitals and x-heights above the baseline, little below it,
        // and nothing spills into the pane.
        EXPECT_GT(upper, 10) << "label " << i;
        EXPECT_GT(upper, 3 * lower) << "label " << i;
        EXPECT_EQ(0, below) << "label " << i;
    }
    // The pane, in the selected label's colour, fills the content area to its frame.
    EXPECT_EQ(0xFFFAFAFAu, m_Driver.PixelAt(m_Window, 3, 27));
    EXPECT_EQ(0xFFFAFAFAu, m_Driver.PixelAt(m_Window, 150, 100));
    EXPECT_EQ(0xFFFAFAFAu, m_Driver.PixelAt(m_Window, 296, 196));
    // The selected label opens onto the pane; another is closed by the pane's frame.
    const NSRect first = m_TabView->GetLabelRect(0);
    const NSRect second = m_TabView->GetLabelRect(1);
    EXPECT_EQ(0xFFFAFAFAu, m_Driver.PixelAt(m_Window, static_cast<int>(first.origin.x) + 5, 23));
    EXPECT_NE(0xFFFAFAFAu, m_Driver.PixelAt(m_Window, static_cast<int>(second.origin.x) + 5, 23));
    if (const char* folder = std::getenv("ZEPHAL_KIT_SNAPSHOTS"))
        m_Driver.Snapshot(m_Window, (std::string(folder) + "/tabs.png").c_str());
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

} // namespace
} // namespace Kit
} // namespace Platform
