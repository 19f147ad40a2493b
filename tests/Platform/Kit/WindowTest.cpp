#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/NSFont.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/Quartz/QuartzString.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <png.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;
using Testing::Recorder;

class WindowTest : public CAppKitTest
{
};

class CFakeSource : public Platform::Carbon::IForeignWindowSource
{
public:
    int GetWindowNumber() const override { return 7; }
    Platform::Carbon::SForeignRect GetContentRect() const override { return {100, 50, 400, 300}; }
    double GetAlpha() const override { return m_Alpha; }
    void SetAlpha(double alpha) override { m_Alpha = alpha; }
    std::string GetTitle() const override { return m_Title; }
    void SetTitle(const std::string& title) override { m_Title = title; }
    void OrderWindow(int windowNumber, int place) override
    {
        m_Orders.push_back({windowNumber, place});
    }
    void PostKeyEvent(int type, unsigned short, const std::string& characters,
                      unsigned long) override
    {
        m_Keys.push_back(std::to_string(type) + " " + characters);
    }

    double m_Alpha = 1;
    std::string m_Title = "Host";
    std::vector<std::pair<int, int>> m_Orders;
    std::vector<std::string> m_Keys;
};

TEST_F(WindowTest, TitledStylesCarryATitleBar)
{
    const NSRect content = NSMakeRect(10, 20, 300, 200);
    const NSRect framed = CNSWindow::FrameRectForContentRect(content, 3);
    EXPECT_TRUE(NSEqualRects(NSMakeRect(10, 20, 300, 222), framed));
    EXPECT_TRUE(NSEqualRects(content, CNSWindow::ContentRectForFrameRect(framed, 3)));
    EXPECT_TRUE(NSEqualRects(content, CNSWindow::FrameRectForContentRect(content, 0)));
    CNSWindow* window = CNSWindow::New(CNSWindow::GetNSPanelClass(), content, 17);
    EXPECT_TRUE(NSEqualRects(NSMakeRect(10, 20, 300, 222), window->GetFrame()));
    EXPECT_TRUE(NSEqualSizes(NSMakeSize(300, 200), window->GetContentView()->GetFrame().size));
    EXPECT_TRUE(IsKindOfClass(window, CNSWindow::GetNSWindowClass()));
    // Base and screen coordinates meet at the content's corner.
    const NSPoint screen = window->ConvertBaseToScreen(NSMakePoint(1, 2));
    EXPECT_EQ(11, screen.x);
    EXPECT_EQ(22, screen.y);
    EXPECT_NE(nullptr, window->StandardWindowButton(2));
    CNSWindow* borderless = CNSWindow::New(CNSWindow::GetNSWindowClass(), content, 0);
    EXPECT_EQ(nullptr, borderless->StandardWindowButton(2));
    EXPECT_FALSE(borderless->CanBecomeKeyWindow());
    EXPECT_TRUE(window->CanBecomeKeyWindow());
    EXPECT_NE(window->GetWindowNumber(), borderless->GetWindowNumber());
    Release(borderless);
    Release(window);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(WindowTest, CloseNotifiesOnceOrdersOutAndReleases)
{
    CNSWindow* window = MakeWindow(50, 50, 3);
    id observer = MakeOwner("observer");
    CNSNotificationCenter::DefaultCenter()->AddObserver(observer, RegisterSelector("onWillClose:"),
                                                        NSWindowWillCloseNotification, window);
    window->MakeKeyAndOrderFront(nullptr);
    ASSERT_TRUE(window->IsVisible());
    ASSERT_EQ(1u, CNSWindow::GetOrderedWindows().size());
    const long before = GetLiveInstanceCount(CNSWindow::GetNSWindowClass());
    window->PerformClose(nullptr);
    EXPECT_EQ(1u, Recorder().Count("onWillClose:"));
    EXPECT_EQ(1u, Recorder().Count("dealloc", "content"));
    EXPECT_EQ(before - 1, GetLiveInstanceCount(CNSWindow::GetNSWindowClass()));
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    EXPECT_EQ(nullptr, CNSWindow::GetKeyWindow());

    // Kept when not released when closed: a second close does nothing.
    CNSWindow* kept = MakeWindow(50, 50);
    kept->SetReleasedWhenClosed(false);
    CNSNotificationCenter::DefaultCenter()->AddObserver(observer, RegisterSelector("onWillClose:"),
                                                        NSWindowWillCloseNotification, kept);
    kept->OrderFront(nullptr);
    kept->Close();
    kept->Close();
    EXPECT_EQ(2u, Recorder().Count("onWillClose:"));
    EXPECT_FALSE(kept->IsVisible());
    EXPECT_EQ(1, GetRetainCount(kept));
    Release(kept);
    CNSNotificationCenter::DefaultCenter()->RemoveObserver(observer, nullptr, nullptr);
    Release(observer);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(WindowTest, ResizeKeepsTheContentViewAndNotifiesOnRealChanges)
{
    CNSWindow* window = MakeWindow(100, 50);
    id observer = MakeOwner("observer");
    CNSNotificationCenter::DefaultCenter()->AddObserver(observer, RegisterSelector("onResize:"),
                                                        NSWindowDidResizeNotification, window);
    window->SetFrame(NSMakeRect(0, 0, 300, 150), true);
    EXPECT_EQ(1u, Recorder().Count("onResize:"));
    window->SetFrame(NSMakeRect(0, 0, 300, 150), true);
    window->SetFrameOrigin(NSMakePoint(5, 5));
    EXPECT_EQ(1u, Recorder().Count("onResize:"));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 300, 150), window->GetContentView()->GetFrame()));
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ(0xFFEDEDEDu, m_Driver.PixelAt(window, 299, 149));
    window->Center();
    EXPECT_TRUE(NSEqualRects(NSMakeRect(810, 465, 300, 150), window->GetFrame()));
    CNSNotificationCenter::DefaultCenter()->RemoveObserver(observer, nullptr, nullptr);
    Release(observer);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A window is never larger than the screen that holds most of it, however it is asked to be
