#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSScrollView.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;

BOOL AnswerYES(id, SEL)
{
    return YES;
}

// A clip view that counts from the top, as the scrollable pane makes its own.
Class FlippedClipViewClass()
{
    Class cls = LookUpClass("G3FlippedClipView");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSClipView::GetNSClipViewClass(), "G3FlippedClipView");
    AddMethod(cls, RegisterSelector("isFlipped"), &AnswerYES);
    RegisterClassPair(cls);
    return cls;
}

class ScrollViewTest : public CAppKitTest
{
protected:
    // A scroll view of 200 x 300 in a window, with a flipped clip view put in as the pane does:
    // the document is kept across the clip view's replacement and set again.
    CNSScrollView* MakePane(CNSWindow* window, bool flippedClip = true)
    {
        CNSView* view =
            CNSView::New(CNSScrollView::GetNSScrollViewClass(), NSMakeRect(0, 0, 200, 300));
        EXPECT_NE(nullptr, view);
        CNSScrollView* scroll = static_cast<CNSScrollView*>(view);
        window->GetContentView()->AddSubview(scroll);
        Release(scroll);
        if (flippedClip)
        {
            CNSView* kept = scroll->GetDocumentView();
            Retain(kept);
            CNSView* clip =
                CNSView::New(FlippedClipViewClass(), scroll->GetContentView()->GetFrame());
            scroll->SetContentView(clip);
            Release(clip);
            scroll->SetDocumentView(kept);
            Release(kept);
        }
        scroll->SetAutohidesScrollers(true);
        scroll->SetHasVerticalScroller(true);
        scroll->SetVerticalLineScroll(20);
        return scroll;
    }

    // A plain view: its scrollWheel: goes up the responder chain to the scroll view.
    CNSView* SetDocument(CNSScrollView* scroll, double width, double height)
    {
        CNSView* document =
            CNSView::New(CNSView::GetNSViewClass(), NSMakeRect(0, 0, width, height));
        scroll->SetDocumentView(document);
        Release(document);
        return document;
    }
};

TEST_F(ScrollViewTest, ScrollViewMakesItsClipViewAndReplacingItDropsTheDocument)
{
    CNSWindow* window = MakeWindow(400, 400);
    CNSScrollView* scroll = MakePane(window, false);
    CNSClipView* clip = scroll->GetContentView();
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(IsKindOfClass(clip, CNSClipView::GetNSClipViewClass()));
    EXPECT_EQ(scroll, clip->GetSuperview());
    CNSView* document = SetDocument(scroll, 100, 100);
    EXPECT_EQ(document, scroll->GetDocumentView());
    EXPECT_EQ(clip, document->GetSuperview());

    CNSView* other = CNSView::New(FlippedClipViewClass(), NSMakeRect(0, 0, 10, 10));
    Retain(document);
    scroll->SetContentView(other);
    EXPECT_EQ(other, scroll->GetContentView());
    EXPECT_EQ(nullptr, scroll->GetDocumentView());
    // The new clip view fills the scroll view.
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 200, 300), other->GetFrame()));
    Release(other);
    Release(document);

    // Only clip views can be the content.
    CNSView* plain = MakeView("plain", NSMakeRect(0, 0, 10, 10));
    scroll->SetContentView(plain);
    scroll->SetContentView(nullptr);
    EXPECT_EQ(2u, CountFaults("setContentView: needs a clip view")) << FaultText();
    EXPECT_EQ(other, scroll->GetContentView());
    Release(plain);
    window->Close();
}

