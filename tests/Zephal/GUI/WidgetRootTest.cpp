/*
 * Tests the root widget class against a simulated native view layer. The fixture supplies a host
 * window, a test widget attaches to views created in it, and the checks read the widget's state,
 * the calls and selectors counted by the native layer, and listener counts. Together they show
 * when a call reaches the view, when cached values answer instead, and what happens to the cursor
 * and the listeners on destruction. Logs and counters are shared by the whole native layer, so
 * tests clear them just before the calls they measure.
 */
#include "GUITestObjects.h"

#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSObject.h"
#include "Zephal/GUI/NativeOperations.h"

#include <memory>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using GUITest::CCounter;
using GUITest::CTestWidget;

namespace
{

// References held on a native cursor (the native layer's cursors are reference counted).
long NativeReferences(void* handle)
{
    // The handle must belong to a live native object. Tests compare counts with an earlier reading
    // and do not expect a fixed number, since others may hold the same cursor.
    return ::Platform::Kit::GetRetainCount(static_cast<::Platform::Kit::id>(handle));
}

// The host lives inside the lifetime of the base fixture: it is created after the base SetUp and
// released before the base TearDown, so its native objects do not outlast the environment they
// were made in.
class WidgetRootTest : public ::Platform::Kit::Testing::CKitTest
{
protected:
    void SetUp() override
    {
        CKitTest::SetUp();
        host.reset(new GUITest::CKitHost);
    }
    void TearDown() override
    {
        host.reset();
        CKitTest::TearDown();
    }
    // The view goes into the host window's content view, on top of the ones added earlier; the
    // stacking test depends on this order.
    void* NewView(const C2DPoint& position, const C2DSize& size, bool enableable = false)
    {
        return host->AddView(C2DRectangle(position, size), nullptr, enableable);
    }
    static void ClearCalls() { ::Platform::Kit::ClearCallLog(); }
    static bool NoCalls() { return ::Platform::Kit::GetCallLog().empty(); }