// (created, framed, or grown by its content view): its backing store and what it draws stay
// within the screen, the left and top edges stay where they were asked to be, and a view larger
// than the window draws only the part the window shows.
TEST_F(WindowTest, AWindowIsNoLargerThanTheScreenThatHoldsIt)
{
    CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 1280, 800), NSMakeRect(1280, -200, 1024, 768)});
    struct Case
    {
        NSRect content;
        unsigned long style;
        NSRect frame;
    } cases[] = {
        {NSMakeRect(10, 20, 300, 200), 0, NSMakeRect(10, 20, 300, 200)},
        {NSMakeRect(10, 20, 1280, 778), 1, NSMakeRect(10, 20, 1280, 800)},
        {NSMakeRect(100, 100, 16384, 16384), 0, NSMakeRect(100, 16484 - 800, 1280, 800)},
        {NSMakeRect(0, 0, 2000, 2000), 1, NSMakeRect(0, 2022 - 800, 1280, 800)},
        // Mostly on the second screen: its size is the bound.
        {NSMakeRect(1400, 0, 3000, 500), 0, NSMakeRect(1400, 0, 1024, 500)},
    };
    for (const Case& c : cases)
    {
        CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(), c.content, c.style);
        const NSRect frame = window->GetFrame();
        EXPECT_TRUE(NSEqualRects(c.frame, frame))
            << c.content.size.width << " x " << c.content.size.height << ": " << frame.origin.x
            << ", " << frame.origin.y << ", " << frame.size.width << " x " << frame.size.height;
        const NSSize content = window->GetContentSize();
        EXPECT_TRUE(NSEqualSizes(content, window->GetContentView()->GetFrame().size));
        EXPECT_EQ(size_t(content.width),
                  Quartz::BitmapContextGetWidth(window->GetBackingContext()));
        EXPECT_EQ(size_t(content.height),
                  Quartz::BitmapContextGetHeight(window->GetBackingContext()));
        Release(window);
    }

    CNSWindow* window = MakeWindow(300, 200);
    window->SetFrame(NSMakeRect(0, 0, 40000, 40000), true);
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 40000 - 800, 1280, 800), window->GetFrame()));
    window->SetFrame(NSMakeRect(0, 0, 300, 200), true);
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 300, 200), window->GetFrame()));

    // A content view that grows past the screen leaves the window at the screen's size and
    // itself at the window's; its larger subview is drawn only where the window shows it.
    CNSView* big = MakeView("big", NSMakeRect(0, 0, 16384, 16384));
    window->GetContentView()->AddSubview(big);
    Release(big);
    window->GetContentView()->SetFrameSize(NSMakeSize(16384, 16384));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 16384 - 800, 1280, 800), window->GetFrame()));
    EXPECT_TRUE(NSEqualSizes(NSMakeSize(1280, 800), window->GetContentView()->GetFrame().size));
    EXPECT_EQ(size_t(1280), Quartz::BitmapContextGetWidth(window->GetBackingContext()));
    EXPECT_EQ(size_t(800), Quartz::BitmapContextGetHeight(window->GetBackingContext()));
    Recorder().Calls.clear();
    big->SetNeedsDisplay(true);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ(1u, Recorder().Count("drawRect:", "big"));
    for (const Testing::SCall& draw : Recorder().Of("drawRect:"))
    {
        EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 1280, 800), draw.Rect))
            << draw.View << ": " << draw.Rect.origin.x << ", " << draw.Rect.origin.y << ", "
            << draw.Rect.size.width << " x " << draw.Rect.size.height;
    }
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// On a desktop with panels and a window manager, a window asked for larger than its screen is
// held to what is shown of it: the screen's visible frame (without the panels) less the
// borders and title bar the window manager adds; pop-ups, which it does not frame, to the
// visible frame alone. The left and top edges stay where they were asked to be.
TEST_F(WindowTest, AWindowLargerThanTheScreenIsHeldToItsVisibleFrameLessTheWindowManagersFrame)
{
    // 1280 x 1024 with a 40-pixel panel along the bottom and a 60-pixel one on the right.
    CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 1280, 1024)}, {NSMakeRect(0, 40, 1220, 984)});
    const int popUpLevel = Quartz::WindowLevelForKey(Quartz::kPopUpMenuWindowLevelKey);
    struct SCase
    {
        const char* what;
        CNSScreen::SDecoration decoration;
        unsigned long style;
        int level;
        NSSize frame;
    };
    const SCase cases[] = {
        {"framed by a window manager", {1, 20, 1, 5}, 0, 0, NSMakeSize(1218, 959)},
        {"framed, with the Kit's own title bar above the content",
         {1, 20, 1, 5},
         1,
         0,
         NSMakeSize(1218, 959 + 22)},
        {"a pop-up", {1, 20, 1, 5}, 0, popUpLevel, NSMakeSize(1220, 984)},
        {"no window manager", {}, 0, 0, NSMakeSize(1220, 984)},
        {"a window manager's frame that is no frame",
         {-4, std::numeric_limits<double>::quiet_NaN(), 1e9, 0},
         0,
         0,
         NSMakeSize(1220 - 255, 984)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CNSScreen::SetWindowDecoration(c.decoration);
        CNSWindow* window =
            CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(0, 60, 300, 200), c.style);
        window->SetLevel(c.level);
        window->SetFrame(NSMakeRect(0, 60, 1400, 1100), true);
        const NSRect frame = window->GetFrame();
        EXPECT_TRUE(NSEqualSizes(c.frame, frame.size))
            << frame.size.width << " x " << frame.size.height;
        EXPECT_EQ(0, frame.origin.x);
        EXPECT_EQ(60 + 1100, frame.origin.y + frame.size.height);
        EXPECT_TRUE(
            NSEqualSizes(window->GetContentSize(), window->GetContentView()->GetFrame().size));
        Release(window);
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A 1024 x 768 main screen and a 640 x 480 one to its right, top edges aligned, under a window
// manager that frames windows with 1-pixel borders and a 24-pixel title bar. A window that
// wants 800 x 600, moved onto the smaller screen, is cut to 638 x 455 there; moved back, it is
// 800 x 600 again, however it was moved (by the program, by the desktop) and whatever the
// window's own views asked on the way (the size they were cut to). A window the user may
// resize wants the size the user gave it.
TEST_F(WindowTest, AWindowCutOnASmallerScreenTakesTheSizeItWantsBackWhereItFits)
{
    const NSRect large = NSMakeRect(0, 0, 1024, 768), small = NSMakeRect(1024, 288, 640, 480);
    CNSScreen::SetScreenFrames({large, small});
    CNSScreen::SetWindowDecoration({1, 24, 1, 1});
    struct SCase
    {
        const char* what;
        unsigned long style;
        // Moves the window's top-left corner to a point.
        std::function<void(CNSWindow*, NSPoint)> move;
        // The user's size before the moves (zero: none).
        NSSize resized;
        NSSize wanted;
    };
    auto programMoves = [](CNSWindow* w, NSPoint at)
    {
        const NSRect f = w->GetFrame();
        w->SetFrameOrigin(NSMakePoint(at.x, at.y - f.size.height));
    };
    auto desktopMoves = [](CNSWindow* w, NSPoint at)
    {
        const NSRect f = w->GetFrame();
        w->FollowDesktopFrame(NSMakeRect(at.x, at.y - f.size.height, f.size.width, f.size.height));
    };
    // The window's own views take the size they were cut to and ask the window for it, as a
    // framework's content that follows its window does.
    auto viewsEcho = [](CNSWindow* w, NSPoint at)
    {
        const NSRect f = w->GetFrame();
        w->SetFrame(NSMakeRect(at.x, at.y - f.size.height, f.size.width, f.size.height), true);
        w->GetContentView()->SetFrameSize(w->GetContentSize());
        w->SetFrame(w->GetFrame(), true);
    };
    const SCase cases[] = {
        {"moved by the program", 0, programMoves, {}, NSMakeSize(800, 600)},
        {"moved by the desktop", 0, desktopMoves, {}, NSMakeSize(800, 600)},
        {"its views asking for the size they were cut to", 0, viewsEcho, {}, NSMakeSize(800, 600)},
        {"resized by the desktop, not resizable", 0, desktopMoves, NSMakeSize(700, 500),
         NSMakeSize(800, 600)},
        {"resized by the user, resizable", kNSResizableWindowMask, desktopMoves,
         NSMakeSize(700, 500), NSMakeSize(700, 500)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CNSWindow* window =
            CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(10, 100, 800, 600), c.style);
        if (c.resized.width > 0)
            window->FollowDesktopFrame(
                NSMakeRect(10, 700 - c.resized.height, c.resized.width, c.resized.height));
        auto describe = [window]
        {
            const NSRect f = window->GetFrame();
            return std::to_string(f.size.width) + " x " + std::to_string(f.size.height) + " at " +
                   std::to_string(f.origin.x) + ", " + std::to_string(f.origin.y);
        };
        EXPECT_TRUE(NSEqualSizes(c.wanted, window->GetWantedContentSize()));

        c.move(window, NSMakePoint(1100, 700));
        EXPECT_TRUE(NSEqualRects(NSMakeRect(1100, 700 - 455, 638, 455), window->GetFrame()))
            << "on the smaller screen: " << describe();
        EXPECT_TRUE(NSEqualSizes(NSMakeSize(638, 455), window->GetContentView()->GetFrame().size));
        EXPECT_TRUE(NSEqualSizes(c.wanted, window->GetWantedContentSize()));

        c.move(window, NSMakePoint(20, 740));
        EXPECT_TRUE(
            NSEqualRects(NSMakeRect(20, 740 - c.wanted.height, c.wanted.width, c.wanted.height),
                         window->GetFrame()))
            << "back on the larger screen: " << describe();
        EXPECT_TRUE(NSEqualSizes(c.wanted, window->GetContentView()->GetFrame().size));
        EXPECT_EQ(size_t(c.wanted.width),
                  Quartz::BitmapContextGetWidth(window->GetBackingContext()));
        Release(window);
    }
    CNSScreen::ResetScreens();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The screens change under a window that stays where it is (a panel comes and goes on its
// monitor, the monitor is replaced by a larger one, another becomes the main screen): each time
// it is held to its screen's new visible frame, and takes the size it wants as far as that
// lets it.
TEST_F(WindowTest, AWindowTakesTheSizeItWantsAsFarAsItsScreenLetsItWhenTheScreensChange)
{
    CNSScreen::SetWindowDecoration({1, 24, 1, 1});
    const NSRect large = NSMakeRect(0, 0, 1024, 768);
    CNSScreen::SetScreenFrames({large, NSMakeRect(1024, 288, 640, 480)});
    CNSWindow* window =
        CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(10, 100, 800, 600), 0);
    window->SetFrameOrigin(NSMakePoint(1100, 700 - 600));
    ASSERT_TRUE(NSEqualSizes(NSMakeSize(638, 455), window->GetFrame().size));
    struct SStep
    {
        const char* what;
        std::vector<NSRect> frames, visible;
        NSRect frame;
    };
    const SStep steps[] = {
        {"a 40-pixel panel at the top of its monitor",
         {large, NSMakeRect(1024, 288, 640, 480)},
         {large, NSMakeRect(1024, 288, 640, 440)},
         NSMakeRect(1100, 700 - 415, 638, 415)},
        {"the panel gone",
         {large, NSMakeRect(1024, 288, 640, 480)},
         {},
         NSMakeRect(1100, 700 - 455, 638, 455)},
        {"its monitor replaced by a larger one",
         {large, NSMakeRect(1024, -256, 1280, 1024)},
         {},
         NSMakeRect(1100, 700 - 600, 800, 600)},
        {"a smaller one again",
         {large, NSMakeRect(1024, 288, 640, 480)},
         {},
         NSMakeRect(1100, 700 - 455, 638, 455)},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        CNSScreen::SetScreenFrames(step.frames, step.visible);
        CNSWindow::HoldAllToScreens();
        const NSRect f = window->GetFrame();
        EXPECT_TRUE(NSEqualRects(step.frame, f))
            << f.size.width << " x " << f.size.height << " at " << f.origin.x << ", " << f.origin.y;
    }
    // The smaller monitor becomes the main one: the frames move with the origin, the window
    // stays on the same monitor and keeps its size.
    CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 640, 480), NSMakeRect(-1024, -288, 1024, 768)});
    CNSWindow::MoveAllFramesWithOrigin(-1024, -288);
    CNSWindow::HoldAllToScreens();
    EXPECT_TRUE(
        NSEqualRects(NSMakeRect(1100 - 1024, 700 - 288 - 455, 638, 455), window->GetFrame()));
    Release(window);
    CNSScreen::ResetScreens();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Without a display (nobody set the screens) the default screen grows to hold the largest
