/*
 * Drives native widgets and windows through a simulated platform driver and checks what comes
 * back: input callbacks, focus, redraws, pixels, adapters and window geometry. Most widget tests
 * build a widget over a real platform view inside the fixture's host window, feed events or pump
 * the driver, then read the recording targets, the counters or single pixels. Drawers are lent to
 * the widget as raw pointers, so a test that sets one clears it again before the drawer goes out
 * of scope. Painting is checked after an invalidation and a pump, since the pixels come from the
 * pumped display. The window tests at the end create their own windows and check placement,
 * closing, modal loops and panels.
 */
#include "../GUITestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/System/Clock.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/OSXWindow.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/Graphics/DrawSurface.h"
#include "Zephal/Graphics/Font.h"
#include "Zephal/Graphics/Simple2DRegion.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

// Appends one word per callback, so a test can compare the exact order of events and not just
// their number. Hover is left out of the log, so it cannot disturb those comparisons. The
// right-button words end in + or - according to whether the event itself reports the right button
// as held.
class CRecordingMouse : public IMouseTarget
{
public:
    void OnLeftButtonDown(const IMouseEvent&) override { log.push_back("down"); }
    void OnLeftButtonUp(const IMouseEvent&) override { log.push_back("up"); }
    void OnLeftClick(const IMouseEvent&) override { log.push_back("click"); }
    void OnLeftDoubleClick(const IMouseEvent&) override { log.push_back("double"); }
    void OnRightButtonDown(const IMouseEvent& e) override
    {
        log.push_back(e.IsButtonPressed(MouseButton::kRight) ? "rdown+" : "rdown-");
    }
    void OnRightButtonUp(const IMouseEvent& e) override
    {
        log.push_back(e.IsButtonPressed(MouseButton::kRight) ? "rup+" : "rup-");
    }
    void OnRightClick(const IMouseEvent&) override { log.push_back("rclick"); }
    void OnRightDoubleClick(const IMouseEvent&) override { log.push_back("rdouble"); }
    void OnMouseEnter(const IMouseEvent&) override { log.push_back("enter"); }
    void OnMouseMove(const IMouseEvent&) override { log.push_back("move"); }
    void OnMouseHover(const IMouseEvent&) override {}
    void OnMouseLeave(const IEvent&) override { log.push_back("leave"); }
    void OnMouseDrag(const IMouseEvent&) override { log.push_back("drag"); }
    void OnMouseWheel(const IMouseWheelEvent&) override { log.push_back("wheel"); }
    std::vector<std::string> log;
};

// Logs the numeric key code of presses and releases. OnKeyPress records nothing, so a key that is
// typed leaves a trace here only through OnKeyDown and OnKeyUp.
class CRecordingKeys : public IKeyboardTarget
{
public:
    void OnKeyDown(const IKeyEvent& e) override
    {
        log.push_back("down" + std::to_string(e.GetKeyCode()));
    }
    void OnKeyUp(const IKeyEvent& e) override
    {
        log.push_back("up" + std::to_string(e.GetKeyCode()));
    }
    void OnKeyPress(const IKeyEvent&) override {}
    // Refuses plain character keys and accepts the rest. The modifier test relies on this: "a"
    // must bypass this target and reach the platform class.
    bool WantsKey(const IKeyEvent& e) override { return e.GetKeyCode() != KeyCode::kCharacter; }
    void OnFocusGained(const IEvent&) override {}
    void OnFocusLost(const IEvent&) override {}
    std::vector<std::string> log;
};

// Fills its (0, 0, 1, 1) red; hit only at x < 5.
class CRedCorner : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        surface.SetFillColor(Graphics::CColor(255, 0, 0));
        surface.FillRectangle(C2DRectangle(0, 0, 1, 1));
    }
    bool HitTest(const C2DPoint& point) const override { return point.x < 5; }
    bool IsTransparent() const override { return transparent; }
    // Off by default, so the paint checks run with an opaque drawer; the paint test turns it on
    // just before its hit tests.
    bool transparent = false;
};

// A widget backed by a native view whose drawer and input targets the test can reach directly.
// Position and size are applied before creation by the callers that need them.
class CTestNativeWidget : public CWidget
{
public:
    bool CreateSystemObject(IWidget& parent) override { return CreateNSViewInParent(parent); }
    Graphics::I2DGraphics* GetDrawer() const override { return drawer; }
    IMouseTarget& GetMouseTarget() override { return mouse; }
    IKeyboardTarget& GetKeyboardTarget() override { return keys; }
    // Counts before calling the base class, so an attempt that the base rejects is counted as
    // well. A count of 0 therefore means that creation stopped before this point.
    bool OnCreate(const IWindowCreateEvent& event) override
    {
        ++creates;
        return CWidget::OnCreate(event);
    }
    // Borrowed, not owned. The tests declare the widget before the drawer, so the drawer is
    // destroyed first; setting this back to null at the end of a test keeps the widget from
    // holding a dangling pointer during its own destruction.
    Graphics::I2DGraphics* drawer = nullptr;
    CRecordingMouse mouse;
    CRecordingKeys keys;
    int creates = 0;
};

