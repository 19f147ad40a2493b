/*
 * Checks the view tree of the Kit against real windows: coordinate conversion, hit testing,
 * redraw, focus contexts, hiding, notifications and ownership. A test builds views under a
 * window's content view, changes something, lets m_Driver pump until idle where drawing matters,
 * then reads pixels back or looks at the calls the views left in Recorder(). That record is shared
 * and keeps growing, so tests clear it just before the step whose calls they count. Views made by
 * MakeView belong to the test, which releases them beside the reference their parent holds. Tests
 * that expect no complaint end on an empty fault list; the others count the faults they provoke.
 */
#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Quartz/QuartzContext.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;
using Testing::Recorder;

// Adds nothing to the base fixture; deriving from it gives these tests a suite name of their own.
class ViewTest : public CAppKitTest
{
};

// Colours as PixelAt returns them, 0xAARRGGBB with full alpha.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
// What a window shows where no view has painted.
constexpr uint32_t kBackground = 0xFFEDEDED;

// One subview at (10, 20), size 50 by 40, in a content view 200 high is converted three ways:
// plain, under a flipped parent, and under a parent whose bounds origin has moved.
TEST_F(ViewTest, PointsConvertThroughFlippedAndScrolledParents)
{
    CNSWindow* window = MakeWindow(300, 200);
    CNSView* content = window->GetContentView();
    CNSView* sub = MakeView("sub", NSMakeRect(10, 20, 50, 40));
    content->AddSubview(sub);
    // A null view stands for the window's base coordinates, which count y from the bottom.
    NSPoint p = sub->ConvertPointToView(NSMakePoint(0, 0), nullptr);
    EXPECT_EQ(10, p.x);
    EXPECT_EQ(20, p.y);

    // A flipped parent counts its subview's frame from the top.
    Props(content).Flipped = YES;
    // The frame now lies 20 below the top and is 40 high, so its lower edge is at 200 - 20 - 40 =
    // 140 from the bottom.
    p = sub->ConvertPointToView(NSMakePoint(0, 0), nullptr);
    EXPECT_EQ(10, p.x);
    EXPECT_EQ(140, p.y);
    // The way back must undo the conversion exactly, flip included.
    p = sub->ConvertPointFromView(NSMakePoint(10, 140), nullptr);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    // Between two views of the window.
    p = content->ConvertPointFromView(NSMakePoint(0, 0), sub);
    // The subview's lower left corner, in the content view's own flipped coordinates: 20 + 40 = 60
    // down from the top, where the base coordinates gave 140.
    EXPECT_EQ(10, p.x);
    EXPECT_EQ(60, p.y);
    Props(content).Flipped = NO;

    // Moving the parent's bounds origin scrolls its subviews.
    content->SetBoundsOrigin(NSMakePoint(5, 5));
    // The origin is subtracted from the frame: 10 - 5 = 5 and 20 - 5 = 15.
    p = sub->ConvertPointToView(NSMakePoint(0, 0), nullptr);
    EXPECT_EQ(5, p.x);
    EXPECT_EQ(15, p.y);
    // Hit testing has to follow the scroll: the subview now covers x from 5 and y from 15, so x 6
    // is inside it and x 4 falls through to the content view.
    EXPECT_EQ(sub, content->HitTest(NSMakePoint(6, 16)));
    EXPECT_EQ(content, content->HitTest(NSMakePoint(4, 16)));

    Release(sub);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// In content coordinates back covers 0 to 50, front 20 to 70 and inner 20 to 30 on both axes, so
// (25, 25) lies in all three and (40, 40) in back and front only.
TEST_F(ViewTest, HitTestFindsTheDeepestVisibleViewFrontFirst)
{
    CNSWindow* window = MakeWindow(100, 100);
    CNSView* content = window->GetContentView();
    CNSView* back = MakeView("back", NSMakeRect(0, 0, 50, 50));
    CNSView* front = MakeView("front", NSMakeRect(20, 20, 50, 50));
    CNSView* inner = MakeView("inner", NSMakeRect(0, 0, 10, 10));
    content->AddSubview(back);
    content->AddSubview(front);
    front->AddSubview(inner);
    EXPECT_EQ(inner, content->HitTest(NSMakePoint(25, 25)));
    EXPECT_EQ(front, content->HitTest(NSMakePoint(40, 40)));
    EXPECT_EQ(back, content->HitTest(NSMakePoint(5, 5)));
    // Hiding front takes inner out of the search too, though inner is not hidden itself.
    front->SetHidden(true);
    EXPECT_EQ(back, content->HitTest(NSMakePoint(25, 25)));
    // A point outside the content view hits nothing, not even the content view.
    EXPECT_EQ(nullptr, content->HitTest(NSMakePoint(150, 5)));
    // Positioned below the other: the back view now wins where they overlap.
    front->SetHidden(false);
    // Back is already a subview, so this moves it and must not add it twice: the list still has
    // two entries, front is now first, and the later entry wins the hit.
    content->AddSubview(back, 1, front);
    EXPECT_EQ(back, content->HitTest(NSMakePoint(25, 25)));
    ASSERT_EQ(2u, content->GetSubviewList().size());
    EXPECT_EQ(front, content->GetSubviewList()[0]);
    for (CNSView* v : {back, front, inner})
        Release(v);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The subview spans base y 20 to 60 in a window 200 high. Pixel rows count from the top, so its
// bottom row is 200 - 20 - 1 = 179.
TEST_F(ViewTest, InvalidatedRectIsRedrawnOnTheNextPass)
{
    CNSWindow* window = MakeWindow(300, 200);
    CNSView* sub = MakeView("sub", NSMakeRect(10, 20, 50, 40));
    window->GetContentView()->AddSubview(sub);
    Props(sub).Fill = true;
    Props(sub).Blue = 1;
    // The first pass draws everything and has to be over before the change, or the partial redraw
    // could not be told from it.
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ(kBlue, m_Driver.PixelAt(window, 10, 179));
    EXPECT_EQ(kBackground, m_Driver.PixelAt(window, 5, 5));

    Props(sub).Blue = 0;
    Props(sub).Red = 1;
    // Only the lower left 10 by 10 is marked, although the new colour applies to the whole view.
    sub->SetNeedsDisplayInRect(NSMakeRect(0, 0, 10, 10));
    Recorder().Calls.clear();
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    const std::vector<Testing::SCall> draws = Recorder().Of("drawRect:");
    ASSERT_EQ(1u, Recorder().Count("drawRect:", "sub"));
    // The subview is not opaque, so the content view draws beneath it first; the subview's own
    // call is the last one.
    const Testing::SCall& draw = draws.back();
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 10, 10), draw.Rect));
    ASSERT_EQ(1u, draw.RectsBeingDrawn.size());
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 10, 10), draw.RectsBeingDrawn[0]));
    EXPECT_EQ(kRed, m_Driver.PixelAt(window, 10, 179));
    // Row 169 is ten rows up, local y 10, just past the marked rectangle: it keeps the old blue
    // because drawing is clipped to what was invalidated.
    EXPECT_EQ(kBlue, m_Driver.PixelAt(window, 10, 169));
    Release(sub);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ViewTest, DisplayDrawsAtOnceThroughTheWindowsDisplayContext)
{
    CNSWindow* window = MakeWindow(40, 30);
    CNSView* sub = MakeView("sub", NSMakeRect(10, 5, 20, 10), true, true);
    window->GetContentView()->AddSubview(sub);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    Recorder().Calls.clear();
    // Outside a draw, lockFocus gives the window's display context with the CTM at the view.
    ASSERT_TRUE(sub->LockFocus());
    Platform::Quartz::ContextRef port = CNSGraphicsContext::CurrentContext()->GetGraphicsPort();
    // The port is a display context that passes drawing on to the window's backing context; it has
    // no bitmap data of its own, hence the null below.
    EXPECT_EQ(window->GetBackingContext(), Platform::Quartz::DisplayContextGetTarget(port));
    EXPECT_EQ(nullptr, Platform::Quartz::BitmapContextGetData(port));
    const Platform::Quartz::AffineTransform ctm = Platform::Quartz::ContextGetCTM(port);
    EXPECT_EQ(10, ctm.tx);
    EXPECT_EQ(15, ctm.ty); // flipped: y counts down from the view's top at base y 15
    EXPECT_EQ(-1, ctm.d);
    sub->UnlockFocus();
    EXPECT_EQ(nullptr, CNSGraphicsContext::CurrentContext());

    // No pump here: the call must be recorded by the time Display returns. The view is opaque, so
    // the content view behind it is not asked to draw.
    sub->Display();
    ASSERT_EQ(1u, Recorder().Count("drawRect:", "sub"));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 20, 10), Recorder().Of("drawRect:")[0].Rect));
    EXPECT_EQ(0u, Recorder().Count("drawRect:", "content"));
    // A view outside a window cannot take the focus.
    CNSView* loose = MakeView("loose", NSMakeRect(0, 0, 5, 5));
    EXPECT_FALSE(loose->LockFocus());
    loose->Display();
    EXPECT_EQ(0u, Recorder().Count("drawRect:", "loose"));
    Release(loose);
    Release(sub);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Leaves a context in a bad state on purpose, then checks that neither the next context nor a