// window asked for, within a picture's bounds (16384 on an edge, 64 M pixels in all), and never
// shrinks; a reset puts the default back, and screens that were set keep their size.
TEST_F(WindowTest, WithoutADisplayTheScreenGrowsToHoldTheWindow)
{
    struct Case
    {
        NSSize content;
        NSSize frame;
        NSSize screen;
    } cases[] = {
        {NSMakeSize(800, 600), NSMakeSize(800, 600), NSMakeSize(1920, 1080)},
        {NSMakeSize(2400, 1300), NSMakeSize(2400, 1300), NSMakeSize(2400, 1300)},
        {NSMakeSize(300, 2000), NSMakeSize(300, 2000), NSMakeSize(2400, 2000)},
        {NSMakeSize(20000, 20000), NSMakeSize(16384, 4096), NSMakeSize(16384, 4096)},
        {NSMakeSize(100, 100), NSMakeSize(100, 100), NSMakeSize(16384, 4096)},
    };
    for (const Case& c : cases)
    {
        CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(),
                                           NSMakeRect(0, 0, c.content.width, c.content.height), 0);
        EXPECT_TRUE(NSEqualSizes(c.frame, window->GetFrame().size))
            << c.content.width << " x " << c.content.height << ": " << window->GetFrame().size.width
            << " x " << window->GetFrame().size.height;
        EXPECT_EQ(size_t(c.frame.width),
                  Quartz::BitmapContextGetWidth(window->GetBackingContext()));
        const NSSize screen = CNSScreen::MainScreen()->GetFrame().size;
        EXPECT_TRUE(NSEqualSizes(c.screen, screen))
            << c.content.width << " x " << c.content.height << ": screen " << screen.width << " x "
            << screen.height;
        Release(window);
    }
    CNSScreen::ResetScreens();
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 1920, 1080), CNSScreen::MainScreen()->GetFrame()));

    // A display's screen keeps its size: the window is cut to it.
    CNSScreen::SetScreenFrames({NSMakeRect(0, 0, 800, 600)});
    CNSWindow* window =
        CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(0, 0, 2400, 1300), 0);
    EXPECT_TRUE(NSEqualSizes(NSMakeSize(800, 600), window->GetFrame().size));
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 800, 600), CNSScreen::MainScreen()->GetFrame()));
    Release(window);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(WindowTest, KeyWindowChangesTellBothWindows)
{
    CNSWindow* a = MakeWindow(10, 10, 1);
    CNSWindow* b = MakeWindow(10, 10, 1);
    a->MakeKeyAndOrderFront(nullptr);
    b->MakeKeyAndOrderFront(nullptr);
    EXPECT_FALSE(a->IsKeyWindow());
    EXPECT_TRUE(b->IsKeyWindow());
    EXPECT_EQ(b, NSApp()->GetKeyWindow());
    EXPECT_EQ(b, CNSWindow::GetOrderedWindows().front());
    EXPECT_EQ(1u, GetSelectorCount("resignKeyWindow"));
    EXPECT_EQ(2u, GetSelectorCount("becomeKeyWindow"));
    // Levels order the list: a floating window stays in front.
    a->SetLevel(3);
    b->OrderFront(nullptr);
    EXPECT_EQ(a, CNSWindow::GetOrderedWindows().front());
    a->Close();
    b->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(WindowTest, ChildWindowsFollowTheirParent)
{
    CNSWindow* parent = MakeWindow(10, 10, 1);
    CNSWindow* child = MakeWindow(10, 10);
    parent->OrderFront(nullptr);
    parent->AddChildWindow(child, kNSWindowAbove);
    EXPECT_EQ(parent, child->GetParentWindow());
    EXPECT_TRUE(child->IsVisible());
    EXPECT_EQ(child, CNSWindow::GetOrderedWindows().front());
    child->OrderWindow(kNSWindowBelow, parent->GetWindowNumber());
    EXPECT_EQ(parent, CNSWindow::GetOrderedWindows().front());
    parent->RemoveChildWindow(child);
    EXPECT_EQ(nullptr, child->GetParentWindow());
    child->SetParentWindow(parent);
    EXPECT_EQ(parent, child->GetParentWindow());
    child->Close();
    EXPECT_TRUE(parent->GetChildWindows().empty());
    parent->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(WindowTest, ForeignWindowDelegatesToItsSource)
{
    CFakeSource source;
    CNSWindow* host = CNSWindow::NewWithWindowRef(nullptr, &source);
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(7, host->GetWindowNumber());
    EXPECT_EQ(host, CNSWindow::FindWindowByNumber(7));
    EXPECT_EQ(nullptr, host->GetBackingContext());
    // Content (100, 50) top-left, 400 x 300, on a 1080-high screen.
    EXPECT_TRUE(NSEqualRects(NSMakeRect(100, 730, 400, 300), host->GetFrame()));
    host->SetAlphaValue(0.5);
    EXPECT_EQ(0.5, source.m_Alpha);
    EXPECT_EQ(0.5, host->GetAlphaValue());
    EXPECT_EQ("Host", host->GetTitleText());

    CNSWindow* editor = MakeWindow(50, 50);
    editor->OrderWindow(kNSWindowAbove, 7);
    ASSERT_EQ(1u, source.m_Orders.size());
    EXPECT_EQ(editor->GetWindowNumber(), source.m_Orders[0].first);
    EXPECT_EQ(kNSWindowAbove, source.m_Orders[0].second);
    host->AddChildWindow(editor, kNSWindowAbove);
    EXPECT_EQ(2u, source.m_Orders.size());
    host->RemoveChildWindow(editor);
    ASSERT_EQ(3u, source.m_Orders.size());
    EXPECT_EQ(kNSWindowOut, source.m_Orders[2].second);

    // Keys go to the host once its window is key, also those made at the borderless editor
    // (which cannot become key) and reposted by it.
    ASSERT_TRUE(editor->MakeFirstResponder(editor->GetContentView()));
    m_Driver.KeyDown(editor, "e");
    EXPECT_TRUE(source.m_Keys.empty());
    EXPECT_EQ(1u, Recorder().Count("keyDown:", "content"));
    host->MakeKeyWindow();
    m_Driver.KeyDown(editor, "q");
    SEventData data;
    data.Type = kNSKeyUp;
    data.Characters = "q";
    CNSEvent* up = CNSEvent::New(data, editor);
    NSApp()->PostEvent(up, true);
    Release(up);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"10 q", "11 q"}), source.m_Keys);
    EXPECT_EQ(1u, Recorder().Count("keyDown:", "content"));
    editor->Close();
    Release(host);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    EXPECT_EQ(nullptr, CNSWindow::NewWithWindowRef(nullptr, nullptr));
    EXPECT_EQ(1u, CountFaults("initWithWindowRef:"));
}

