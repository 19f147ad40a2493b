/*
 * Checks how a scrollable pane sets up its native scroll view, shows a content widget, scrolls it
 * and decides when to delete it. The fixture builds a 200 x 300 pane and content widgets of a
 * chosen height, and the tests read the results from the native scroll view and its clip view. The
 * second argument of SetContent settles ownership: with 1 the pane deletes the content when it is
 * replaced or when the pane goes, with 0 the caller keeps it. Content must have its own native
 * view before it can be shown, so the helper creates it under an existing pane.
 */
#include "NativeWidgetsTestSupport.h"

#include "Platform/Kit/NSScrollView.h"
#include "Zephal/GUI/Widgets/ScrollablePane.h"

#include <gtest/gtest.h>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DSize;
using GUITest::CPlainWidget;
using Widgets::CScrollablePane;

class ScrollablePaneTest : public GUITest::CNativeWidgetTest
{
protected:
    void TearDown() override
    {
        // The pane lives under the host's parent widget, so it is destroyed before the base class
        // takes the host down.
        pane.reset();
        CNativeWidgetTest::TearDown();
    }

    // A pane of 200 x 300 at (10, 10) of the window.
    void MakePane()
    {
        pane.reset(new CScrollablePane);
        pane->SetPosition(C2DPoint(10, 10));
        pane->SetSize(C2DSize(200, 300));
        ASSERT_TRUE(pane->Create(static_cast<IWidget&>(*parent)));
    }

    // A content widget of that height made under the pane (its view must exist to be shown).
    CPlainWidget* MakeContent(int height, bool* deleted = nullptr)
    {
        // The caller receives a raw pointer and must settle its ownership, either by passing it to
        // SetContent with 1 or by holding it in a smart pointer.
        CPlainWidget* content = new CPlainWidget(deleted);
        content->SetSize(C2DSize(180, height));
        EXPECT_TRUE(content->Create(static_cast<IWidget&>(*pane)));
        return content;
    }

    // The cast is unchecked, so call this only on a pane that has been created.
    Kit::CNSScrollView* ScrollView() const
    {
        return static_cast<Kit::CNSScrollView*>(
            Kit::AsKitObject(static_cast<Kit::id>(pane->GetSystemHandle())));
    }

    // Scrolling moves the bounds origin of the clip view, so that origin is the scroll offset; 0
    // means the content is at its top.
    double ScrollY() const { return ScrollView()->GetContentView()->GetBounds().origin.y; }

    std::unique_ptr<CScrollablePane> pane;
};

TEST_F(ScrollablePaneTest, CreationSwapsInAFlippedClipViewAndAppliesOnlyTheLineScrolls)
{
    pane.reset(new CScrollablePane);
    EXPECT_EQ(1, pane->GetVerticalLineScroll());
    EXPECT_EQ(1, pane->GetHorizontalLineScroll());
    pane->SetVerticalLineScroll(20);
    pane->SetHasVerticalScroller(true); // not stored: no scroll view yet
    pane->SetPosition(C2DPoint(10, 10));
    pane->SetSize(C2DSize(200, 300));
    ASSERT_TRUE(pane->Create(static_cast<IWidget&>(*parent)));

    Kit::CNSScrollView* scrollView = ScrollView();
    ASSERT_NE(nullptr, scrollView);
    // The class name is searched for a part and not compared whole, so the registered name may
    // carry other text around it.
    EXPECT_NE(std::string::npos, std::string(Kit::GetClassName(Kit::GetObjectClass(scrollView)))
                                     .find("CScrollablePane_NSScrollView"));
    Kit::CNSClipView* clip = scrollView->GetContentView();
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(clip->IsFlipped());
    EXPECT_NE(std::string::npos, std::string(Kit::GetClassName(Kit::GetObjectClass(clip)))
                                     .find("OSXGUIUtils_Flipped_NSClipView"));
    EXPECT_TRUE(scrollView->GetAutohidesScrollers());
    EXPECT_FALSE(scrollView->HasVerticalScroller());
    EXPECT_DOUBLE_EQ(20, scrollView->GetVerticalLineScroll());
    EXPECT_DOUBLE_EQ(1, scrollView->GetHorizontalLineScroll());
    EXPECT_EQ(nullptr, scrollView->GetDocumentView());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
}