// nested one inherits any of it.
TEST_F(ViewTest, EachLockFocusMakesAFreshContextAtItsView)
{
    CNSWindow* window = MakeWindow(80, 40);
    CNSView* a = MakeView("A", NSMakeRect(5, 6, 20, 10));
    CNSView* b = MakeView("B", NSMakeRect(30, 12, 20, 10), false, true);
    window->GetContentView()->AddSubview(a);
    window->GetContentView()->AddSubview(b);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());

    ASSERT_TRUE(a->LockFocus());
    CNSGraphicsContext* first = CNSGraphicsContext::CurrentContext();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(a, first->GetFocusView());
    // Only the address is kept for the comparison below; the object is gone after UnlockFocus.
    const void* firstMemory = first;
    first->SaveGraphicsState();
    first->SaveGraphicsState();
    // A large shift, so that a matrix left over from this context would show in the next one's tx
    // and ty.
    Platform::Quartz::ContextTranslateCTM(first->GetGraphicsPort(), 100, 100);
    a->UnlockFocus(); // left with two saves open
    EXPECT_EQ(nullptr, CNSGraphicsContext::CurrentContext());

    // The next context reuses the memory of the freed one and keeps nothing of it: its view,
    // its CTM (the freed context's open saves were restored) and its own base state.
    ASSERT_TRUE(b->LockFocus());
    CNSGraphicsContext* second = CNSGraphicsContext::CurrentContext();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(firstMemory, static_cast<const void*>(second));
    EXPECT_EQ(b, second->GetFocusView());
    EXPECT_EQ(1, GetRetainCount(second));
    // One live instance means the first context was really freed, not just replaced as the current
    // one.
    EXPECT_EQ(1, GetLiveInstanceCount(CNSGraphicsContext::GetNSGraphicsContextClass()));
    const Platform::Quartz::ContextRef port = second->GetGraphicsPort();
    Platform::Quartz::AffineTransform ctm = Platform::Quartz::ContextGetCTM(port);
    EXPECT_EQ(30, ctm.tx);
    // The view is flipped, so its origin is its top edge: 12 + 10 = 22.
    EXPECT_EQ(22, ctm.ty);
    EXPECT_EQ(-1, ctm.d);
    second->RestoreGraphicsState(); // nothing saved since lockFocus: the base state stays
    ctm = Platform::Quartz::ContextGetCTM(port);
    EXPECT_EQ(30, ctm.tx);

    // Nested: another context while this one is current, then this one again as it was.
    ASSERT_TRUE(a->LockFocus());
    CNSGraphicsContext* nested = CNSGraphicsContext::CurrentContext();
    EXPECT_NE(second, nested);
    EXPECT_EQ(a, nested->GetFocusView());
    a->UnlockFocus();
    EXPECT_EQ(second, CNSGraphicsContext::CurrentContext());
    EXPECT_EQ(30, Platform::Quartz::ContextGetCTM(port).tx);
    b->UnlockFocus();
    EXPECT_EQ(nullptr, CNSGraphicsContext::CurrentContext());
    EXPECT_EQ(0, GetLiveInstanceCount(CNSGraphicsContext::GetNSGraphicsContextClass()));
    Release(a);
    Release(b);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// B lies inside the opaque A, while C stands apart, touching neither, directly in the content