TEST_F(ScrollViewTest, TallDocumentStartsAtTheTopWithAScrollerAndTheWheelMovesIt)
{
    CNSWindow* window = MakeWindow(400, 400);
    CNSScrollView* scroll = MakePane(window);
    SetDocument(scroll, 185, 400);
    CNSClipView* clip = scroll->GetContentView();
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(0, 0), clip->GetBounds().origin));
    EXPECT_TRUE(scroll->IsVerticalScrollerShown());
    EXPECT_FALSE(scroll->IsHorizontalScrollerShown());
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 185, 300), clip->GetFrame()));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(185, 0, 15, 300), scroll->GetVerticalScrollerRect()));

    // The wheel over the document: one line down.
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    m_Driver.ScrollWheel(window, 50, 350, 0, -1);
    EXPECT_EQ(20, clip->GetBounds().origin.y);
    // Far down and back up: held inside the document.
    m_Driver.ScrollWheel(window, 50, 350, 0, -10);
    EXPECT_EQ(100, clip->GetBounds().origin.y);
    m_Driver.ScrollWheel(window, 50, 350, 0, 20);
    EXPECT_EQ(0, clip->GetBounds().origin.y);
    // Sideways there is nothing to scroll.
    m_Driver.ScrollWheel(window, 50, 350, -3, 0);
    EXPECT_EQ(0, clip->GetBounds().origin.x);

    // A short document: no scroller, at the top.
    SetDocument(scroll, 185, 200);
    EXPECT_FALSE(scroll->IsVerticalScrollerShown());
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 200, 300), clip->GetFrame()));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(0, 0), clip->GetBounds().origin));
    CNSView* document = scroll->GetDocumentView();
    // The document's top edge on the scroll view's top edge (window base y 300).
    EXPECT_EQ(300, document->ConvertPointToView(NSMakePoint(0, 200), nullptr).y);
    m_Driver.ScrollWheel(window, 50, 350, 0, -1);
    EXPECT_EQ(0, clip->GetBounds().origin.y);

    // The document growing later brings the scroller back.
    document->SetFrameSize(NSMakeSize(185, 500));
    EXPECT_TRUE(scroll->IsVerticalScrollerShown());
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ScrollViewTest, UnflippedClipViewBottomAlignsAShortDocument)
{
    CNSWindow* window = MakeWindow(400, 400);
    CNSScrollView* scroll = MakePane(window, false);
    CNSView* document = SetDocument(scroll, 100, 200);
    // The document's bottom edge on the scroll view's bottom edge (window base y 0), its top
    // 100 pixels below the scroll view's.
    EXPECT_EQ(0, document->ConvertPointToView(NSMakePoint(0, 0), nullptr).y);
    EXPECT_EQ(200, document->ConvertPointToView(NSMakePoint(0, 200), nullptr).y);
    // A tall one starts at its bottom (its origin); a wheel line up moves the bounds up.
    document->SetFrameSize(NSMakeSize(100, 500));
    m_Driver.ScrollWheel(window, 50, 350, 0, 1);
    EXPECT_EQ(20, scroll->GetContentView()->GetBounds().origin.y);
    m_Driver.ScrollWheel(window, 50, 350, 0, -2);
    EXPECT_EQ(0, scroll->GetContentView()->GetBounds().origin.y);
    scroll->GetContentView()->ScrollToPoint(NSMakePoint(0, 1000));
    EXPECT_EQ(200, scroll->GetContentView()->GetBounds().origin.y);
    m_Driver.ScrollWheel(window, 50, 350, 0, -1);
    EXPECT_EQ(180, scroll->GetContentView()->GetBounds().origin.y);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ScrollViewTest, ScrollersTakeRoomFromEachOtherAndWorkWithTheMouse)
{
    CNSWindow* window = MakeWindow(400, 400);
    CNSScrollView* scroll = MakePane(window);
    scroll->SetHasHorizontalScroller(true);
    // Wide enough to need the horizontal scroller only once the vertical one takes 15 pixels.
    SetDocument(scroll, 190, 400);
    EXPECT_TRUE(scroll->IsVerticalScrollerShown());
    EXPECT_TRUE(scroll->IsHorizontalScrollerShown());
    CNSClipView* clip = scroll->GetContentView();
    // The scroll view counts from the bottom: the clip view sits above the horizontal scroller.
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 15, 185, 285), clip->GetFrame()));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 185, 15), scroll->GetHorizontalScrollerRect()));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(185, 15, 15, 285), scroll->GetVerticalScrollerRect()));
    // Without autohiding both stay, whatever the document.
    SetDocument(scroll, 10, 10);
    EXPECT_FALSE(scroll->IsVerticalScrollerShown());
    scroll->SetAutohidesScrollers(false);
    EXPECT_TRUE(scroll->IsVerticalScrollerShown());
    EXPECT_TRUE(scroll->IsHorizontalScrollerShown());
    scroll->SetAutohidesScrollers(true);

    // Clicking the track below the knob pages down; dragging the knob follows the pointer.
    SetDocument(scroll, 185, 1000);
    EXPECT_FALSE(scroll->IsHorizontalScrollerShown());
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    // The vertical scroller is at content x 185..199; the scroll view's top is content row 100.
    m_Driver.Click(window, 192, 390);
    EXPECT_EQ(280, clip->GetBounds().origin.y);
    m_Driver.Click(window, 192, 110);
    EXPECT_EQ(0, clip->GetBounds().origin.y);
    const NSRect knob = scroll->GetVerticalKnobRect();
    EXPECT_EQ(90, knob.size.height);
    m_Driver.MouseDown(window, 192, 110);
    m_Driver.MouseDragged(window, 192, 131);
    m_Driver.MouseUp(window, 192, 131);
    // 21 pixels of the 210 the knob can move: a tenth of the 700 the document can.
    EXPECT_EQ(70, clip->GetBounds().origin.y);

    // The scrollers are drawn: track and knob.
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    const uint32_t track = m_Driver.PixelAt(window, 192, 395);
    const uint32_t knobPixel = m_Driver.PixelAt(window, 192, 135);
    EXPECT_NE(track, knobPixel);
    EXPECT_EQ(0xFF999999u, knobPixel);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

} // namespace
} // namespace Kit
} // namespace Platform