TEST_F(ScrollablePaneTest, ContentStartsAtTheTopAndScrollersFollowItsHeight)
{
    MakePane();
    pane->SetHasVerticalScroller(true);
    // The pane is 300 high, so content of 400 needs a scroller and content of 200 does not. The
    // second pass also replaces the first content, so the scroller has to disappear again.
    struct SCase
    {
        int height;
        bool scroller;
    } cases[] = {{400, true}, {200, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.height);
        CPlainWidget* content = MakeContent(c.height);
        pane->SetContent(content, 1);
        ASSERT_EQ(content->GetSystemHandle(), ScrollView()->GetDocumentView());
        EXPECT_EQ(c.scroller, ScrollView()->IsVerticalScrollerShown());
        EXPECT_DOUBLE_EQ(0, ScrollY()); // the content's top edge at the pane's top
        Kit::CNSView* document = ScrollView()->GetDocumentView();
        EXPECT_DOUBLE_EQ(0, document->GetFrame().origin.y);
    }
}

TEST_F(ScrollablePaneTest, OneWheelNotchMovesByTheVerticalLineScroll)
{
    MakePane();
    pane->SetHasVerticalScroller(true);
    pane->SetVerticalLineScroll(20);
    pane->SetContent(MakeContent(1000), 1);
    ASSERT_DOUBLE_EQ(0, ScrollY());
    // One notch of -1 moves the offset from 0 to 20, the line scroll set above, and the opposite
    // notch brings it back to 0.
    driver.ScrollWheel(host->window, 50, 50, 0, -1);
    EXPECT_DOUBLE_EQ(20, ScrollY());
    driver.ScrollWheel(host->window, 50, 50, 0, 1);
    EXPECT_DOUBLE_EQ(0, ScrollY());
}

TEST_F(ScrollablePaneTest, ReplacingContentDeletesOnlyWhatThePaneOwns)
{
    MakePane();
    bool ownedDeleted = false;
    bool borrowedDeleted = false;
    bool keptDeleted = false;
    CPlainWidget* owned = MakeContent(100, &ownedDeleted);
    pane->SetContent(owned, 1);
    // The same owned widget again only updates the flag: it stays alive and shown.
    pane->SetContent(owned, 1);
    EXPECT_FALSE(ownedDeleted);
    EXPECT_EQ(owned, pane->GetContent());
    EXPECT_EQ(owned->GetSystemHandle(), ScrollView()->GetDocumentView());

    // The test keeps this widget itself. It is freed at the end of the test, by which time the
    // pane has moved on to other content and no longer refers to it.
    std::unique_ptr<CPlainWidget> borrowed(MakeContent(100, &borrowedDeleted));
    pane->SetContent(borrowed.get(), 0);
    // Handing over new content deletes the previous owned one, even though the new content is
    // itself only borrowed.
    EXPECT_TRUE(ownedDeleted);
    pane->SetContent(MakeContent(100, &keptDeleted), 1);
    EXPECT_FALSE(borrowedDeleted);

    // Null content empties the scroll view and still deletes the widget the pane owned until then.
    pane->SetContent(nullptr, 0);
    EXPECT_TRUE(keptDeleted);
    EXPECT_EQ(nullptr, ScrollView()->GetDocumentView());
}

TEST_F(ScrollablePaneTest,
       ContentSetBeforeCreationIsNotShownByCreationAndOwnedContentGoesWithThePane)
{
    bool deleted = false;
    pane.reset(new CScrollablePane);
    // This content was never created, so it has no native view. The pane takes ownership all the
    // same and deletes it on its own destruction, although it was never shown.
    pane->SetContent(new CPlainWidget(&deleted), 1);
    pane->SetPosition(C2DPoint(10, 10));
    pane->SetSize(C2DSize(200, 300));
    ASSERT_TRUE(pane->Create(static_cast<IWidget&>(*parent)));
    EXPECT_EQ(nullptr, ScrollView()->GetDocumentView());
    pane.reset();
    EXPECT_TRUE(deleted);
}

} // namespace