// view.
TEST_F(ViewTest, RedrawStartsAtTheNearestOpaqueAncestor)
{
    CNSWindow* window = MakeWindow(100, 100);
    CNSView* a = MakeView("A", NSMakeRect(0, 0, 60, 60), true);
    CNSView* b = MakeView("B", NSMakeRect(10, 10, 20, 20));
    CNSView* sibling = MakeView("C", NSMakeRect(70, 70, 20, 20));
    window->GetContentView()->AddSubview(a);
    window->GetContentView()->AddSubview(sibling);
    a->AddSubview(b);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    Recorder().Calls.clear();
    // B is not opaque, so something must paint behind it. The search upwards stops at A, which
    // covers its area fully, and the content view is left alone.
    b->SetNeedsDisplay(true);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ(1u, Recorder().Count("drawRect:", "A"));
    EXPECT_EQ(1u, Recorder().Count("drawRect:", "B"));
    EXPECT_EQ(0u, Recorder().Count("drawRect:", "C"));
    EXPECT_EQ(0u, Recorder().Count("drawRect:", "content"));
    // A drew B's rectangle only, in its own coordinates.
    const Testing::SCall drawA = Recorder().Of("drawRect:")[0];
    EXPECT_EQ("A", drawA.View);
    EXPECT_TRUE(NSEqualRects(NSMakeRect(10, 10, 20, 20), drawA.Rect));

    // Without an opaque ancestor the background is painted and the content view draws first.
    Recorder().Calls.clear();
    sibling->SetNeedsDisplay(true);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    // This counts calls of every kind, so it also shows that A and B, which C does not touch, were
    // not redrawn.
    ASSERT_EQ(2u, Recorder().Calls.size());
    EXPECT_EQ("content", Recorder().Calls[0].View);
    EXPECT_EQ("C", Recorder().Calls[1].View);
    for (CNSView* v : {a, b, sibling})
        Release(v);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ViewTest, AlphaValuesMultiplyAndHiddenViewsDoNotDraw)
{
    CNSWindow* window = MakeWindow(20, 20);
    Props(window->GetContentView()).Opaque = YES;
    // Fill colours not set here stay 0, which gives the black that the translucent child is
    // blended over.
    Props(window->GetContentView()).Fill = true; // black
    CNSView* parent = MakeView("parent", NSMakeRect(0, 0, 20, 20));
    CNSView* child = MakeView("child", NSMakeRect(0, 0, 20, 20));
    Props(child).Fill = true;
    Props(child).Red = Props(child).Green = Props(child).Blue = 1;
    window->GetContentView()->AddSubview(parent);
    parent->AddSubview(child);
    parent->SetAlphaValue(0.5);
    child->SetAlphaValue(0.5);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    const uint32_t pixel = m_Driver.PixelAt(window, 5, 5);
    const int grey = static_cast<int>(pixel & 0xFF);
    // White at 0.5 * 0.5 = 0.25 over black gives 255 * 0.25, about 64; the tolerance allows for
    // rounding at each blend.
    EXPECT_NEAR(64, grey, 2) << std::hex << pixel;
    child->SetHidden(true);
    Recorder().Calls.clear();
    window->GetContentView()->SetNeedsDisplay(true);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ(0u, Recorder().Count("drawRect:", "child"));
    // Black again: the redraw has painted over the child's old grey and not just skipped the
    // child.
    EXPECT_EQ(0xFF000000u, m_Driver.PixelAt(window, 5, 5));
    Release(parent);
    Release(child);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ViewTest, HideAndUnhideReachDescendantsThatAreNotHiddenThemselves)
{
    CNSView* parent = MakeView("parent", NSMakeRect(0, 0, 50, 50));
    CNSView* hidden = MakeView("hidden", NSMakeRect(0, 0, 10, 10));
    CNSView* shown = MakeView("shown", NSMakeRect(0, 0, 10, 10));
    CNSView* grandchild = MakeView("grandchild", NSMakeRect(0, 0, 5, 5));
    parent->AddSubview(hidden);
    parent->AddSubview(shown);
    hidden->AddSubview(grandchild);
    hidden->SetHidden(true);
    // Hiding the one view above was itself reported, so that is dropped before counting.
    Recorder().Calls.clear();
    parent->SetHidden(true);
    // Parent and shown only: the view hidden earlier and its grandchild were already out of sight,
    // so nothing changed for them.
    EXPECT_EQ(2u, Recorder().Count("viewDidHide"));
    EXPECT_EQ(1u, Recorder().Count("viewDidHide", "parent"));
    EXPECT_EQ(1u, Recorder().Count("viewDidHide", "shown"));
    EXPECT_TRUE(shown->IsHiddenOrHasHiddenAncestor());
    EXPECT_FALSE(shown->IsHidden());
    // Hiding again changes nothing; a view under a hidden ancestor is told nothing.
    parent->SetHidden(true);
    shown->SetHidden(true);
    EXPECT_EQ(2u, Recorder().Count("viewDidHide"));
    // Shown's own flag must be cleared before the parent's, or shown would stay hidden and miss
    // the notice. The parent's change then reaches two views again, as the separately hidden
    // branch stays hidden.
    shown->SetHidden(false);
    parent->SetHidden(false);
    EXPECT_EQ(2u, Recorder().Count("viewDidUnhide"));
    for (CNSView* v : {parent, hidden, shown, grandchild})
        Release(v);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ViewTest, FrameNotificationsOnlyOnRealChanges)
{
    CNSView* view = MakeView("view", NSMakeRect(0, 0, 50, 50));
    id observer = MakeOwner("observer");
    CNSNotificationCenter::DefaultCenter()->AddObserver(observer, RegisterSelector("onFrame:"),
                                                        NSViewFrameDidChangeNotification, view);
    view->SetFrameSize(NSMakeSize(60, 50));
    EXPECT_EQ(1u, Recorder().Count("onFrame:"));
    // Three setters repeat the present size or origin; setting an equal value posts nothing.
    view->SetFrameSize(NSMakeSize(60, 50));
    view->SetFrameOrigin(NSMakePoint(0, 0));
    view->SetFrame(NSMakeRect(0, 0, 60, 50));
    EXPECT_EQ(1u, Recorder().Count("onFrame:"));
    view->SetFrameOrigin(NSMakePoint(1, 0));
    EXPECT_EQ(2u, Recorder().Count("onFrame:"));
    // With posting switched off the frame still moves, but the observer is not told.
    view->SetPostsFrameChangedNotifications(false);
    view->SetFrameOrigin(NSMakePoint(2, 0));
    EXPECT_EQ(2u, Recorder().Count("onFrame:"));
    // Null name and null object match all of the observer's registrations; they go before the
    // observer itself is released.
    CNSNotificationCenter::DefaultCenter()->RemoveObserver(observer, nullptr, nullptr);
    Release(observer);
    Release(view);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ViewTest, OnlyTheContentViewFollowsTheWindow)
{
    CNSWindow* window = MakeWindow(100, 80);
    CNSView* sub = MakeView("sub", NSMakeRect(0, 0, 100, 80));
    window->GetContentView()->AddSubview(sub);
    window->SetContentSize(NSMakeSize(200, 150));
    EXPECT_TRUE(NSEqualSizes(NSMakeSize(200, 150), window->GetContentView()->GetFrame().size));
    // Subviews are not resized along with their parent, so this one keeps its 100 by 80.
    EXPECT_TRUE(NSEqualSizes(NSMakeSize(100, 80), sub->GetFrame().size));
    // The content view's own resize resizes the window.
    window->GetContentView()->SetFrameSize(NSMakeSize(120, 90));
    EXPECT_TRUE(NSEqualSizes(NSMakeSize(120, 90), window->GetContentSize()));
    Release(sub);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(ViewTest, TrackingAreasAndToolTips)
{
    CNSView* view = MakeView("view", NSMakeRect(0, 0, 50, 50));
    id owner = MakeOwner("owner");
    CNSTrackingArea* area = CNSTrackingArea::New(view->GetBounds(), 0x643, owner, nullptr);
    view->AddTrackingArea(area);
    // One reference from New and one held by the view.
    EXPECT_EQ(2, GetRetainCount(area));
    view->RemoveTrackingArea(area);
    // The second removal finds nothing to remove and is reported as a fault, the only one for this
    // selector.
    view->RemoveTrackingArea(area);
    EXPECT_EQ(1u, CountFaults("removeTrackingArea:"));
    Release(area);

    const int first = view->AddToolTipRect(NSMakeRect(0, 0, 10, 10), owner, nullptr);
    const int second = view->AddToolTipRect(NSMakeRect(0, 0, 10, 10), owner, nullptr);
    CNSView* other = MakeView("other", NSMakeRect(0, 0, 50, 50));
    // Tags must differ even for the same rectangle and owner, and across views, so a tag from one
    // view cannot match a tool tip of the other.
    const int third = other->AddToolTipRect(NSMakeRect(0, 0, 10, 10), owner, nullptr);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    view->RemoveToolTip(first);
    EXPECT_EQ(1u, view->GetToolTips().size());
    // A tag is spent once removed; using it again is a fault.
    view->RemoveToolTip(first);
    EXPECT_EQ(1u, CountFaults("removeToolTip:"));
    Release(other);
    Release(view);
    Release(owner);
}

TEST_F(ViewTest, SubviewsAreRetainedAndNilOrCyclesRefused)
{
    CNSView* parent = MakeView("parent", NSMakeRect(0, 0, 50, 50));
    CNSView* child = MakeView("child", NSMakeRect(0, 0, 10, 10));
    parent->AddSubview(child);
    EXPECT_EQ(2, GetRetainCount(child));
    EXPECT_EQ(parent, child->GetSuperview());
    // Would make the parent a descendant of its own child. This and the null below give one fault
    // each and leave the tree unchanged.
    child->AddSubview(parent);
    parent->AddSubview(nullptr);
    EXPECT_EQ(2u, GetFaults().size()) << FaultText();
    EXPECT_EQ(nullptr, parent->GetSuperview());
    {
        // Subviews hands out an autoreleased array that itself retains the child. Ending the pool
        // here frees the array, so the retain count checked further down is not raised by it.
        CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
        CNSArray* subviews = parent->Subviews();
        ASSERT_EQ(1u, subviews->GetCount());
        EXPECT_EQ(child, subviews->ObjectAtIndex(0));
        Release(pool);
    }
    child->RemoveFromSuperview();
    EXPECT_EQ(1, GetRetainCount(child));
    // After the release that follows, the parent holds the only reference to the child.
    parent->AddSubview(child);
    Release(child);
    // The parent's end releases the child.
    Release(parent);
    EXPECT_EQ(1u, Recorder().Count("dealloc", "child"));
}

} // namespace
} // namespace Kit
} // namespace Platform