    std::unique_ptr<GUITest::CKitHost> host;
};
using GUITest::Count;

// A new widget is enabled, shown and fully opaque before any view exists, so later calls with
// these values are no change.
TEST_F(WidgetRootTest, StartsWithoutViewInTheDocumentedState)
{
    CTestWidget widget;
    EXPECT_FALSE(widget.IsCreated());
    EXPECT_EQ(nullptr, widget.GetSystemHandle());
    EXPECT_TRUE(widget.IsEnabled());
    EXPECT_TRUE(widget.IsShown());
    EXPECT_EQ(1.0f, widget.GetOpacity());
    EXPECT_EQ(C2DPoint(0, 0), widget.GetPosition());
    EXPECT_EQ(C2DSize(0, 0), widget.GetSize());
    EXPECT_EQ(nullptr, widget.GetCursor());
    EXPECT_TRUE(widget.IsMouseSensitive());
    EXPECT_FALSE(widget.IsAutoFocus());
    EXPECT_FALSE(widget.IsMouseOver());
}

TEST_F(WidgetRootTest, OpacityIsClampedAndOnlyAChangeInvalidatesAndNotifies)
{
    struct Case
    {
        float from;
        float given;
        float stored;
        int notified;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The value is clamped first and compared afterwards: 7.0 on top of 1.0 becomes 1.0 and
    // notifies nobody, while 1.5 on top of 0.5 becomes 1.0 and notifies once. NaN counts as 1.0.
    const Case cases[] = {
        {0.5f, 1.5f, 1.0f, 1},  {0.5f, -0.2f, 0.0f, 1},   {0.5f, nan, 1.0f, 1},
        {1.0f, nan, 1.0f, 0},   {1.0f, 7.0f, 1.0f, 0},    {0.5f, 0.5f, 0.5f, 0},
        {0.0f, -3.0f, 0.0f, 0}, {0.25f, 0.75f, 0.75f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.given);
        CTestWidget widget;
        widget.AttachView(NewView(C2DPoint(0, 0), C2DSize(40, 30)));
        widget.SetOpacity(c.from);
        // Setting the starting opacity may itself have invalidated the widget, so the record is
        // emptied before the call under test.
        widget.invalidated.clear();
        CCounter counter;
        widget.GetOpacityEvents().AddListener(counter);
        widget.SetOpacity(c.given);
        EXPECT_EQ(c.stored, widget.GetOpacity());
        EXPECT_EQ(c.notified, counter.count);
        // Stops the test here if the count is wrong, so that the access to element 0 below stays
        // within the vector.
        ASSERT_EQ(static_cast<size_t>(c.notified), widget.invalidated.size());
        if (c.notified == 1)
        {
            EXPECT_EQ(C2DRectangle(0, 0, 40, 30), widget.invalidated[0]);
        }
        // The counter is destroyed before the widget, so it must leave the list first.
        widget.GetOpacityEvents().RemoveListener(&counter);
    }
}

TEST_F(WidgetRootTest, ShowAndEnableNotifyOnlyChangesAlsoWithoutView)
{
    CTestWidget widget;
    CCounter shown;
    CCounter enabled;
    widget.GetShowEvents().AddListener(shown);
    widget.GetEnableChangedEvent().AddListener(enabled);

    // The widget already has both values, so these calls must neither notify nor touch the native
    // layer.
    ClearCalls();
    widget.Show(true);
    widget.Enable(true);
    EXPECT_EQ(0, shown.count);
    EXPECT_EQ(0, enabled.count);
    EXPECT_TRUE(NoCalls());

    widget.Show(false);
    widget.Enable(false);
    EXPECT_EQ(1, shown.count);
    EXPECT_EQ(1, enabled.count);
    EXPECT_FALSE(widget.IsShown());
    EXPECT_FALSE(widget.IsEnabled());

    // Repeating the new values leaves both counters at 1.
    widget.Show(false);
    widget.Enable(false);
    EXPECT_EQ(1, shown.count);
    EXPECT_EQ(1, enabled.count);

    widget.GetShowEvents().RemoveListener(&shown);
    widget.GetEnableChangedEvent().RemoveListener(&enabled);
}

TEST_F(WidgetRootTest, ShowAndEnableReachTheView)
{
    CTestWidget widget;
    void* view = NewView(C2DPoint(), C2DSize(10, 10), true);
    widget.AttachView(view);
    widget.Show(false);
    widget.Enable(false);
    EXPECT_TRUE(static_cast<::Platform::Kit::CNSView*>(view)->IsHidden());
    EXPECT_EQ(1, GUITest::IsViewEnabled(view));
    EXPECT_FALSE(widget.IsVisible());
}

TEST_F(WidgetRootTest, WithoutViewTheCacheAnswers)
{
    CTestWidget widget;
    widget.SetPosition(C2DPoint(10, 20));
    EXPECT_EQ(C2DPoint(10, 20), widget.GetPosition());
    // Moves relative to the cached position: (10, 20) plus (5, 5) is (15, 25). With no view there
    // is no parent or screen to convert to, so all the position getters agree.
    widget.MoveBy(C2DPoint(5, 5));
    EXPECT_EQ(C2DPoint(15, 25), widget.GetPosition());
    EXPECT_EQ(C2DPoint(15, 25), widget.GetScreenPosition());
    EXPECT_EQ(C2DPoint(15, 25), widget.GetPositionInParent());
    EXPECT_EQ(C2DPoint(15, 25), widget.GetPositionInSystemParent());

    widget.SetSize(C2DSize(100, 50));
    EXPECT_EQ(C2DSize(100, 50), widget.GetSize());
    EXPECT_EQ(C2DSize(100, 50), widget.GetClientSize());
    EXPECT_EQ(C2DRectangle(0, 0, 100, 50), widget.GetClientRect());

    ClearCalls();
    // Without a view nothing is reported as invalidated, even though the widget still counts as
    // visible.
    widget.Invalidate();
    EXPECT_TRUE(widget.invalidated.empty());
    EXPECT_TRUE(NoCalls());
    EXPECT_FALSE(widget.IsCreated());
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_TRUE(widget.IsTransparent());
}

TEST_F(WidgetRootTest, SetPositionMovesTheViewOnlyWhenItIsElsewhere)
{
    CTestWidget widget;
    void* view = NewView(C2DPoint(3, 4), C2DSize(10, 10));
    widget.AttachView(view);

    ::Platform::Kit::ResetSelectorCounts();
    // The view already lies at (3, 4), so no native move is made; the next call with (7, 8) makes
    // exactly one.
    widget.SetPosition(C2DPoint(3, 4));
    EXPECT_EQ(0u, Count("setFrame:"));

    widget.SetPosition(C2DPoint(7, 8));
    EXPECT_EQ(1u, Count("setFrame:"));
    EXPECT_EQ(C2DPoint(7, 8), NativeView::GetPosition(view));
    EXPECT_EQ(C2DPoint(7, 8), widget.GetPosition());

    widget.MoveBy(C2DPoint(1, -1));
    EXPECT_EQ(C2DPoint(8, 7), widget.GetPosition());
}

TEST_F(WidgetRootTest, SetSizeResizesTheViewOnlyWhenItDiffers)
{
    CTestWidget widget;
    void* view = NewView(C2DPoint(), C2DSize(20, 10));
    widget.AttachView(view);
    ::Platform::Kit::ResetSelectorCounts();
    // Equal to the view's size, so the native resize is skipped; 30 by 15 then causes one.
    widget.SetSize(C2DSize(20, 10));
    EXPECT_EQ(0u, Count("setFrameSize:"));
    widget.SetSize(C2DSize(30, 15));
    EXPECT_EQ(1u, Count("setFrameSize:"));
    EXPECT_EQ(C2DSize(30, 15), widget.GetSize());
    EXPECT_EQ(C2DRectangle(0, 0, 30, 15), widget.GetClientRect());
}

TEST_F(WidgetRootTest, InvalidateNeedsAVisibleView)
{
    CTestWidget widget;
    void* view = NewView(C2DPoint(), C2DSize(20, 10));
    widget.AttachView(view);
    widget.Invalidate();
    ASSERT_EQ(1u, widget.invalidated.size());
    EXPECT_EQ(C2DRectangle(0, 0, 20, 10), widget.invalidated[0]);

    // Hidden directly on the view, behind the widget's back. Invalidate must notice the native
    // state, and the number of recorded rectangles stays at 1.
    static_cast<::Platform::Kit::CNSView*>(view)->SetHidden(true);
    widget.Invalidate();
    EXPECT_EQ(1u, widget.invalidated.size());
}

TEST_F(WidgetRootTest, DestroySystemObjectForgetsTheViewAndKeepsTheCache)
{
    CTestWidget widget;
    widget.AttachView(NewView(C2DPoint(1, 2), C2DSize(20, 10)));
    EXPECT_EQ(C2DSize(20, 10), widget.GetSize());
    EXPECT_EQ(C2DPoint(1, 2), widget.GetPosition());
    ::Platform::Kit::ResetSelectorCounts();
    // Takes the view out of its parent and leaves the widget without a handle. Size and position
    // are still answered afterwards, from the cached values.
    widget.DestroySystemObject();
    EXPECT_EQ(1u, Count("removeFromSuperview"));
    EXPECT_TRUE(host->contentView->GetSubviewList().empty());
    EXPECT_FALSE(widget.IsCreated());
    EXPECT_EQ(C2DSize(20, 10), widget.GetSize());
    EXPECT_EQ(C2DPoint(1, 2), widget.GetPosition());
}

TEST_F(WidgetRootTest, SetParentAndPlaceRelativeToWithNullDoNothing)
{
    CTestWidget widget;
    widget.AttachView(NewView(C2DPoint(2, 3), C2DSize(5, 5)));
    ClearCalls();
    widget.SetParent(nullptr);
    widget.PlaceRelativeTo(nullptr);
    EXPECT_TRUE(NoCalls());

    CTestWidget other;
    other.AttachView(NewView(C2DPoint(20, 20), C2DSize(50, 50)));
    // The coordinates (2, 3) stay the same numbers but now count from the new parent, so the
    // widget moves on screen.
    widget.SetParent(&other);
    EXPECT_EQ(other.GetSystemHandle(), NativeView::GetParent(widget.GetSystemHandle()));
    EXPECT_EQ(C2DPoint(2, 3), widget.GetPosition()) << "the position is kept in the new parent";

    // Placed just above a sibling: above it, below the ones that were above it.
    CTestWidget below;
    below.AttachView(NewView(C2DPoint(), C2DSize(5, 5), false));
    CTestWidget top;
    top.AttachView(NewView(C2DPoint(), C2DSize(5, 5), false));
    // The content view holds `other`, `below` and `top` in this order, as `widget` now lies inside
    // `other`. Placing `other` just above `below` gives `below`, `other`, `top`.
    other.PlaceRelativeTo(&below);
    const std::vector<::Platform::Kit::CNSView*>& order = host->contentView->GetSubviewList();
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(below.GetSystemHandle(), order[0]);
    EXPECT_EQ(other.GetSystemHandle(), order[1]);
    EXPECT_EQ(top.GetSystemHandle(), order[2]);
}

TEST_F(WidgetRootTest, SetFocusFalseHandsTheNativeOperationNoView)
{
    CTestWidget widget;
    void* view = NewView(C2DPoint(), C2DSize(5, 5));
    widget.AttachView(view);
    ::Platform::Kit::ResetSelectorCounts();
    widget.SetFocus(false);
    EXPECT_EQ(0u, Count("makeFirstResponder:"));
    widget.SetFocus(true);
    EXPECT_TRUE(widget.HasFocus());
    EXPECT_TRUE(host->window->IsKeyWindow());
    // Giving up focus makes no native call, so the view remains first responder and the count
    // stays at the 1 from SetFocus(true).
    widget.SetFocus(false);
    EXPECT_EQ(1u, Count("makeFirstResponder:")) << "no view was handed on";
    EXPECT_TRUE(widget.HasFocus());
}

TEST_F(WidgetRootTest, CursorIsAClone)
{
    CTestWidget widget;
    CCursor* cursor = CCursor::CreateSystemCursor(SystemCursor::kHand);
    ASSERT_NE(nullptr, cursor);
    void* handle = cursor->GetSystemHandle();
    // Read while only `cursor` has been made. The clone adds one reference and deleting the
    // original drops one, so the count must be back at `held`.
    const long held = NativeReferences(handle);
    widget.SetCursor(cursor);
    delete cursor;
    ASSERT_NE(nullptr, widget.GetCursor());
    EXPECT_EQ(handle, widget.GetCursor()->GetSystemHandle());
    EXPECT_EQ(held, NativeReferences(handle)) << "not released while the clone holds it";

    // Given its own cursor back: the clone is made before the held cursor goes.
    widget.SetCursor(widget.GetCursor());
    // If the held cursor were released first, the argument would point to a deleted object while
    // it was being cloned.
    ASSERT_NE(nullptr, widget.GetCursor());
    EXPECT_EQ(handle, widget.GetCursor()->GetSystemHandle());
    EXPECT_EQ(held, NativeReferences(handle));

    widget.SetCursor(nullptr);
    EXPECT_EQ(nullptr, widget.GetCursor());
    EXPECT_EQ(held - 1, NativeReferences(handle)) << "released once";
}

// Checks, while the widget's destroy events run, that nothing of it is torn down yet.
class CDestroyProbe : public Zephal::Core::ICommand
{
public:
    explicit CDestroyProbe(CWidgetRoot& widget) : m_Widget(&widget) {}
    // Copies what it sees into plain fields, because the widget is gone by the time the test looks
    // at them.
    void Execute() override
    {
        ran = true;
        handleKept = m_Widget->GetSystemHandle() != nullptr;
        cursorKept =
            m_Widget->GetCursor() != nullptr && m_Widget->GetCursor()->GetSystemHandle() != nullptr;
        referencesSoFar =
            cursorKept ? NativeReferences(m_Widget->GetCursor()->GetSystemHandle()) : -1;
        // Its providers are still there: leaving one of them is safe.
        m_Widget->GetFocusEvents().RemoveListener(this);
        m_Widget->GetDestroyEvents().RemoveListener(this);
    }
    bool ran = false;
    bool handleKept = false;
    bool cursorKept = false;
    // Stays -1 when no cursor could be read, so it cannot be mistaken for a real count.
    long referencesSoFar = -1;

private:
    CWidgetRoot* m_Widget;
};

TEST_F(WidgetRootTest, DestroyListenersRunBeforeAnythingIsTornDown)
{
    // On the heap so that the test chooses the moment of destruction and can check the probe
    // afterwards.
    CTestWidget* widget = new CTestWidget;
    widget->AttachView(NewView(C2DPoint(), C2DSize(5, 5)));
    ::Platform::Kit::ResetSelectorCounts();
    CCursor* cursor = CCursor::CreateSystemCursor(SystemCursor::kCross);
    void* handle = cursor->GetSystemHandle();
    const long held = NativeReferences(handle);
    widget->SetCursor(cursor);
    delete cursor;
    CDestroyProbe probe(*widget);
    widget->GetFocusEvents().AddListener(probe);
    widget->GetDestroyEvents().AddListener(probe);
    delete widget;
    EXPECT_TRUE(probe.ran);
    EXPECT_TRUE(probe.handleKept);
    EXPECT_TRUE(probe.cursorKept);
    EXPECT_EQ(held, probe.referencesSoFar) << "the cursor is released after the listeners ran";
    // One less than before: the widget's clone gave up its reference once the listeners had
    // finished.
    EXPECT_EQ(held - 1, NativeReferences(handle));
    // The root never destroys the native view itself.
    EXPECT_EQ(0u, Count("removeFromSuperview"));
}

} // namespace