TEST_F(WindowTest, SnapshotOfARedWindowReadsBackRed)
{
    CNSWindow* window = MakeWindow(2, 2);
    Props(window->GetContentView()).Fill = true;
    Props(window->GetContentView()).Red = 1;
    Zephal::Testing::CTempFolder folder;
    const std::string path = folder.Join("red.png");
    ASSERT_TRUE(m_Driver.Snapshot(window, path.c_str()));
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(2u, image.width);
    ASSERT_EQ(2u, image.height);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(255, pixels[i * 4 + 0]);
        EXPECT_EQ(0, pixels[i * 4 + 1]);
        EXPECT_EQ(0, pixels[i * 4 + 2]);
        EXPECT_EQ(255, pixels[i * 4 + 3]);
    }
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(WindowTest, TitlesTakeKitAndQuartzStrings)
{
    CNSWindow* window = MakeWindow(10, 10, 1);
    CNSString* title = CNSString::NewWithUTF8String("Settings");
    window->SetTitle(title);
    Release(title);
    EXPECT_EQ("Settings", window->GetTitleText());
    Platform::Quartz::StringRef quartz =
        Platform::Quartz::StringCreateWithCString("Quartz", Platform::Quartz::kStringEncodingUTF8);
    EXPECT_TRUE(IsKindOfClass(quartz, CNSString::GetNSStringClass()));
    window->SetTitle(quartz);
    Platform::Quartz::Release(quartz);
    EXPECT_EQ("Quartz", window->GetTitleText());
    window->SetTitle(nullptr);
    EXPECT_EQ("Quartz", window->GetTitleText());
    EXPECT_EQ(1u, CountFaults("setTitle: nil string"));
    window->Close();
}