class OSXWidgetTest : public GUITest::CKitHostTest
{
protected:
    // Sets the geometry first, so that the view is created in its final place. The check is
    // EXPECT_TRUE because gtest's ASSERT macros need a function returning void; after a failure
    // the caller still gets a widget, though not a usable one.
    std::unique_ptr<CTestNativeWidget> MakeWidget(const C2DRectangle& rect)
    {
        std::unique_ptr<CTestNativeWidget> widget(new CTestNativeWidget);
        widget->SetPosition(rect.GetPosition());
        widget->SetSize(rect.GetSize());
        EXPECT_TRUE(widget->Create(*parent));
        return widget;
    }
};

// Traces the "double" case: press 1 gives "down", release 1 gives "up" and "click", press 2 adds
// nothing, release 2 gives "up" and "double". A third click adds just one more "up". The point
// (20, 20) lies inside the widget, which spans (10, 10) to (60, 50).
TEST_F(OSXWidgetTest, ClicksAreTranslatedWithTheirCounts)
{
    auto widget = MakeWidget(C2DRectangle(10, 10, 50, 40));
    struct SCase
    {
        const char* what;
        std::vector<long> pressesAndCounts; // count of each click (press then release)
        // When set, the widget sees a release without a press. It must then report "up" but no
        // "click".
        bool pressElsewhere;
        std::vector<std::string> expected;
    } cases[] = {
        {"double", {1, 2}, false, {"down", "up", "click", "up", "double"}},
        {"triple", {1, 2, 3}, false, {"down", "up", "click", "up", "double", "up"}},
        {"release pressed elsewhere", {1}, true, {"up"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One widget serves all the cases, so the words of the previous case have to go first.
        widget->mouse.log.clear();
        for (long count : c.pressesAndCounts)
        {
            if (!c.pressElsewhere)
                driver.MouseDown(host->window, 20, 20, 0, 0, count);
            driver.MouseUp(host->window, 20, 20, 0, 0, count);
        }
        EXPECT_EQ(c.expected, widget->mouse.log);
    }
    widget->mouse.log.clear();
    // The extra argument 1 selects the right button. The event counts the button as held during
    // the press and as already released during the release, and the click comes after the release.
    driver.MouseDown(host->window, 20, 20, 1);
    driver.MouseUp(host->window, 20, 20, 1);
    EXPECT_EQ((std::vector<std::string>{"rdown+", "rup-", "rclick"}), widget->mouse.log);
}

// Each call passes the complete new set of flags, and the widget has to work out the difference.
// Adding Alternate gives "down6", adding Shift gives "down5", dropping Alternate gives "up6", and
// adding Control gives no entry.
TEST_F(OSXWidgetTest, ModifierKeysGiveAltThenShiftAndNothingForControl)
{
    auto widget = MakeWidget(C2DRectangle(10, 10, 50, 40));
    widget->SetFocus(true);
    // Key events are sent to the window, which hands them to its focused view, so the rest of the
    // test means nothing without focus.
    ASSERT_TRUE(NativeView::HasFocus(widget->GetSystemHandle()));
    driver.FlagsChanged(host->window, Kit::kNSAlternateKeyMask);
    driver.FlagsChanged(host->window, Kit::kNSAlternateKeyMask | Kit::kNSShiftKeyMask);
    driver.FlagsChanged(host->window, Kit::kNSShiftKeyMask);
    driver.FlagsChanged(host->window, Kit::kNSShiftKeyMask | Kit::kNSControlKeyMask);
    EXPECT_EQ((std::vector<std::string>{"down6", "down5", "up6"}), widget->keys.log);

    // A key the target does not want goes to the platform class once.
    Kit::ClearCallLog();
    driver.KeyDown(host->window, "a");
    // Still the three modifier entries: the refused character added none.
    EXPECT_EQ(3u, widget->keys.log.size());
    // The view's own keyDown: and its superclass's, which passes the key up the chain.
    int atView = 0;
    int atWindow = 0;
    for (const auto& entry : Kit::GetCallLog())
    {
        if (entry.Selector != "keyDown:")
            continue;
        // The comparison yields 0 or 1, which is added to the total. The view's class is matched
        // by part of its name, while the window must match exactly. One arrival at the window
        // shows that the event was passed up the chain once and not twice.
        atView += entry.ClassName.find("_CWidget_NSView") != std::string::npos;
        atWindow += entry.ClassName == "NSWindow";
    }
    EXPECT_EQ(2, atView);
    EXPECT_EQ(1, atWindow);
}

// The covering view spans x from 20 to 50, so x = 10 and x = 12 meet the bare widget while x = 30
// lies in both. At x = 30 the mouse target still gets a "move" and no "leave"; the change shows in
// IsMouseOver and in the mouse-over event, which fires once for entering and once for becoming
// covered.
TEST_F(OSXWidgetTest, HoverEntersMovesAndLeavesWhenAViewCoversTheWidget)
{
    auto widget = MakeWidget(C2DRectangle(0, 0, 50, 40));
    host->AddView(C2DRectangle(20, 0, 30, 40)); // on top of the widget's right part
    GUITest::CCounter mouseOver;
    widget->GetMouseOverEvents().AddListener(mouseOver);
    driver.MouseMoved(host->window, 10, 10); // the move that enters is a move too
    EXPECT_EQ((std::vector<std::string>{"enter", "move"}), widget->mouse.log);
    EXPECT_TRUE(widget->IsMouseOver());
    EXPECT_EQ(1, mouseOver.count);
    widget->mouse.log.clear();
    driver.MouseMoved(host->window, 12, 10);
    EXPECT_EQ((std::vector<std::string>{"move"}), widget->mouse.log);
    EXPECT_EQ(1, mouseOver.count);
    widget->mouse.log.clear();
    driver.MouseMoved(host->window, 30, 10);
    EXPECT_EQ((std::vector<std::string>{"move"}), widget->mouse.log);
    EXPECT_FALSE(widget->IsMouseOver()) << "covered: the pointer counts as outside";
    EXPECT_EQ(2, mouseOver.count);
    // The counter is declared after the widget and so is destroyed before it. Taking it off the
    // list first leaves no dead listener behind; the other tests with counters do the same.
    widget->GetMouseOverEvents().RemoveListener(&mouseOver);
}

// Sends the responder messages straight to the view, so the focus state must follow from the
// view's answers alone.
TEST_F(OSXWidgetTest, FocusIsKeptByTheFirstResponderAnswers)
{
    auto widget = MakeWidget(C2DRectangle(0, 0, 50, 40));
    EXPECT_FALSE(widget->IsFocusable());
    widget->SetFocusable(true);
    EXPECT_TRUE(widget->IsFocusable());
    GUITest::CCounter focus;
    widget->GetFocusEvents().AddListener(focus);
    Kit::id view = static_cast<Kit::id>(widget->GetSystemHandle());
    Kit::SEL become = Kit::RegisterSelector("becomeFirstResponder");
    EXPECT_EQ(Kit::YES, Kit::SendBOOL(view, become));
    // A repeated request is answered YES again but changes nothing, so the event count below stays
    // at 1.
    EXPECT_EQ(Kit::YES, Kit::SendBOOL(view, become));
    EXPECT_EQ(1, focus.count);
    EXPECT_TRUE(widget->HasFocus());
    EXPECT_EQ(Kit::YES, Kit::SendBOOL(view, Kit::RegisterSelector("resignFirstResponder")));
    EXPECT_EQ(2, focus.count);
    EXPECT_FALSE(widget->HasFocus());
    widget->GetFocusEvents().RemoveListener(&focus);
}

TEST_F(OSXWidgetTest, DeferredRedrawPostsOneDisplayAtATime)
{
    auto widget = MakeWidget(C2DRectangle(0, 0, 20, 20));
    // Runs whatever creation has queued, so that the pending count checked below covers just the
    // invalidations made here.
    driver.PumpUntilIdle();
    widget->Invalidate();
    EXPECT_FALSE(widget->IsRedrawPending()) << "off by default: only marked";
    widget->SetDeferredRedraw(true);
    widget->Invalidate();
    widget->InvalidateRect(C2DRectangle(0, 0, 5, 5));
    EXPECT_TRUE(widget->IsRedrawPending());
    // Two invalidations, one of the whole widget and one of a part, share a single queued call.
    EXPECT_EQ(1u, widget->GetOSXThreadInvoker().GetPendingCount());
    driver.PumpUntilIdle();
    EXPECT_FALSE(widget->IsRedrawPending());
    widget->Invalidate();
    EXPECT_TRUE(widget->IsRedrawPending()) << "the next invalidation posts again";
    // Lets the last posted display run while the widget still exists.
    driver.PumpUntilIdle();
}

// In an unflipped view, y runs up from the bottom edge, so a taller view would leave its children
// behind at the bottom. Growing from 50 to 60 must raise the child's origin by 10 to keep its
// distance from the top.
TEST_F(OSXWidgetTest, GrowingAnUnflippedViewKeepsSubviewsAtTheTop)
{
    auto widget = MakeWidget(C2DRectangle(0, 0, 100, 50));
    Kit::CNSView* view = static_cast<Kit::CNSView*>(widget->GetSystemHandle());
    Kit::CNSView* child = host->AddView(C2DRectangle(5, 5, 10, 10), view);
    // Read from the frame and not worked out, so the check depends on the shift alone.
    const double y = child->GetFrame().origin.y;
    GUITest::CCounter sizes;
    widget->GetSizeEvents().AddListener(sizes);
    // Resizes the view directly, bypassing the widget, which must still notice the change, move
    // the child and fire its size event.
    view->SetFrameSize(Kit::NSMakeSize(100, 60));
    EXPECT_EQ(y + 10, child->GetFrame().origin.y);
    EXPECT_EQ(1, sizes.count);
    widget->SetPosition(C2DPoint(3, 3));
    EXPECT_EQ(1, sizes.count) << "a move alone fires no size event";
    EXPECT_EQ(y + 10, child->GetFrame().origin.y);
    widget->GetSizeEvents().RemoveListener(&sizes);
}

// The drawer fills (0, 0) and the red must appear in the window's top row. Row 9 is the last of
// the widget's 10 rows, so red there would mean that the picture is upside down.
TEST_F(OSXWidgetTest, PaintsThroughTheDrawerTopDown)
{
    auto widget = MakeWidget(C2DRectangle(0, 0, 20, 10));
    CRedCorner drawer;
    widget->drawer = &drawer;
    widget->Invalidate();
    driver.PumpUntilIdle();
    EXPECT_EQ(0xFFFF0000u, driver.PixelAt(host->window, 0, 0));
    EXPECT_NE(0xFFFF0000u, driver.PixelAt(host->window, 0, 9));

    // Mode 2 paints by way of an off-screen bitmap, which must give the same pixel. Going back to
    // mode 1 drops the bitmap at once, without waiting for a paint.
    widget->SetDrawingMode(2);
    widget->Invalidate();
    driver.PumpUntilIdle();
    EXPECT_TRUE(widget->HasOffscreenBitmap());
    EXPECT_EQ(0xFFFF0000u, driver.PixelAt(host->window, 0, 0));
    widget->SetDrawingMode(1);
    EXPECT_FALSE(widget->HasOffscreenBitmap());

    // The drawer still calls itself opaque here, so the answer NO comes from the opacity alone.
    widget->SetOpacity(0.5f);
    EXPECT_FALSE(Kit::SendBOOL(static_cast<Kit::id>(widget->GetSystemHandle()),
                               Kit::RegisterSelector("isOpaque")));
    widget->SetOpacity(1.0f);
    // Where the drawer does not hit, hitTest: answers nil.
    drawer.transparent = true;
    // The drawer accepts x below 5: 2 hits and 8 misses.
    EXPECT_TRUE(NativeView::HitTest(widget->GetSystemHandle(), C2DPoint(2, 2)));
    EXPECT_FALSE(NativeView::HitTest(widget->GetSystemHandle(), C2DPoint(8, 2)));
    widget->drawer = nullptr;
}

// Fills the widget's corner pixel in one of two colours, flipped by every tick of a timer on
// the widget's own timers (what an editor's display does with its model's changes).
class CBlinker : public Graphics::C2DGraphicsBase, public Core::ICommand
{
public:
    // Keeps a reference, so the widget must outlive the blinker.
    explicit CBlinker(CWidget& widget) : m_Widget(widget) {}
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        // Successive ticks give different colours: 0 is blue, 1 is red, 2 is blue again. One tick
        // followed by a redraw is thus enough to change the pixel.
        surface.SetFillColor(ticks % 2 ? Graphics::CColor(255, 0, 0) : Graphics::CColor(0, 0, 255));
        surface.FillRectangle(C2DRectangle(0, 0, 1, 1));
    }
    bool HitTest(const C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return false; }
    // Marks the widget for redrawing and leaves the painting to the loop that is running, which is
    // what the modal test wants to observe.
    void Execute() override
    {
        ++ticks;
        m_Widget.Invalidate();
    }
    int ticks = 0;

private:
    CWidget& m_Widget;
};

TEST_F(OSXWidgetTest, TimersAndRedrawsGoOnBehindModalLoopsAndMenus)
{
    ::Platform::System::CFakeClock clock(0);
    ::Platform::System::CScopedClock scopedClock(clock);
    // The driver gets the same clock that is installed for the system, so that timers and pumping
    // agree on the time.
    driver.SetFakeClock(&clock);
    auto widget = MakeWidget(C2DRectangle(0, 0, 20, 10));
    CBlinker blinker(*widget);
    widget->drawer = &blinker;
    widget->GetTimerProvider().AddTimer(50, &blinker);
    // A window of its own for the modal case, so that the widget under watch sits behind the loop
    // and not in its window.
    GUITest::CKitHost dialogHost(C2DSize(80, 60));
    // Each opens a modal loop of its kind; the script inside watches the widget's window.
    const struct
    {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"modal window", [&] { Kit::NSApp()->RunModalForWindow(dialogHost.window); }},
        {"alert",
         []
         {
             Kit::CNSAlert* alert = Kit::CNSAlert::New();
             alert->RunModal();
             Kit::Release(alert);
         }},
        {"menu",
         []
         {
             Kit::CNSMenu* menu = Kit::CNSMenu::New();
             menu->AddItemWithTitleText("Reset", nullptr, "");
             menu->Track(Kit::NSMakeRect(10, 10, 1, 1), -1, "popUpMenu");
             Kit::Release(menu);
         }},
        {"file panel",
         []
         {
             Kit::CNSSavePanel* panel =
                 Kit::CNSSavePanel::New(Kit::CNSSavePanel::GetNSOpenPanelClass());
             panel->RunModalForDirectoryFileTypes(nullptr, nullptr, nullptr);
             Kit::Release(panel);
         }},
        {"waiting for a chooser process",
         [] { Kit::NSApp()->RunModalSession(nullptr, "desktop file chooser", "Open"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Settles the widget between cases, so the script starts from a window that has been
        // painted.
        driver.PumpFor(100);
        int ticksInside = 0;
        bool changed = false;
        // Handed over before the loop is opened, because open() does not return until the loop
        // ends. The script ends it with AbortModal after taking its measurements.
        driver.ScriptModal(
            [&]
            {
                // Taken inside the script, so ticks from the pumping before the loop do not count.
                const int before = blinker.ticks;
                const uint32_t first = driver.PixelAt(host->window, 0, 0);
                bool seen = false;
                for (int step = 0; step < 5; ++step)
                {
                    driver.PumpFor(50);
                    // Remembers a change once it has been seen. Comparing just at the end could
                    // miss it, since after 4 ticks the pixel has its first colour again.
                    seen = seen || driver.PixelAt(host->window, 0, 0) != first;
                }
                ticksInside = blinker.ticks - before;
                changed = seen;
                Kit::NSApp()->AbortModal();
            });
        c.open();
        // Five steps of 50 match five timer intervals of 50; one tick may fall outside the
        // measurement. Because ticksInside starts at 0 for each case, a script that never ran
        // would fail here too.
        EXPECT_GE(ticksInside, 4) << "the timer fires inside the loop";
        EXPECT_TRUE(changed) << "the window is redrawn inside the loop";
    }
    Core::ICommand* command = &blinker;
    // The blinker is destroyed before the widget and its timers, so it must be taken off them
    // first.
    widget->GetTimerProvider().RemoveTimer(command, false);
    widget->drawer = nullptr;
    // The clock is local to this test while the driver belongs to the fixture and lives longer.
    driver.SetFakeClock(nullptr);
}

// Fills one pixel of the widget red.
class CRedDot : public Graphics::C2DGraphicsBase
{
public:
    // The position is in the widget's coordinates; where the dot appears in the window depends on
    // where the widget lies.
    explicit CRedDot(const C2DPoint& at) : m_At(at) {}
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        surface.SetFillColor(Graphics::CColor(255, 0, 0));
        surface.FillRectangle(C2DRectangle(m_At, C2DSize(1, 1)));
    }
    bool HitTest(const C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return false; }

private:
    C2DPoint m_At;
};

// A buffered widget far larger than its window keeps a bitmap of the part the window shows
// (200 x 150), wherever that part lies in the widget.
TEST_F(OSXWidgetTest, TheOffscreenBitmapCoversOnlyTheShownPart)
{
    // The widget starts 30 left of and 20 above the window, so the drawer's point (30, 20) falls
    // on window pixel (0, 0).
    auto widget = MakeWidget(C2DRectangle(-30, -20, 16384, 16384));
    CRedDot drawer(C2DPoint(30, 20));
    widget->drawer = &drawer;
    widget->SetDrawingMode(2);
    widget->Invalidate();
    driver.PumpUntilIdle();
    EXPECT_EQ(C2DSize(200, 150), widget->GetOffscreenBitmapSize());
    EXPECT_EQ(0xFFFF0000u, driver.PixelAt(host->window, 0, 0));
    EXPECT_NE(0xFFFF0000u, driver.PixelAt(host->window, 1, 0));

    // One pixel to the right: the dot moves to x = 30 - 29 = 1 while the shown part keeps its
    // size. A bitmap still laid out for the old offset would leave the dot at x = 0.
    widget->SetPosition(C2DPoint(-29, -20));
    widget->Invalidate();
    driver.PumpUntilIdle();
    EXPECT_EQ(C2DSize(200, 150), widget->GetOffscreenBitmapSize());
    EXPECT_NE(0xFFFF0000u, driver.PixelAt(host->window, 0, 0));
    EXPECT_EQ(0xFFFF0000u, driver.PixelAt(host->window, 1, 0));

    // Partly shown: the bitmap shrinks with the shown part.
    widget->SetPosition(C2DPoint(150, 100));
    widget->Invalidate();
    driver.PumpUntilIdle();
    // From (150, 100) to the window's corner at (200, 150) there remain 50 by 50 pixels.
    EXPECT_EQ(C2DSize(50, 50), widget->GetOffscreenBitmapSize());
    widget->drawer = nullptr;
}

// Records what each paint's surface holds before the drawer touches it, then sets colour, font
// and opaque text (which a later paint must not see) and fills its whole area with `fill`.
class CStateProbe : public Graphics::C2DGraphicsBase
{
public:
    struct SSeen
    {
        // Kept for comparing addresses between paints; it is not dereferenced later.
        Graphics::IDrawSurface* surface;
        bool fresh; // default colour, no font, transparent text
        C2DRectangle dirty;
    };
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override
    {
        auto* drawing = dynamic_cast<Graphics::CDrawSurface*>(&surface);
        // Evaluated before the setters below touch the surface. A surface that is not a
        // CDrawSurface makes the cast give null and counts as not fresh.
        const bool fresh = drawing && drawing->GetCurrentColor() == Graphics::CColor() &&
                           !drawing->GetFont() && drawing->IsTransparentText();
        // A paint without a region is recorded with a default rectangle.
        seen.push_back({&surface, fresh, region ? region->GetBoundingRect() : C2DRectangle()});
        surface.SetColor(Graphics::CColor(1, 2, 3));
        surface.SetFont(font);
        surface.SetTransparentText(false);
        surface.SetFillColor(fill);
        // Uses the drawer's own size, not the widget's, so a test that resizes one has to resize
        // the other.
        surface.FillRectangle(C2DRectangle(C2DPoint(), GetSize()));
    }
    bool HitTest(const C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return false; }
    // Must stay above the font, which is built from it: members are initialised in the order of
    // their declaration.
    Graphics::CFontDescription description;
    Graphics::CFont font{description};
    Graphics::CColor fill{255, 0, 0};
    std::vector<SSeen> seen;
};

TEST_F(OSXWidgetTest, KeptPaintSurfacesStartEveryPaintAsNewOnes)
{
    // Both drawing modes keep their surfaces, region and dirty list from paint to paint; every
    // paint must still start from a clean surface, draw its own region and show what the
    // drawer draws now (off-screen bitmap re-made when the size changes).
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        // Each mode gets a new widget and a new probe, so the recorded paints belong to one mode.
        auto widget = MakeWidget(C2DRectangle(0, 0, 20, 10));
        CStateProbe drawer;
        drawer.SetSize(C2DSize(20, 10));
        widget->drawer = &drawer;
        widget->SetDrawingMode(mode);
        widget->Invalidate();
        driver.PumpUntilIdle();
        // (19, 9) is the last pixel of the 20 by 10 area, so red here shows that the fill reached
        // the far corner.
        EXPECT_EQ(0xFFFF0000u, driver.PixelAt(host->window, 19, 9));

        drawer.fill = Graphics::CColor(0, 0, 255);
        // The rectangle covers x from 2 to 5 and y from 3 to 7. Pixels (2, 3) and (5, 7) are its
        // opposite corners and turn blue; (6, 3) is the first column outside and must keep the red
        // of the paint before.
        NativeView::InvalidateRect(widget->GetSystemHandle(), C2DRectangle(2, 3, 4, 5));
        driver.PumpUntilIdle();
        ASSERT_FALSE(drawer.seen.empty());
        EXPECT_EQ(C2DRectangle(2, 3, 4, 5), drawer.seen.back().dirty);
        EXPECT_EQ(0xFF0000FFu, driver.PixelAt(host->window, 2, 3));
        EXPECT_EQ(0xFF0000FFu, driver.PixelAt(host->window, 5, 7));
        EXPECT_EQ(0xFFFF0000u, driver.PixelAt(host->window, 6, 3))
            << "only the dirty part is copied";

        drawer.fill = Graphics::CColor(0, 255, 0);
        // Both sizes change together, since the drawer fills its own area. Pixel (29, 11) lies
        // outside the old area, so it turns green only if the surface or bitmap has grown too.
        drawer.SetSize(C2DSize(30, 12));
        widget->SetSize(C2DSize(30, 12));
        widget->Invalidate();
        driver.PumpUntilIdle();
        EXPECT_EQ(0xFF00FF00u, driver.PixelAt(host->window, 29, 11));
        EXPECT_EQ(0xFF00FF00u, driver.PixelAt(host->window, 0, 0));

        // At least one paint for each of the three rounds. It is asserted because the entries are
        // indexed below.
        ASSERT_GE(drawer.seen.size(), 3u);
        for (const CStateProbe::SSeen& seen : drawer.seen)
            EXPECT_TRUE(seen.fresh);
        if (mode == 1)
        {
            EXPECT_EQ(drawer.seen[0].surface, drawer.seen[1].surface) << "the surface is kept";
        }
        widget->drawer = nullptr;
    }
}

// The extra Retain keeps the view alive after both its system object and its widget are gone. The
// messages have no result to check: they must simply return without touching the deleted widget,
// even with a null event.
TEST_F(OSXWidgetTest, AViewOutlivingItsWidgetReachesNothing)
{
    auto widget = MakeWidget(C2DRectangle(0, 0, 20, 10));
    Kit::id view = static_cast<Kit::id>(widget->GetSystemHandle());
    Kit::Retain(view);
    widget->DestroySystemObject();
    EXPECT_FALSE(widget->IsCreated());
    widget.reset();
    Kit::SendVoidRect(view, Kit::RegisterSelector("drawRect:"), Kit::NSMakeRect(0, 0, 5, 5));
    Kit::SendBOOL(view, Kit::RegisterSelector("isOpaque"));
    Kit::SendVoidObject(view, Kit::RegisterSelector("mouseDown:"), nullptr);
    EXPECT_EQ(nullptr, CWidgetBase::FromSystemView(view));
    // Balances the Retain above.
    Kit::Release(view);
}

// The handle given is a window where a parent view is expected. The counter in OnCreate shows that
// the failure comes before that call, not from it.
TEST_F(OSXWidgetTest, CreationUnderAWindowHandleFailsBeforeOnCreate)
{
    CTestNativeWidget widget;
    widget.SetSize(C2DSize(10, 10));
    EXPECT_FALSE(widget.CreateNSViewInSystemParent(host->window));
    EXPECT_EQ(0, widget.creates);
    EXPECT_FALSE(widget.IsCreated());
}

TEST_F(OSXWidgetTest, AdaptersAreFoundAgainAndGiveTheirViewsBack)
{
    auto widget = MakeWidget(C2DRectangle(0, 0, 20, 10));
    // A view that already belongs to a widget yields that widget, and no adapter is put over it.
    EXPECT_EQ(widget.get(), CWidgetAdapter::GetOrCreate(widget->GetSystemHandle()));
    Kit::CNSView* first = host->AddView(C2DRectangle(30, 0, 10, 10));
    Kit::CNSView* second = host->AddView(C2DRectangle(50, 0, 10, 10));
    // Noted before any adapter exists, because adopting a view changes its class; the later checks
    // compare against this value.
    Kit::Class viewClass = Kit::GetObjectClass(first);
    IWidget* adapter = CWidgetAdapter::GetOrCreate(first);
    ASSERT_NE(nullptr, adapter);
    EXPECT_EQ(adapter, CWidgetAdapter::GetOrCreate(first));
    ASSERT_NE(nullptr, CWidgetAdapter::GetOrCreate(second));
    EXPECT_NE(viewClass, Kit::GetObjectClass(first));

    // The iterator walks the content's children front to back from Last.
    std::unique_ptr<Containers::IIterator<IWidget>> children(parent->CreateChildIterator());
    auto* twoWays = dynamic_cast<Containers::I2WaysIterator<IWidget>*>(children.get());
    ASSERT_NE(nullptr, twoWays);
    twoWays->Last();
    EXPECT_EQ(second, twoWays->Get().GetSystemHandle());
    // Last stood on the most recently added view. Stepping back passes the first foreign view's
    // adapter and then the widget, and one more step runs off the beginning and ends the walk.
    twoWays->Previous();
    EXPECT_EQ(adapter, &twoWays->Get());
    twoWays->Previous();
    EXPECT_EQ(widget.get(), &twoWays->Get());
    twoWays->Previous();
    EXPECT_TRUE(twoWays->IsDone());

    // The module's unload gives both views their classes back.
    const size_t before = CObjectAdapterList::GetInstance().GetCount();
    // Gives up ownership without deleting, because ReleaseAll deals with this adapter as well;
    // otherwise it would be released twice.
    parent.release(); // the content's adapter is listed too
    CObjectAdapterList::GetInstance().ReleaseAll();
    EXPECT_LE(2u, before);
    EXPECT_EQ(viewClass, Kit::GetObjectClass(first));
    EXPECT_EQ(viewClass, Kit::GetObjectClass(second));
    EXPECT_EQ(nullptr, CWidgetBase::FromSystemView(first));
    // The fixture's parent was given away above, so it gets a new adapter over the same content
    // view.
    parent.reset(new CWidgetAdapter(host->contentView));

    // A foreign view that goes takes its adapter along.
    IWidget* third = CWidgetAdapter::GetOrCreate(host->AddView(C2DRectangle(70, 0, 5, 5)));
    ASSERT_NE(nullptr, third);
    // Read while the adapter still exists; afterwards the handle serves as a lookup key.
    Kit::id thirdView = static_cast<Kit::id>(third->GetSystemHandle());
    third->DestroySystemObject();
    EXPECT_EQ(nullptr, CWidgetBase::FindAdoptedView(thirdView));
}

class CTestWindow : public CWindow
{
public:
    bool CreateNativeWindow(NativeWindowHandle parent) override
    {
        return borderless ? CreateSystemWindow(parent, Kit::CNSWindow::GetNSWindowClass(),
                                               "CWindow", Kit::kNSBorderlessWindowMask)
                          : CreateStandardWindow(parent);
    }
    // Must be set before Create, which is when CreateNativeWindow reads it.
    bool borderless = false;
};

class OSXWindowTest : public Kit::Testing::CKitTest
{
protected:
    Kit::CKitDriver driver;
};

// Positions are given from the top left, while the platform measures from the bottom left: 900 -
// 20 - 200 = 680 for a window 200 high placed at y = 20.
TEST_F(OSXWindowTest, CreationPlacesTheFrameAgainstTheFirstScreen)
{
    Kit::CNSScreen::SetScreenFrames({Kit::NSMakeRect(0, 0, 1000, 900)});
    CTestWindow window;
    window.borderless = true;
    window.SetPosition(C2DPoint(10, 20));
    window.SetSize(C2DSize(300, 200));
    ASSERT_TRUE(window.Create(static_cast<NativeWindowHandle>(nullptr)));
    Kit::CNSWindow* nsWindow = static_cast<Kit::CNSWindow*>(window.GetSystemHandle());
    EXPECT_EQ(10, nsWindow->GetFrame().origin.x);
    EXPECT_EQ(680, nsWindow->GetFrame().origin.y);
    EXPECT_EQ(&window, CWindowRoot::FromSystemWindow(nsWindow));
    // AppKit denies key status to a borderless window by default, so this answer has to come from
    // the window's own class.
    EXPECT_TRUE(nsWindow->CanBecomeKeyWindow()) << "borderless too";

    NativeWindow::SetPosition(nsWindow, C2DPoint(10, 199));
    // The move puts the bottom edge at 900 - 199 - 200 = 501 and the top edge at 701. Shrinking to
    // 150 keeps the top, so the bottom becomes 701 - 150 = 551.
    NativeWindow::SetSize(nsWindow, C2DSize(300, 150));
    EXPECT_EQ(551, nsWindow->GetFrame().origin.y) << "the top edge stays";
    window.DestroySystemObject();
    // The screen list is shared by the whole process, so it is restored for later tests.
    Kit::CNSScreen::ResetScreens();
}

TEST_F(OSXWindowTest, ChildWindowsTakeTheParentsLevel)
{
    CTestWindow parentWindow;
    ASSERT_TRUE(parentWindow.Create(static_cast<NativeWindowHandle>(nullptr)));
    // Set before the child exists, since the child takes over the level when it is created.
    static_cast<Kit::CNSWindow*>(parentWindow.GetSystemHandle())->SetLevel(3);
    CTestWindow child;
    ASSERT_TRUE(child.Create(static_cast<IWindow&>(parentWindow)));
    EXPECT_EQ(3, static_cast<Kit::CNSWindow*>(child.GetSystemHandle())->GetLevel());
    child.DestroySystemObject();
    parentWindow.DestroySystemObject();
}

TEST_F(OSXWindowTest, EscapeClosesOnlyWhenEnabledAndEndsTheModalLoop)
{
    CTestWindow window;
    window.SetSize(C2DSize(100, 80));
    ASSERT_TRUE(window.Create(static_cast<NativeWindowHandle>(nullptr)));
    Kit::CNSWindow* nsWindow = static_cast<Kit::CNSWindow*>(window.GetSystemHandle());
    nsWindow->MakeKeyAndOrderFront(nullptr);
    Kit::ResetSelectorCounts();
    // With the default button not enabled, Escape must leave the window open.
    driver.KeyDown(nsWindow, "\x1b");
    EXPECT_TRUE(window.IsCreated());

    window.EnableDefaultButton(true);
    GUITest::CCounter destroyed;
    window.GetSystemEvents().AddListener(destroyed);
    // The script sends just the key and does not abort the loop. That RunModal returns at all
    // shows that closing the window ended it.
    driver.ScriptModal([this, nsWindow] { driver.KeyDown(nsWindow, "\x1b"); });
    window.RunModal();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(1, destroyed.count);
    // The window is already gone, so a second destroy must not fire the event again.
    window.DestroySystemObject();
    EXPECT_EQ(1, destroyed.count);
    window.GetSystemEvents().RemoveListener(&destroyed);
}

TEST_F(OSXWindowTest, TheCloseButtonDestroysOnceAndSetContentKeepsTheSameOwnedWidget)
{
    CTestWindow window;
    window.SetSize(C2DSize(100, 80));
    ASSERT_TRUE(window.Create(static_cast<NativeWindowHandle>(nullptr)));
    // Not deleted in this test: SetContent hands it to the window.
    CTestNativeWidget* content = new CTestNativeWidget;
    content->SetSize(C2DSize(120, 90));
    ASSERT_TRUE(content->Create(static_cast<IWindow&>(window)));
    EXPECT_EQ(C2DSize(120, 90), window.GetClientSize()) << "the window takes the view's size";
    window.SetContent(content, 1);
    // Setting the same widget again must not destroy it as the outgoing content.
    window.SetContent(content, 1);
    EXPECT_EQ(content, window.GetContent());
    EXPECT_TRUE(content->IsCreated());
    GUITest::CCounter destroyed;
    window.GetSystemEvents().AddListener(destroyed);
    // Closes through the native window, as its button would. The explicit destroy afterwards must
    // find nothing left to do, so the count stays at 1.
    static_cast<Kit::CNSWindow*>(window.GetSystemHandle())->PerformClose(nullptr);
    EXPECT_EQ(1, destroyed.count);
    EXPECT_FALSE(window.IsCreated());
    window.DestroySystemObject();
    EXPECT_EQ(1, destroyed.count);
    window.GetSystemEvents().RemoveListener(&destroyed);
}

TEST_F(OSXWindowTest, PanelsHaveNoZoomOrMiniaturizeButton)
{
    struct CPanel : CTestWindow
    {
        bool CreateNativeWindow(NativeWindowHandle parent) override { return CreatePanel(parent); }
    } panel;
    panel.SetSize(C2DSize(100, 80));
    panel.SetTitle("Fine");
    ASSERT_TRUE(panel.Create(static_cast<NativeWindowHandle>(nullptr)));
    Kit::CNSWindow* window = static_cast<Kit::CNSWindow*>(panel.GetSystemHandle());
    EXPECT_TRUE(Kit::IsKindOfClass(window, Kit::CNSWindow::GetNSPanelClass()));
    // In AppKit, 1 is the miniaturize button and 2 the zoom button. Both exist on the panel but
    // are hidden.
    EXPECT_TRUE(window->StandardWindowButton(1)->IsHidden());
    EXPECT_TRUE(window->StandardWindowButton(2)->IsHidden());
    EXPECT_EQ("Fine", window->GetTitleText());
    panel.DestroySystemObject();
}

TEST_F(OSXWindowTest, ViewOperationsKeepTheirEdgeCases)
{
    GUITest::CKitHost host(C2DSize(200, 150));
    Kit::CNSView* view = host.AddView(C2DRectangle(10, 10, 20, 20));
    // Clears what adding the view may have counted, so the 0 below speaks for MoveBy alone: a move
    // by nothing asks for no redraw.
    Kit::ResetSelectorCounts();
    NativeView::MoveBy(view, C2DPoint(0, 0));
    EXPECT_EQ(0u, GUITest::Count("setNeedsDisplay:"));
    EXPECT_EQ(C2DPoint(0, 0), NativeView::GetPosition(host.contentView));
    // The two queries treat null differently: no view counts as visible but not as focused.
    EXPECT_TRUE(NativeView::IsVisible(nullptr));
    EXPECT_FALSE(NativeView::HasFocus(nullptr));
    NativeView::SetSize(host.contentView, C2DSize(220, 150));
    // Resizing the content view resizes its window around it. The frame adds 22 to the height, 150
    // + 22 = 172, and nothing to the width.
    EXPECT_EQ(C2DSize(220, 172), NativeWindow::GetSize(host.window));
    Kit::CNSView* other = host.AddView(C2DRectangle(50, 50, 100, 80));
    NativeView::SetParent(view, other);
    // The position is relative to the parent and stays (10, 10) under the new one, so the view
    // moves on screen along with its new parent's origin.
    EXPECT_EQ(C2DPoint(10, 10), NativeView::GetPosition(view));
    host.window->SetAlphaValue(0.999);
    // There is no tolerance: even 0.999 counts as not opaque.
    EXPECT_FALSE(NativeWindow::IsOpaque(host.window));
}

} // namespace