TEST_F(WindowTest, ColoursFontsAndCursors)
{
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    struct SCase
    {
        CNSColor* Color;
        double Red, Green, Blue;
    };
    const SCase cases[] = {
        {CNSColor::TextColor(), 0, 0, 0},
        {CNSColor::TextBackgroundColor(), 1, 1, 1},
        {CNSColor::ColorWithCalibratedRed(0.2, 0.4, 2.0, 1), 0.2, 0.4, 1},
        {CNSColor::ColorWithDeviceRed(0.5, 0.25, 0, 1), 0.5, 0.25, 0},
    };
    for (const SCase& c : cases)
    {
        for (const char* space : {NSCalibratedRGBColorSpace, NSDeviceRGBColorSpace})
        {
            CNSColor* converted = c.Color->ColorUsingColorSpaceName(space);
            ASSERT_NE(nullptr, converted);
            EXPECT_EQ(c.Red, converted->RedComponent());
            EXPECT_EQ(c.Green, converted->GreenComponent());
            EXPECT_EQ(c.Blue, converted->BlueComponent());
        }
    }
    EXPECT_EQ(nullptr,
              CNSColor::PatternColor()->ColorUsingColorSpaceName(NSCalibratedRGBColorSpace));
    EXPECT_EQ(nullptr, CNSColor::PatternColor()->ColorUsingColorSpaceName(NSDeviceRGBColorSpace));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();

    Platform::Quartz::FontRef font = CNSFont::SystemFontOfSize(0);
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(IsKindOfClass(font, CNSFont::GetNSFontClass()));
    EXPECT_EQ(font, CNSFont::AsFont(font));
    EXPECT_EQ(nullptr, CNSFont::AsFont(CNSColor::TextColor()));
    Release(pool);

    EXPECT_EQ(CNSCursor::ArrowCursor(), CNSCursor::CurrentCursor());
    CNSCursor::IBeamCursor()->Set();
    EXPECT_EQ(CNSCursor::IBeamCursor(), CNSCursor::CurrentCursor());
    EXPECT_EQ(kCursorIBeam, CNSCursor::CurrentCursor()->GetKind());
    CNSCursor::ArrowCursor()->Set();
}

} // namespace
} // namespace Kit
} // namespace Platform
