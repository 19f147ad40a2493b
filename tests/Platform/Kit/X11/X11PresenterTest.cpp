// The X11 presenter against an Xvfb of the test's own: the only tests that start a program.
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/X11/DesktopFileChooser.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/X11/CuttingProxy.h"
#include "Platform/Kit/X11/X11CallLog.h"
#include "Platform/Kit/X11/X11Clipboard.h"
#include "Platform/Kit/X11/X11Presenter.h"
#include "Platform/Kit/X11/WindowManager.h"
#include "Platform/Kit/X11/XvfbServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

// --- a recording view ----------------------------------------------------------------------------

struct SSeen
{
    std::string Selector;
    NSPoint Location;
    double DeltaX, DeltaY;
    std::string Characters;
    long ClickCount;
    unsigned long Flags;
};

std::vector<SSeen>& Seen()
{
    static std::vector<SSeen> s_Seen;
    return s_Seen;
}

void RecordEvent(id, SEL selector, id argument)
{
    if (!IsKindOfClass(argument, CNSEvent::GetNSEventClass()))
    {
        Seen().push_back(SSeen{GetSelectorName(selector), {0, 0}, 0, 0, "", 0, 0});
        return;
    }
    const CNSEvent* event = static_cast<CNSEvent*>(AsKitObject(argument));
    const SEventData& d = event->GetData();
    Seen().push_back(SSeen{GetSelectorName(selector), d.Location, d.DeltaX, d.DeltaY, d.Characters,
                           d.ClickCount, d.ModifierFlags});
}

void FillRed(id, SEL, NSRect rect)
{
    Q::ContextRef port = CNSGraphicsContext::CurrentContext()->GetGraphicsPort();
    Q::ContextSetRGBFillColor(port, 1, 0, 0, 1);
    Q::ContextFillRect(
        port, Q::RectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
}

BOOL Yes(id, SEL)
{
    return YES;
}

void FillBlue(id, SEL, NSRect rect)
{
    Q::ContextRef port = CNSGraphicsContext::CurrentContext()->GetGraphicsPort();
    Q::ContextSetRGBFillColor(port, 0, 0, 1, 1);
    Q::ContextFillRect(
        port, Q::RectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
}

Class BlueViewClass()
{
    Class cls = LookUpClass("G2X11BlueView");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSView::GetNSViewClass(), "G2X11BlueView");
    AddMethod(cls, RegisterSelector("drawRect:"), &FillBlue);
    AddMethod(cls, RegisterSelector("isOpaque"), &Yes);
    RegisterClassPair(cls);
    return cls;
}

Class RedViewClass()
{
    Class cls = LookUpClass("G2X11RedView");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSView::GetNSViewClass(), "G2X11RedView");
    AddMethod(cls, RegisterSelector("drawRect:"), &FillRed);
    AddMethod(cls, RegisterSelector("isOpaque"), &Yes);
    AddMethod(cls, RegisterSelector("acceptsFirstResponder"), &Yes);
    for (const char* name :
         {"mouseDown:", "mouseUp:", "mouseDragged:", "rightMouseDown:", "otherMouseDown:",
          "scrollWheel:", "keyDown:", "keyUp:", "flagsChanged:", "onNotice:"})
        AddMethod(cls, RegisterSelector(name), &RecordEvent);
    RegisterClassPair(cls);
    return cls;
}

// --- Xvfb ----------------------------------------------------------------------------------------

int IgnorePeerErrors(Display*, XErrorEvent*)
{
    return 0;
}

class X11PresenterTest : public Testing::CKitTest
{
protected:
    void SetUp() override
    {
        Testing::CKitTest::SetUp();
        Seen().clear();
    }

    void TearDown() override
    {
        m_Presenter.Stop();
        if (m_Peer)
            XCloseDisplay(m_Peer);
        m_Xvfb.Stop();
        Testing::CKitTest::TearDown();
    }

    // Starts the test's own Xvfb (one screen of that size) and connects a peer client to it;
    // false when it fails.
    bool StartXvfb(const std::string& screen = "640x480x24")
    {
        // The peer names windows of the presenter's that may be gone (a window closed while
        // its events are sent): as any client, it handles its own errors (the presenter
        // handles only its own connection's).
        XSetErrorHandler(&IgnorePeerErrors);
        if (!m_Xvfb.Start(screen))
            return false;
        m_Name = m_Xvfb.GetName();
        m_Peer = XOpenDisplay(m_Name.c_str());
        return m_Peer != nullptr;
    }

    CNSWindow* MakeRedWindow(double width, double height)
    {
        CNSWindow* window =
            CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(40, 300, width, height), 0);
        CNSView* view = CNSView::New(RedViewClass(), NSMakeRect(0, 0, width, height));
        window->SetContentView(view);
        window->MakeFirstResponder(view);
        Release(view);
        return window;
    }

    // Lets the presenter see what the peer sent and the Kit handle it.
    void Settle()
    {
        XSync(m_Peer, False);
        m_Presenter.Sync();
        for (int i = 0; i < 3; ++i)
        {
            m_Presenter.ProcessEvents();
            m_Driver.PumpUntilIdle();
            m_Presenter.Sync();
        }
    }

    void Send(Window window, XEvent& event, long mask)
    {
        event.xany.window = window;
        event.xany.display = m_Peer;
        XSendEvent(m_Peer, window, False, mask, &event);
        Settle();
    }

    XEvent Button(int type, Window window, unsigned button, int x, int y)
    {
        XEvent event = {};
        event.type = type;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(m_Peer);
        event.xbutton.button = button;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        event.xbutton.time = 1000;
        return event;
    }

    // The pointer moving to (x, y) of a window, as the server sends it.
    XEvent Motion(int x, int y)
    {
        XEvent event = {};
        event.type = MotionNotify;
        event.xmotion.root = DefaultRootWindow(m_Peer);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.same_screen = True;
        return event;
    }

    // A pixel of an X window as the server shows it (0xRRGGBB).
    unsigned long PixelAt(Window window, int x, int y)
    {
        XImage* image = XGetImage(m_Peer, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFFul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    size_t CountSeen(const char* selector) const
    {
        size_t count = 0;
        for (const SSeen& s : Seen())
            count += s.Selector == selector;
        return count;
    }

    ::Testing::CXvfbServer m_Xvfb;
    std::string m_Name;
    Display* m_Peer = nullptr;
    CX11Presenter m_Presenter;
    CKitDriver m_Driver;
};

#define START_XVFB_OR_SKIP()                                                                       \
    do                                                                                             \
    {                                                                                              \
        SKIP_WITHOUT_XVFB();                                                                       \
        ASSERT_TRUE(StartXvfb()) << "Xvfb did not start";                                          \
        ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();                  \
    } while (false)

TEST_F(X11PresenterTest, StartWithoutADisplayFailsWithItsReason)
{
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    EXPECT_FALSE(m_Presenter.Start(nullptr));
    EXPECT_EQ("no X display (DISPLAY is not set)", m_Presenter.GetError());
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(m_Presenter.Start(nullptr));
    EXPECT_EQ("no X display (DISPLAY is not set)", m_Presenter.GetError());
    EXPECT_FALSE(m_Presenter.Start("/nonexistent/socket:0"));
    EXPECT_EQ("cannot open X display '/nonexistent/socket:0'", m_Presenter.GetError());
    EXPECT_FALSE(m_Presenter.IsRunning());
    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// The X server ends while a window is shown: Xlib would end the process. The presenter hears
// of it from the run loop, stops showing (the Kit goes on headless: the window draws and
// closes) and calls the lost handler once; Stop then closes the dead connection.
TEST_F(X11PresenterTest, ALostDisplayIsReportedAndTheKitGoesOn)
{
    START_XVFB_OR_SKIP();
    int lost = 0;
    m_Presenter.SetLostHandler([&lost]() { ++lost; });
    CNSWindow* window = MakeRedWindow(200, 100);
    window->OrderFront(nullptr);
    Settle();
    ASSERT_NE(0u, m_Presenter.GetXWindow(window));
    XCloseDisplay(m_Peer);
    m_Peer = nullptr;
    m_Xvfb.Stop();
    for (int i = 0; i < 100 && lost == 0; ++i)
    {
        m_Driver.PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(1, lost);
    EXPECT_NE(static_cast<IKitPresenter*>(&m_Presenter), GetPresenter());
    window->GetContentView()->SetNeedsDisplay(true);
    window->DisplayIfNeeded();
    window->Close();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, lost);
    m_Presenter.Stop();
    EXPECT_FALSE(m_Presenter.IsRunning());
}

// The connection cut at each Xlib call of the presenter's own paths in turn (a storage
// engine's I/O errors are tested so), both ways a server's end reaches a client: the socket
// shut down both ways, and only its sending side (the next write fails before any read sees
// the end, as when the server goes away in the middle of a request: the write would raise
// SIGPIPE, which ends the process). The presenter starts, shows a window, its tooltip (the
// timer's), takes a key and a click, shows a menu over it (ordered out, and what it uncovered
// copied at once), a dialog (ordered out), changes the cursor, copies and pastes through the
// clipboard, moves and closes its windows, and stops.
// Whichever call meets the dead connection first, nothing after it reaches Xlib (a request
// written into the request buffer Xlib left behind crashes, or leaks, under the sanitizers):
// the lost handler is called once, from the run loop, the presenter lets go of the Kit, the
// script runs on headless, and Stop makes no call. A run cut at no call counts the rows.
TEST_F(X11PresenterTest, TheConnectionCutAtEachCallEndsAsALostDisplay)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    m_Driver.SetFakeClock(&clock);
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(StartXvfb()) << "Xvfb did not start";
    ::Testing::CX11CallLog log(testing::TempDir() + "x11_presenter_calls_" +
                               std::to_string(getpid()));
    ASSERT_TRUE(log.IsOpen());
    setenv("ZEPHAL_X11_CALLS", log.GetPath().c_str(), 1);
    auto pump = [&]
    {
        m_Presenter.Sync();
        for (int i = 0; i < 2; ++i)
        {
            m_Presenter.ProcessEvents();
            m_Driver.PumpUntilIdle();
        }
    };
    // A run of the script cut before the call given (0: none), its sending side only when
    // writes is set.
    struct SRun
    {
        // The calls of the script (without the last turns of the run loop).
        uint64_t Script = 0;
        uint64_t Calls = 0, CallsWhenLost = 0;
        int Lost = 0;
        bool PresenterKept = false;
        // What the script did (checked on the whole run: every row runs the same script).
        bool TipShown = false;
        size_t Keys = 0;
    };
    auto run = [&](uint64_t cut, bool writes) -> SRun
    {
        SRun result;
        log.Reset();
        Seen().clear();
        setenv("ZEPHAL_X11_CUT_AT", std::to_string(cut).c_str(), 1);
        setenv("ZEPHAL_X11_CUT_WRITES", writes ? "1" : "0", 1);
        const bool started = m_Presenter.Start(m_Name.c_str());
        unsetenv("ZEPHAL_X11_CUT_AT");
        unsetenv("ZEPHAL_X11_CUT_WRITES");
        EXPECT_TRUE(started) << m_Presenter.GetError();
        m_Presenter.SetLostHandler(
            [&]
            {
                ++result.Lost;
                result.CallsWhenLost = log.Calls();
            });
        CNSWindow* window = MakeRedWindow(200, 100);
        CNSString* tip = CNSString::NewWithUTF8String("Gain");
        window->GetContentView()->AddToolTipRect(NSMakeRect(0, 0, 200, 100), tip, nullptr);
        window->MakeKeyAndOrderFront(nullptr);
        pump();
        // Sent by the peer to the window's X window, where there is one still.
        auto send = [&](XEvent event, long mask)
        {
            const Window xw = m_Presenter.GetXWindow(window);
            if (!xw)
                return;
            event.xany.window = xw;
            event.xany.display = m_Peer;
            XSendEvent(m_Peer, xw, False, mask, &event);
            XSync(m_Peer, False);
            pump();
        };
        send(Motion(50, 50), PointerMotionMask);
        m_Driver.PumpFor(1100);
        result.TipShown = CNSWindow::GetOrderedWindows().size() == 2;
        pump();
        XEvent key = {};
        key.type = KeyPress;
        key.xkey.root = DefaultRootWindow(m_Peer);
        key.xkey.keycode = XKeysymToKeycode(m_Peer, XK_a);
        key.xkey.same_screen = True;
        send(key, KeyPressMask);
        result.Keys = CountSeen("keyDown:");
        send(Button(ButtonPress, 0, 1, 20, 30), ButtonPressMask);
        send(Button(ButtonRelease, 0, 1, 20, 30), ButtonReleaseMask);
        CNSWindow* menu = CNSWindow::New(CNSWindow::GetNSPanelClass(), NSMakeRect(100, 320, 80, 60),
                                         kNSBorderlessWindowMask);
        menu->SetReleasedWhenClosed(false);
        menu->SetLevel(Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey));
        CNSView* blue = CNSView::New(BlueViewClass(), NSMakeRect(0, 0, 80, 60));
        menu->SetContentView(blue);
        Release(blue);
        menu->OrderFront(nullptr);
        pump();
        menu->OrderOut(nullptr);
        menu->Close();
        Release(menu);
        pump();
        CNSWindow* dialog = CNSWindow::New(CNSWindow::GetNSPanelClass(),
                                           NSMakeRect(60, 200, 300, 120), kNSTitledWindowMask);
        dialog->SetReleasedWhenClosed(false);
        dialog->MakeKeyAndOrderFront(nullptr);
        pump();
        CNSCursor::PointingHandCursor()->Set();
        CNSCursor::ArrowCursor()->Set();
        dialog->OrderOut(nullptr);
        dialog->Close();
        Release(dialog);
        pump();
        if (IPasteboardBackend* clipboard = Scripts::GetPasteboardBackend())
        {
            clipboard->WriteText("42");
            std::string text;
            clipboard->ReadText(&text);
        }
        window->SetFrame(NSMakeRect(60, 280, 220, 110), true);
        window->GetContentView()->SetNeedsDisplay(true);
        window->DisplayIfNeeded();
        pump();
        window->Close();
        Release(tip);
        result.Script = log.Calls();
        // The last turns of the run loop, where a loss met by the script's last call is found.
        pump();
        result.PresenterKept = GetPresenter() == &m_Presenter;
        const uint64_t beforeStop = log.Calls();
        m_Presenter.Stop();
        EXPECT_FALSE(m_Presenter.IsRunning());
        result.Calls = log.Calls();
        if (result.Lost)
        {
            EXPECT_EQ(beforeStop, result.Calls) << "Stop made a call on the lost connection";
        }
        return result;
    };

    const SRun whole = run(0, false);
    EXPECT_EQ(0, whole.Lost);
    EXPECT_TRUE(whole.TipShown);
    EXPECT_EQ(1u, whole.Keys);
    ASSERT_GT(whole.Script, 50u);
    const std::vector<uint64_t> functions = log.Functions();
    for (uint64_t row = 0; row < 2 * whole.Script && !HasFailure(); ++row)
    {
        const uint64_t cut = row % whole.Script + 1;
        const bool writes = row >= whole.Script;
        // A connection lost while RandR is first set up on it leaves the extension library's
        // list of displays broken for every later display of the process: that point is a
        // row of the plughost table, a process of its own.
        if (functions[cut - 1] == reinterpret_cast<uintptr_t>(&XRRQueryExtension))
            continue;
        SCOPED_TRACE(std::string(writes ? "sending side " : "") + "cut before call " +
                     std::to_string(cut) + " of " + std::to_string(whole.Script));
        const SRun result = run(cut, writes);
        EXPECT_EQ(1, result.Lost);
        EXPECT_FALSE(result.PresenterKept);
        // The cut call itself is admitted: it is the one that meets the dead socket, or a later
        // one does; none is admitted once the loss is known.
        EXPECT_GE(result.CallsWhenLost, cut);
        EXPECT_EQ(result.CallsWhenLost, result.Calls);
    }
    unsetenv("ZEPHAL_X11_CALLS");
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The connection cut at each of the client's writes while the display is opened (through a
// proxy in front of the Xvfb), both ways: closed, and its sending side only. Xlib makes requests
// of its own inside XOpenDisplay once the connection is set up (big requests, the resource
// database, the keyboard extension), before a display's exit handler can be set: its default
// handler ends the process. A server that drops the set-up itself is no display: Start fails.
// Cut after the set-up, the display is lost as one lost at the presenter's first call: Start
// succeeds, no call reaches Xlib, the lost handler is called once from the run loop and Stop
// makes no call. The rows go on until the opening is over before the cut (the loss is met by
// one of the presenter's own calls).
TEST_F(X11PresenterTest, TheConnectionCutAtEachWriteOfTheOpeningEndsAsALostDisplay)
{
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(StartXvfb()) << "Xvfb did not start";
    ::Testing::CCuttingProxy proxy;
    ASSERT_TRUE(proxy.Start(m_Name)) << "the proxy did not start";
    ::Testing::CX11CallLog log(testing::TempDir() + "x11_presenter_opening_" +
                               std::to_string(getpid()));
    ASSERT_TRUE(log.IsOpen());
    setenv("ZEPHAL_X11_CALLS", log.GetPath().c_str(), 1);
    using ECut = ::Testing::CCuttingProxy::ECut;
    for (const ECut how : {ECut::kClose, ECut::kSendingSide})
    {
        // The set-up is written as the client connects: its sending side is cut from the next.
        uint64_t write = how == ECut::kClose ? 1 : 2;
        bool openingOver = false;
        for (; write <= 20 && !openingOver && !HasFailure(); ++write)
        {
            SCOPED_TRACE(std::string(how == ECut::kClose ? "closed" : "sending side cut") +
                         " at write " + std::to_string(write));
            log.Reset();
            proxy.CutAt(write, how);
            const bool started = m_Presenter.Start(proxy.GetName().c_str());
            EXPECT_TRUE(proxy.WasCut());
            if (write == 1)
            {
                EXPECT_FALSE(started);
                EXPECT_EQ("cannot open X display '" + proxy.GetName() + "'",
                          m_Presenter.GetError());
                continue;
            }
            ASSERT_TRUE(started) << m_Presenter.GetError();
            int lost = 0;
            uint64_t callsWhenLost = 0;
            m_Presenter.SetLostHandler(
                [&]
                {
                    ++lost;
                    callsWhenLost = log.Calls();
                });
            for (int i = 0; i < 100 && lost == 0; ++i)
            {
                m_Driver.PumpUntilIdle();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            m_Driver.PumpUntilIdle();
            EXPECT_EQ(1, lost);
            EXPECT_NE(static_cast<IKitPresenter*>(&m_Presenter), GetPresenter());
            const uint64_t beforeStop = log.Calls();
            m_Presenter.Stop();
            EXPECT_FALSE(m_Presenter.IsRunning());
            EXPECT_EQ(beforeStop, log.Calls()) << "Stop made a call on the lost connection";
            EXPECT_EQ(callsWhenLost, log.Calls());
            // Lost inside the opening, no call was admitted.
            openingOver = callsWhenLost > 0;
        }
        EXPECT_TRUE(openingOver) << "the opening was not over by write " << write - 1;
        // Set-up, at least one write of Xlib's own opening, the presenter's first call.
        EXPECT_GE(write - 1, 3u);
    }
    proxy.CutAt(0, ECut::kClose);
    // The process goes on with displays opened after: an uncut one through the proxy.
    log.Reset();
    ASSERT_TRUE(m_Presenter.Start(proxy.GetName().c_str())) << m_Presenter.GetError();
    CNSWindow* window = MakeRedWindow(120, 80);
    window->OrderFront(nullptr);
    m_Presenter.Sync();
    m_Driver.PumpUntilIdle();
    EXPECT_NE(0u, m_Presenter.GetXWindow(window));
    EXPECT_EQ(static_cast<IKitPresenter*>(&m_Presenter), GetPresenter());
    window->Close();
    m_Presenter.Stop();
    unsetenv("ZEPHAL_X11_CALLS");
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(X11PresenterTest, WindowsAppearWithTheirPixels)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, xw, &attributes));
    EXPECT_EQ(200, attributes.width);
    EXPECT_EQ(100, attributes.height);
    EXPECT_EQ(IsViewable, attributes.map_state);
    // The Kit's screen is the root window; the content's top-left is flipped from the bottom.
    EXPECT_EQ(480, CNSScreen::MainScreen()->GetFrame().size.height);
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(m_Peer, xw, DefaultRootWindow(m_Peer), 0, 0, &rx, &ry, &child);
    EXPECT_EQ(40, rx);
    EXPECT_EQ(480 - 400, ry);
    XImage* image = XGetImage(m_Peer, xw, 10, 10, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(0xFF0000u, XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    window->OrderOut(nullptr);
    Settle();
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, xw, &attributes));
    EXPECT_NE(IsViewable, attributes.map_state);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(X11PresenterTest, InputArrivesThroughTheDriversPath)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);

    XEvent press = Button(ButtonPress, xw, 1, 20, 30);
    Send(xw, press, ButtonPressMask);
    XEvent release = Button(ButtonRelease, xw, 1, 20, 30);
    Send(xw, release, ButtonReleaseMask);
    XEvent again = Button(ButtonPress, xw, 1, 21, 31);
    again.xbutton.time = 1300;
    Send(xw, again, ButtonPressMask);
    XEvent wheel = Button(ButtonPress, xw, 4, 20, 30);
    Send(xw, wheel, ButtonPressMask);
    XEvent right = Button(ButtonPress, xw, 3, 20, 30);
    right.xbutton.time = 5000;
    Send(xw, right, ButtonPressMask);

    XEvent key = {};
    key.type = KeyPress;
    key.xkey.root = DefaultRootWindow(m_Peer);
    key.xkey.keycode = XKeysymToKeycode(m_Peer, XK_Return);
    key.xkey.same_screen = True;
    Send(xw, key, KeyPressMask);
    key.xkey.keycode = XKeysymToKeycode(m_Peer, XK_Up);
    Send(xw, key, KeyPressMask);
    key.xkey.keycode = XKeysymToKeycode(m_Peer, XK_Super_L);
    Send(xw, key, KeyPressMask);

    std::string seen;
    for (const SSeen& s : Seen())
        seen += s.Selector + " ";
    ASSERT_EQ(8u, Seen().size()) << seen;
    EXPECT_EQ("mouseDown:", Seen()[0].Selector);
    EXPECT_EQ(20, Seen()[0].Location.x);
    EXPECT_EQ(69, Seen()[0].Location.y);
    EXPECT_EQ(1, Seen()[0].ClickCount);
    EXPECT_EQ("mouseUp:", Seen()[1].Selector);
    EXPECT_EQ("mouseDown:", Seen()[2].Selector);
    EXPECT_EQ(2, Seen()[2].ClickCount);
    EXPECT_EQ("scrollWheel:", Seen()[3].Selector);
    EXPECT_EQ(1, Seen()[3].DeltaY);
    EXPECT_EQ("rightMouseDown:", Seen()[4].Selector);
    EXPECT_EQ(1, Seen()[4].ClickCount);
    EXPECT_EQ("keyDown:", Seen()[5].Selector);
    EXPECT_EQ("\r", Seen()[5].Characters);
    EXPECT_EQ("keyDown:", Seen()[6].Selector);
    EXPECT_EQ("\xEF\x9C\x80", Seen()[6].Characters); // U+F700
    EXPECT_EQ("flagsChanged:", Seen()[7].Selector);
    EXPECT_EQ(kNSCommandKeyMask, Seen()[7].Flags);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(X11PresenterTest, ControlWithTheEditingLettersArrivesAsTheCommandShortcut)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    struct SCase
    {
        KeySym sym;
        unsigned state;
        const char* characters; // null: not checked
        unsigned long flags;
    };
    const SCase cases[] = {
        {XK_a, ControlMask, "a", kNSCommandKeyMask},
        {XK_x, ControlMask, "x", kNSCommandKeyMask},
        {XK_c, ControlMask, "c", kNSCommandKeyMask},
        {XK_v, ControlMask, "v", kNSCommandKeyMask},
        {XK_a, ControlMask | LockMask, "a", kNSCommandKeyMask},
        // Other Control keys, and the letters with more modifiers, keep Control.
        {XK_q, ControlMask, "\x11", kNSControlKeyMask},
        {XK_a, ControlMask | ShiftMask, "\x01", kNSControlKeyMask | kNSShiftKeyMask},
        {XK_a, ControlMask | Mod1Mask, nullptr, kNSControlKeyMask | kNSAlternateKeyMask},
        {XK_a, Mod4Mask, "a", kNSCommandKeyMask},
        {XK_a, 0, "a", 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(XKeysymToString(c.sym)) + " state " + std::to_string(c.state));
        Seen().clear();
        XEvent key = {};
        key.type = KeyPress;
        key.xkey.root = DefaultRootWindow(m_Peer);
        key.xkey.keycode = XKeysymToKeycode(m_Peer, c.sym);
        key.xkey.state = c.state;
        key.xkey.same_screen = True;
        Send(xw, key, KeyPressMask);
        key.type = KeyRelease;
        Send(xw, key, KeyReleaseMask);
        ASSERT_EQ(2u, Seen().size());
        for (const SSeen& seen : Seen())
        {
            if (c.characters)
            {
                EXPECT_EQ(c.characters, seen.Characters) << seen.Selector;
            }
            EXPECT_EQ(c.flags, seen.Flags) << seen.Selector;
        }
        EXPECT_EQ("keyDown:", Seen()[0].Selector);
        EXPECT_EQ("keyUp:", Seen()[1].Selector);
    }
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(X11PresenterTest, TheWindowManagersResizeAndCloseReachTheKit)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->SetReleasedWhenClosed(false);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    id observer = window->GetContentView();
    CNSNotificationCenter::DefaultCenter()->AddObserver(observer, RegisterSelector("onNotice:"),
                                                        NSWindowDidResizeNotification, window);
    const NSRect before = window->GetFrame();

    // Resized as a window manager resizes it: the window itself, which the server then tells of
    // (a ConfigureNotify alone, naming a size the window does not have, is no resize: the
    // presenter reads the size the window has).
    XResizeWindow(m_Peer, xw, 300, 150);
    Settle();
    const NSRect after = window->GetFrame();
    EXPECT_EQ(300, after.size.width);
    EXPECT_EQ(150, after.size.height);
    EXPECT_EQ(before.origin.y + before.size.height, after.origin.y + after.size.height);
    size_t resizes = 0;
    for (const SSeen& s : Seen())
        resizes += s.Selector == "onNotice:";
    EXPECT_EQ(1u, resizes);

    CNSNotificationCenter::DefaultCenter()->AddObserver(observer, RegisterSelector("onNotice:"),
                                                        NSWindowWillCloseNotification, window);
    XEvent close = {};
    close.type = ClientMessage;
    close.xclient.message_type = XInternAtom(m_Peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Peer, "WM_DELETE_WINDOW", False));
    Send(xw, close, NoEventMask);
    EXPECT_FALSE(window->IsVisible());
    resizes = 0;
    for (const SSeen& s : Seen())
        resizes += s.Selector == "onNotice:";
    EXPECT_EQ(2u, resizes);
    CNSNotificationCenter::DefaultCenter()->RemoveObserver(observer, nullptr, nullptr);
    Release(window);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The least of a window manager, on the test's own connection: it maps what asks to be mapped
// and answers a configure request with the size the window's size hints allow, as the window
// manager knows them: the hints it read last, updated when their PropertyNotify arrives (so in
// the order the requests came).
class CSizeHintsManager
{
public:
    explicit CSizeHintsManager(Display* display) : m_Display(display)
    {
        XSelectInput(m_Display, DefaultRootWindow(m_Display),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_Display, False);
    }
    // Handles every request and hint change that has arrived.
    void Serve()
    {
        XSync(m_Display, False);
        while (XPending(m_Display) > 0)
        {
            XEvent event;
            XNextEvent(m_Display, &event);
            if (event.type == MapRequest)
            {
                const Window w = event.xmaprequest.window;
                XSelectInput(m_Display, w, PropertyChangeMask);
                ReadHints(w);
                XMapWindow(m_Display, w);
            }
            else if (event.type == ConfigureRequest)
            {
                const XConfigureRequestEvent& r = event.xconfigurerequest;
                XWindowAttributes now;
                XGetWindowAttributes(m_Display, r.window, &now);
                Place(r.window, (r.value_mask & CWX) ? r.x : now.x,
                      (r.value_mask & CWY) ? r.y : now.y,
                      (r.value_mask & CWWidth) ? r.width : now.width,
                      (r.value_mask & CWHeight) ? r.height : now.height);
            }
            else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NORMAL_HINTS)
                ReadHints(event.xproperty.window);
        }
        XSync(m_Display, False);
    }

private:
    void ReadHints(Window w)
    {
        XSizeHints hints = {};
        long supplied = 0;
        if (XGetWMNormalHints(m_Display, w, &hints, &supplied))
            m_Hints[w] = hints;
    }
    // Configures the window within its hints and tells it so, as a window manager does.
    void Place(Window w, int x, int y, int width, int height)
    {
        const XSizeHints& h = m_Hints[w];
        if (h.flags & PMinSize)
        {
            width = std::max(width, h.min_width);
            height = std::max(height, h.min_height);
        }
        if (h.flags & PMaxSize)
        {
            width = std::min(width, h.max_width);
            height = std::min(height, h.max_height);
        }
        XMoveResizeWindow(m_Display, w, x, y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        XEvent notify = {};
        notify.type = ConfigureNotify;
        notify.xconfigure.event = w;
        notify.xconfigure.window = w;
        notify.xconfigure.x = x;
        notify.xconfigure.y = y;
        notify.xconfigure.width = width;
        notify.xconfigure.height = height;
        XSendEvent(m_Display, w, False, StructureNotifyMask, &notify);
    }

    Display* m_Display;
    std::map<Window, XSizeHints> m_Hints;
};

// A window the person may not resize follows its content's size both ways under a window
// manager: the window manager learns the new size before it is asked for it, so it never holds
// the window to the old size, and the Kit window is not sent back to that size.
TEST_F(X11PresenterTest, AWindowFollowsItsContentsSizeBothWaysUnderAWindowManager)
{
    START_XVFB_OR_SKIP();
    CSizeHintsManager manager(m_Peer);
    CNSWindow* window = MakeRedWindow(300, 200);
    window->OrderFront(nullptr);
    // Rounds of the window manager and the presenter until neither the Kit window nor the X
    // window changes any more; false when they go on changing (each sending the other back).
    auto settle = [&](Window xw)
    {
        std::string last;
        for (int round = 0; round < 12; ++round)
        {
            manager.Serve();
            Settle();
            XWindowAttributes attributes = {};
            if (xw)
                XGetWindowAttributes(m_Peer, xw, &attributes);
            const NSSize kit = window->GetContentSize();
            const std::string now = std::to_string(kit.width) + "x" + std::to_string(kit.height) +
                                    " " + std::to_string(attributes.width) + "x" +
                                    std::to_string(attributes.height);
            if (now == last)
                return true;
            last = now;
        }
        return false;
    };
    settle(0);
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    const struct
    {
        double width, height;
    } sizes[] = {{500, 350}, {200, 120}, {500, 350}, {380, 235}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        window->SetContentSize(NSMakeSize(size.width, size.height));
        EXPECT_TRUE(settle(xw)) << "the window manager and the Kit do not agree on a size";
        EXPECT_EQ(size.width, window->GetContentSize().width);
        EXPECT_EQ(size.height, window->GetContentSize().height);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(m_Peer, xw, &attributes));
        EXPECT_EQ(size.width, attributes.width);
        EXPECT_EQ(size.height, attributes.height);
        // The window shows its content to its far corner, and nothing beyond it.
        EXPECT_EQ(0xFF0000u,
                  PixelAt(xw, static_cast<int>(size.width) - 1, static_cast<int>(size.height) - 1));
    }
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Xlib reads events into its own queue whenever the presenter talks to the server; after that
// the connection no longer polls readable. Each click must still be handled by the next pass,
// without the pointer moving and without the pass sleeping out its whole wait.
TEST_F(X11PresenterTest, StillClicksAreHandledByTheNextPass)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(m_Peer, xw, DefaultRootWindow(m_Peer), 0, 0, &rx, &ry, &child);
    XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), rx + 50, ry + 40, CurrentTime);
    Settle();
    Seen().clear();
    CNSRunLoop* loop = CNSRunLoop::GetCurrent();
    for (int click = 1; click <= 20; ++click)
    {
        XTestFakeButtonEvent(m_Peer, click % 2 ? 1 : 3, True, CurrentTime);
        XTestFakeButtonEvent(m_Peer, click % 2 ? 1 : 3, False, CurrentTime);
        XSync(m_Peer, False);
        // The presenter talks to the server (as its display path does), which reads the
        // click into Xlib's queue.
        m_Presenter.Sync();
        // One pass, allowed to wait: it must serve the queued click instead of sleeping.
        loop->RunPass(kCFRunLoopDefaultMode, 1.0);
        EXPECT_EQ(static_cast<size_t>((click + 1) / 2), CountSeen("mouseDown:"))
            << "click " << click;
        EXPECT_EQ(static_cast<size_t>(click / 2), CountSeen("rightMouseDown:"))
            << "click " << click;
    }

    // A resize from outside: the window grows and its new area is drawn within one pass.
    XResizeWindow(m_Peer, xw, 300, 150);
    XSync(m_Peer, False);
    m_Presenter.Sync();
    loop->RunPass(kCFRunLoopDefaultMode, 1.0);
    m_Presenter.Sync();
    EXPECT_EQ(300, window->GetContentSize().width);
    EXPECT_EQ(0xFF0000u, PixelAt(xw, 280, 140));
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A menu (or any window) that goes leaves the window beneath showing its own pixels at once:
// not the server's background until an Expose comes back round.
TEST_F(X11PresenterTest, WhatAClosedMenuUncoversIsRepaintedAtOnce)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    for (int round = 0; round < 2; ++round)
    {
        // Over the middle of the red window (its content spans x 40..240, y 300..400).
        CNSWindow* menu = CNSWindow::New(CNSWindow::GetNSPanelClass(), NSMakeRect(100, 320, 80, 60),
                                         kNSBorderlessWindowMask);
        menu->SetReleasedWhenClosed(false);
        menu->SetLevel(Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey));
        CNSView* view = CNSView::New(BlueViewClass(), NSMakeRect(0, 0, 80, 60));
        menu->SetContentView(view);
        Release(view);
        menu->OrderFront(nullptr);
        Settle();
        // What the screen shows: the red window's content starts at the root's (40, 80); its
        // point (100, 40) lies under the menu.
        const Window root = DefaultRootWindow(m_Peer);
        EXPECT_EQ(0x0000FFu, PixelAt(root, 40 + 100, 80 + 40));
        // Closed (the first round) or ordered out: no event is handled before looking.
        if (round == 0)
            menu->Close();
        else
            menu->OrderOut(nullptr);
        m_Presenter.Sync();
        for (int x : {61, 100, 139})
            for (int y : {21, 40, 79})
                EXPECT_EQ(0xFF0000u, PixelAt(root, 40 + x, 80 + y))
                    << x << "," << y << " round " << round;
        Release(menu);
        Settle();
    }
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Under a window manager: dialogs belong to the window they serve, carry their titles (also
// as UTF-8), keep the size their content was laid out for, and close when asked.
TEST_F(X11PresenterTest, DialogsBelongToTheirOwnerWithTitlesSizesAndClosing)
{
    START_XVFB_OR_SKIP();
    CNSWindow* editor = MakeRedWindow(200, 100);
    editor->OrderFront(nullptr);
    Settle();
    CNSWindow* dialog = CNSWindow::New(CNSWindow::GetNSPanelClass(), NSMakeRect(60, 200, 300, 120),
                                       kNSTitledWindowMask | kNSClosableWindowMask);
    dialog->SetReleasedWhenClosed(false);
    CNSString* title = CNSString::NewWithUTF8String("Preset Settings \xE2\x80\x94 Mono");
    dialog->SetTitle(title);
    Release(title);
    dialog->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window editorX = m_Presenter.GetXWindow(editor);
    const Window dialogX = m_Presenter.GetXWindow(dialog);
    ASSERT_NE(0u, dialogX);
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(m_Peer, dialogX, &owner));
    EXPECT_EQ(editorX, owner);
    EXPECT_FALSE(XGetTransientForHint(m_Peer, editorX, &owner));

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(Success, XGetWindowProperty(m_Peer, dialogX,
                                          XInternAtom(m_Peer, "_NET_WM_NAME", False), 0, 256, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(XInternAtom(m_Peer, "UTF8_STRING", False), type);
    EXPECT_EQ("Preset Settings \xE2\x80\x94 Mono",
              std::string(reinterpret_cast<char*>(data), count));
    XFree(data);

    XSizeHints hints = {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(m_Peer, dialogX, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(300, hints.min_width);
    EXPECT_EQ(120, hints.min_height);
    EXPECT_EQ(300, hints.max_width);
    EXPECT_EQ(120, hints.max_height);

    Atom* protocols = nullptr;
    int protocolCount = 0;
    ASSERT_TRUE(XGetWMProtocols(m_Peer, dialogX, &protocols, &protocolCount));
    ASSERT_EQ(1, protocolCount);
    EXPECT_EQ(XInternAtom(m_Peer, "WM_DELETE_WINDOW", False), protocols[0]);
    XFree(protocols);

    XEvent close = {};
    close.type = ClientMessage;
    close.xclient.message_type = XInternAtom(m_Peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Peer, "WM_DELETE_WINDOW", False));
    Send(dialogX, close, NoEventMask);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(editor->IsVisible());
    Release(dialog);
    editor->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Every window the presenter makes names the process behind it, as desktop programs do: a
// window manager, or xdotool getwindowpid, finds the program to end when it stopped answering.
TEST_F(X11PresenterTest, EveryWindowNamesItsProcessAndHost)
{
    START_XVFB_OR_SKIP();
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
    CNSWindow* editor = MakeRedWindow(200, 100);
    editor->OrderFront(nullptr);
    CNSWindow* dialog = CNSWindow::New(CNSWindow::GetNSPanelClass(), NSMakeRect(60, 200, 300, 120),
                                       kNSTitledWindowMask | kNSClosableWindowMask);
    dialog->SetReleasedWhenClosed(false);
    dialog->MakeKeyAndOrderFront(nullptr);
    CNSWindow* menu = CNSWindow::New(CNSWindow::GetNSPanelClass(), NSMakeRect(100, 320, 80, 60),
                                     kNSBorderlessWindowMask);
    menu->SetReleasedWhenClosed(false);
    menu->SetLevel(Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey));
    menu->OrderFront(nullptr);
    Settle();
    const Atom pidAtom = XInternAtom(m_Peer, "_NET_WM_PID", False);
    const struct
    {
        const char* name;
        CNSWindow* window;
    } kinds[] = {{"editor", editor}, {"dialog", dialog}, {"pop-up", menu}};
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        const Window xw = m_Presenter.GetXWindow(kind.window);
        ASSERT_NE(0u, xw);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ASSERT_EQ(Success,
                  XGetWindowProperty(m_Peer, xw, XA_WM_CLIENT_MACHINE, 0, 256, False,
                                     AnyPropertyType, &type, &format, &count, &after, &data));
        ASSERT_NE(nullptr, data) << "no WM_CLIENT_MACHINE";
        EXPECT_EQ(XA_STRING, type);
        EXPECT_EQ(8, format);
        EXPECT_EQ(std::string(host), std::string(reinterpret_cast<char*>(data), count));
        XFree(data);
        data = nullptr;
        ASSERT_EQ(Success, XGetWindowProperty(m_Peer, xw, pidAtom, 0, 4, False, AnyPropertyType,
                                              &type, &format, &count, &after, &data));
        ASSERT_NE(nullptr, data) << "no _NET_WM_PID";
        EXPECT_EQ(XA_CARDINAL, type);
        ASSERT_EQ(32, format);
        ASSERT_EQ(1u, count);
        // Xlib hands 32-bit items as longs.
        EXPECT_EQ(static_cast<long>(getpid()), *reinterpret_cast<const long*>(data));
        XFree(data);
    }
    menu->Close();
    Release(menu);
    dialog->Close();
    Release(dialog);
    editor->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST(DesktopFileChooserTest, ArgumentsCarryTitleFolderNameAndTypes)
{
    FilePanel::SRequest save;
    save.Title = "Save Preset As";
    save.Save = true;
    save.Folder = "/home/a/Presets";
    save.Name = "default.preset";
    save.Types = {"preset", "xml"};
    FilePanel::SRequest open;
    open.Title = "Load";
    open.Folder = "/home/a/";
    EXPECT_EQ((std::vector<std::string>{"/usr/bin/zenity", "--file-selection",
                                        "--title=Save Preset As", "--save", "--confirm-overwrite",
                                        "--filename=/home/a/Presets/default.preset",
                                        "--file-filter=*.preset *.xml"}),
              DesktopFileChooser::Arguments("/usr/bin/zenity", save));
    EXPECT_EQ((std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--title=Load",
                                        "--filename=/home/a/"}),
              DesktopFileChooser::Arguments("/usr/bin/zenity", open));
    EXPECT_EQ(
        (std::vector<std::string>{"kdialog", "--getsavefilename", "/home/a/Presets/default.preset",
                                  "*.preset *.xml", "--title", "Save Preset As"}),
        DesktopFileChooser::Arguments("kdialog", save));
    EXPECT_EQ(
        (std::vector<std::string>{"kdialog", "--getopenfilename", "/home/a/", "--title", "Load"}),
        DesktopFileChooser::Arguments("kdialog", open));
    // With the window it belongs to (an X window id, in decimal as both programs read it).
    EXPECT_EQ((std::vector<std::string>{"zenity", "--file-selection", "--title=Load",
                                        "--filename=/home/a/", "--attach=4194311"}),
              DesktopFileChooser::Arguments("zenity", open, 0x400007));
    EXPECT_EQ((std::vector<std::string>{"/usr/bin/kdialog", "--getopenfilename", "/home/a/",
                                        "--title", "Load", "--attach", "4194311"}),
              DesktopFileChooser::Arguments("/usr/bin/kdialog", open, 0x400007));
}

// A stand-in for a desktop chooser in a folder of its own, put first on PATH: it writes its
// arguments, one a line, to "args" beside it and answers a path (or cancels when
// KIT_TEST_CHOOSER is "cancel"). PATH is put back when the object goes.
class CChooserStub
{
public:
    // With waits: the stand-in writes its process id to "pid" and answers only once "go" is
    // there (so the test can act as the chooser's windows meanwhile).
    explicit CChooserStub(const char* program = "zenity", bool waits = false)
    {
        char folder[] = "/tmp/kit_chooser_XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_Folder = folder;
        const std::string script = m_Folder + "/" + program;
        FILE* f = std::fopen(script.c_str(), "w");
        if (!f)
            return;
        std::fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$@\" > '%s/args'\n", m_Folder.c_str());
        if (waits)
            std::fprintf(f,
                         "echo $$ > '%s/pid'\n"
                         "while [ ! -e '%s/go' ]; do sleep 0.05; done\n",
                         m_Folder.c_str(), m_Folder.c_str());
        std::fprintf(f, "[ \"$KIT_TEST_CHOOSER\" = cancel ] && exit 1\n"
                        "echo /tmp/chosen/mine.preset\n");
        std::fclose(f);
        chmod(script.c_str(), 0755);
        m_SavedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (m_Folder + ":" + m_SavedPath).c_str(), 1);
    }
    // With waits: the process id the stand-in wrote, once it did (0 when it never did within
    // tries polls 20 ms apart).
    unsigned long WaitForPid(int tries) const
    {
        std::string pidText;
        for (int i = 0; i < tries && pidText.empty(); ++i)
        {
            std::ifstream in(m_Folder + "/pid");
            std::getline(in, pidText);
            if (pidText.empty())
                usleep(20000);
        }
        return std::strtoul(pidText.c_str(), nullptr, 10);
    }
    ~CChooserStub()
    {
        setenv("PATH", m_SavedPath.c_str(), 1);
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }
    const std::string& GetFolder() const { return m_Folder; }
    // What the stand-in was started with, one argument a line.
    std::string Arguments() const
    {
        std::string args;
        FILE* f = std::fopen((m_Folder + "/args").c_str(), "r");
        if (!f)
            return args;
        char buffer[1024];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            args.append(buffer, n);
        std::fclose(f);
        return args;
    }

private:
    std::string m_Folder;
    std::string m_SavedPath;
};

// Only a program counts as the chooser: a folder named like it earlier on PATH is passed over.
TEST(DesktopFileChooserTest, AFolderNamedLikeTheChooserIsPassedOver)
{
    CChooserStub stub;
    ASSERT_FALSE(stub.GetFolder().empty());
    char folder[] = "/tmp/kit_not_a_chooser_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    ASSERT_EQ(0, mkdir((std::string(folder) + "/zenity").c_str(), 0755));
    const std::string path = std::getenv("PATH");
    setenv("PATH", (std::string(folder) + ":" + path).c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(stub.GetFolder() + "/zenity", DesktopFileChooser::Find());
    setenv("PATH", path.c_str(), 1);
    rmdir((std::string(folder) + "/zenity").c_str());
    rmdir(folder);
}

// With the desktop chooser asked for, a panel runs it (here a stand-in for zenity on PATH) and
// takes its answer; its cancel cancels.
TEST_F(X11PresenterTest, FilePanelsAskTheDesktopsChooser)
{
    START_XVFB_OR_SKIP();
    CChooserStub stub;
    ASSERT_FALSE(stub.GetFolder().empty());
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("KIT_TEST_CHOOSER");
    m_Presenter.SetUseDesktopChooser(true);
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSSavePanelClass());
    CNSString* title = CNSString::NewWithUTF8String("Save Preset As");
    panel->SetTitle(title);
    Release(title);
    CNSString* where = CNSString::NewWithUTF8String("/tmp/presets");
    CNSString* name = CNSString::NewWithUTF8String("default.preset");
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(where, name));
    EXPECT_EQ("/tmp/chosen/mine.preset", panel->GetFilenameText());
    EXPECT_EQ("--file-selection\n--title=Save Preset As\n--save\n--confirm-overwrite\n"
              "--filename=/tmp/presets/default.preset\n",
              stub.Arguments());
    setenv("KIT_TEST_CHOOSER", "cancel", 1);
    EXPECT_EQ(0, panel->RunModalForDirectoryFile(where, name));
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty()) << "no Kit panel instead";
    unsetenv("KIT_TEST_CHOOSER");
    m_Presenter.SetUseDesktopChooser(false);
    Release(where);
    Release(name);
    Release(panel);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// When the process ends (a signal, its window closed) the chooser it waits for is ended with its
// session: the panel answers a cancel, the chooser's process is gone, and nothing comes up in
// its place or after it, neither the Kit's own panel nor an alert.
TEST_F(X11PresenterTest, EndingTheModalSessionsEndsTheDesktopChooser)
{
    START_XVFB_OR_SKIP();
    CChooserStub stub("zenity", true);
    ASSERT_FALSE(stub.GetFolder().empty());
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("KIT_TEST_CHOOSER");
    m_Presenter.SetUseDesktopChooser(true);
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
    CNSString* where = CNSString::NewWithUTF8String("/tmp/presets");
    long pid = 0;
    m_Driver.ScriptModal(
        [&]
        {
            pid = static_cast<long>(stub.WaitForPid(500));
            NSApp()->EndModalSessions();
        });
    EXPECT_EQ(0, panel->RunModalForDirectoryFile(where, nullptr));
    ASSERT_GT(pid, 0);
    errno = 0;
    EXPECT_EQ(-1, kill(static_cast<pid_t>(pid), 0)) << "the chooser is still running";
    EXPECT_EQ(ESRCH, errno);
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty()) << "no Kit panel instead";
    // Later sessions answer at once without showing anything.
    m_Presenter.SetUseDesktopChooser(false);
    EXPECT_EQ(0, panel->RunModalForDirectoryFile(where, nullptr));
    CNSAlert* alert = CNSAlert::New();
    EXPECT_EQ(kNSRunAbortedResponse, alert->RunModal());
    Release(alert);
    EXPECT_TRUE(CNSWindow::GetOrderedWindows().empty());
    Release(where);
    Release(panel);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

class CHostWindow : public Platform::Carbon::IForeignWindowSource
{
public:
    int GetWindowNumber() const override { return 42; }
    Platform::Carbon::SForeignRect GetContentRect() const override { return {0, 0, 300, 200}; }
    double GetAlpha() const override { return 1; }
    void SetAlpha(double) override {}
    std::string GetTitle() const override { return "Host Track 1"; }
    void SetTitle(const std::string&) override {}
    void OrderWindow(int, int) override {}
    void PostKeyEvent(int, unsigned short, const std::string&, unsigned long) override {}
};

TEST_F(X11PresenterTest, ChildrenOfAForeignWindowTakeItsTitleAndCloseThroughTheHandler)
{
    START_XVFB_OR_SKIP();
    CHostWindow source;
    CNSWindow* host = CNSWindow::NewWithWindowRef(nullptr, &source);
    CNSWindow* editor = MakeRedWindow(100, 50);
    host->AddChildWindow(editor, kNSWindowAbove);
    std::vector<CNSWindow*> closed;
    m_Presenter.SetCloseHandler([&closed](CNSWindow* w) { closed.push_back(w); });
    Settle();
    const Window xw = m_Presenter.GetXWindow(editor);
    ASSERT_NE(0u, xw);
    EXPECT_EQ(0u, m_Presenter.GetXWindow(host));
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(m_Peer, xw, &name));
    EXPECT_STREQ("Host Track 1", name);
    XFree(name);
    XEvent close = {};
    close.type = ClientMessage;
    close.xclient.message_type = XInternAtom(m_Peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Peer, "WM_DELETE_WINDOW", False));
    Send(xw, close, NoEventMask);
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ(editor, closed[0]);
    EXPECT_TRUE(editor->IsVisible());
    editor->Close();
    Release(host);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A host window that the host shows on the display itself (a plug-in window of another
// toolkit): the editor's window is made its child.
class CNativeHostWindow : public CHostWindow
{
public:
    explicit CNativeHostWindow(Window native) : m_Native(native) {}
    unsigned long GetNativeWindow() const override { return m_Native; }

private:
    Window m_Native;
};

// The host's window standing for its X window, with the editor its child in front.
CNSWindow* EmbedInHostWindow(CNativeHostWindow& source, CNSWindow* editor)
{
    CNSWindow* host = CNSWindow::NewWithWindowRef(nullptr, &source);
    host->AddChildWindow(editor, kNSWindowAbove);
    editor->MakeKeyAndOrderFront(nullptr);
    return host;
}

// Embedded in the host's own X window: the editor's X window is that window's child at its
// corner, out of the window manager's hands (no name, no protocols), shows its pixels, takes
// clicks and the keyboard with them, follows the Kit's size, and the host destroying its
// window closes the editor through the handler as the window manager's close would.
TEST_F(X11PresenterTest, AChildOfAForeignWindowWithAnXWindowIsShownInsideIt)
{
    START_XVFB_OR_SKIP();
    const Window hostWindow =
        XCreateSimpleWindow(m_Peer, DefaultRootWindow(m_Peer), 50, 60, 300, 200, 0, 0, 0x0000FF);
    XMapWindow(m_Peer, hostWindow);
    XSync(m_Peer, False);
    CNativeHostWindow source(hostWindow);
    CNSWindow* editor = MakeRedWindow(100, 50);
    CNSWindow* host = EmbedInHostWindow(source, editor);
    std::vector<CNSWindow*> closed;
    m_Presenter.SetCloseHandler([&closed](CNSWindow* w) { closed.push_back(w); });
    Settle();
    const Window xw = m_Presenter.GetXWindow(editor);
    ASSERT_NE(0u, xw);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(m_Peer, xw, &root, &parent, &children, &count));
    if (children)
        XFree(children);
    EXPECT_EQ(hostWindow, parent);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, xw, &attributes));
    EXPECT_EQ(0, attributes.x);
    EXPECT_EQ(0, attributes.y);
    EXPECT_EQ(100, attributes.width);
    EXPECT_EQ(50, attributes.height);
    EXPECT_EQ(IsViewable, attributes.map_state);
    char* name = nullptr;
    EXPECT_FALSE(XFetchName(m_Peer, xw, &name));
    if (name)
        XFree(name);
    EXPECT_EQ(0xFF0000u, PixelAt(hostWindow, 10, 10));
    EXPECT_EQ(0x0000FFu, PixelAt(hostWindow, 150, 100));

    // A click where the host window stands on the root: the Kit hears it at its content point,
    // the Kit window is where the X window is, and the keyboard goes to the editor.
    XEvent press = Button(ButtonPress, xw, 1, 20, 30);
    press.xbutton.x_root = 50 + 20;
    press.xbutton.y_root = 60 + 30;
    press.xbutton.time = CurrentTime;
    Send(xw, press, ButtonPressMask);
    XEvent release = Button(ButtonRelease, xw, 1, 20, 30);
    Send(xw, release, ButtonReleaseMask);
    ASSERT_GE(Seen().size(), 1u);
    EXPECT_EQ("mouseDown:", Seen()[0].Selector);
    EXPECT_EQ(20, Seen()[0].Location.x);
    EXPECT_EQ(19, Seen()[0].Location.y);
    const NSRect content = editor->GetContentRectForFrameRect(editor->GetFrame());
    EXPECT_EQ(50, content.origin.x);
    EXPECT_EQ(480 - 60 - 50, content.origin.y);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_Peer, &focus, &revert);
    EXPECT_EQ(xw, focus);

    // The editor grows: its X window follows, still at the corner.
    editor->SetContentSize(NSMakeSize(160, 90));
    Settle();
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, xw, &attributes));
    EXPECT_EQ(0, attributes.x);
    EXPECT_EQ(0, attributes.y);
    EXPECT_EQ(160, attributes.width);
    EXPECT_EQ(90, attributes.height);

    XDestroyWindow(m_Peer, hostWindow);
    Settle();
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ(editor, closed[0]);
    editor->Close();
    Settle();
    Release(host);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A drag begun in an editor embedded in a host's window, the host not in front: the window
// manager's click to focus gives the keyboard to the host's top-level window (or to a window
// of the host's toolkit inside it) just after the press. The pointer stays with the editor, so
// the drag goes on and ends with its own release (a knob turned in a host that records the
// gesture as automation); a key held meanwhile ends with it. The keyboard taken by another
// program's window still ends every gesture at once.
TEST_F(X11PresenterTest, AnEmbeddedDragGoesOnWhenTheHostsWindowTakesTheKeyboard)
{
    START_XVFB_OR_SKIP();
    const Window hostWindow =
        XCreateSimpleWindow(m_Peer, DefaultRootWindow(m_Peer), 50, 60, 300, 200, 0, 0, 0x0000FF);
    // A toolkit's own window for the keyboard, beside the editor inside the host's window.
    const Window hostFocus = XCreateSimpleWindow(m_Peer, hostWindow, 250, 150, 10, 10, 0, 0, 0);
    const Window other =
        XCreateSimpleWindow(m_Peer, DefaultRootWindow(m_Peer), 400, 300, 50, 50, 0, 0, 0);
    XMapWindow(m_Peer, hostFocus);
    XMapWindow(m_Peer, hostWindow);
    XMapWindow(m_Peer, other);
    XSync(m_Peer, False);
    CNativeHostWindow source(hostWindow);
    CNSWindow* editor = MakeRedWindow(100, 50);
    CNSWindow* host = EmbedInHostWindow(source, editor);
    Settle();
    const Window xw = m_Presenter.GetXWindow(editor);
    ASSERT_NE(0u, xw);
    const KeyCode minus = XKeysymToKeycode(m_Peer, XK_minus);
    auto key = [&](int type, Time time)
    {
        XEvent event = {};
        event.xkey.root = DefaultRootWindow(m_Peer);
        event.xkey.keycode = minus;
        event.xkey.same_screen = True;
        event.xkey.time = time;
        event.type = type;
        Send(xw, event, type == KeyPress ? KeyPressMask : KeyReleaseMask);
    };
    const struct
    {
        const char* Name;
        Window TakesTheKeyboard;
        bool EndsAtOnce; // the gesture ends as the keyboard goes, else at the button's release
    } cases[] = {
        {"the host's top-level window", hostWindow, false},
        {"the host toolkit's window inside it", hostFocus, false},
        {"another program's window", other, true},
    };
    Time time = 2000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        XSetInputFocus(m_Peer, xw, RevertToParent, CurrentTime);
        Settle();
        Seen().clear();
        key(KeyPress, time += 10);
        XEvent press = Button(ButtonPress, xw, 1, 20, 30);
        press.xbutton.x_root = 50 + 20;
        press.xbutton.y_root = 60 + 30;
        press.xbutton.time = time += 10;
        Send(xw, press, ButtonPressMask);
        XEvent drag = Motion(20, 40);
        drag.xmotion.state = Button1Mask;
        Send(xw, drag, PointerMotionMask);
        XSetInputFocus(m_Peer, c.TakesTheKeyboard, RevertToParent, CurrentTime);
        Settle();
        EXPECT_EQ(c.EndsAtOnce ? 1u : 0u, CountSeen("mouseUp:")) << "as the keyboard went";
        EXPECT_EQ(c.EndsAtOnce ? 1u : 0u, CountSeen("keyUp:")) << "as the keyboard went";
        // The drag goes on to the release (or, ended, hears nothing more of it).
        drag.xmotion.y = 50;
        Send(xw, drag, PointerMotionMask);
        EXPECT_EQ(c.EndsAtOnce ? 1u : 2u, CountSeen("mouseDragged:"));
        XEvent release = Button(ButtonRelease, xw, 1, 20, 50);
        release.xbutton.time = time += 10;
        Send(xw, release, ButtonReleaseMask);
        ASSERT_EQ(1u, CountSeen("mouseUp:"));
        // The key's release went to the window that has the keyboard: the key ended with the
        // button at the latest.
        EXPECT_EQ(1u, CountSeen("keyUp:"));
        key(KeyRelease, time += 10);
        EXPECT_EQ(1u, CountSeen("keyUp:"));
    }
    editor->Close();
    Settle();
    Release(host);
    XDestroyWindow(m_Peer, other);
    XDestroyWindow(m_Peer, hostWindow);
    Settle();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

int g_HostErrors = 0;
int CountHostError(Display*, XErrorEvent*)
{
    ++g_HostErrors;
    return 0;
}
int HostIOError(Display*)
{
    return 0;
}

// In a host's process Xlib's handlers are the host's too: the presenter's errors are its own
// (a window gone on the other side is nothing), the host's connection's errors still reach the
// host's handler, and once the presenter stops the host's handlers are back.
TEST_F(X11PresenterTest, TheHostsErrorHandlersServeTheHostsConnection)
{
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(StartXvfb()) << "Xvfb did not start";
    g_HostErrors = 0;
    XErrorHandler before = XSetErrorHandler(&CountHostError);
    XIOErrorHandler beforeIO = XSetIOErrorHandler(&HostIOError);
    ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
    CNSWindow* editor = MakeRedWindow(100, 50);
    editor->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(editor);
    ASSERT_NE(0u, xw);
    // Another client destroys the presenter's window: its requests on it fail, quietly.
    XDestroyWindow(m_Peer, xw);
    XSync(m_Peer, False);
    editor->SetContentSize(NSMakeSize(120, 60));
    Settle();
    EXPECT_EQ(0, g_HostErrors);
    // The host's own connection errs: the host's handler hears it.
    XMapWindow(m_Peer, 0x1FFFFF);
    XSync(m_Peer, False);
    EXPECT_EQ(1, g_HostErrors);
    editor->Close();
    Settle();
    m_Presenter.Stop();
    EXPECT_EQ(&CountHostError, XSetErrorHandler(before));
    EXPECT_EQ(&HostIOError, XSetIOErrorHandler(beforeIO));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The chooser belongs to the editor it was asked from: it is started attached to the editor's
// X window, so the window manager keeps it above the editor that waits for it; and a window of
// its process that the window manager lists without an owner (a chooser that does not honour
// the option) is made transient for the editor.
TEST_F(X11PresenterTest, TheDesktopChooserIsAttachedToTheEditorsWindow)
{
    START_XVFB_OR_SKIP();
    CChooserStub stub("zenity", true);
    ASSERT_FALSE(stub.GetFolder().empty());
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("KIT_TEST_CHOOSER");
    CHostWindow source;
    CNSWindow* host = CNSWindow::NewWithWindowRef(nullptr, &source);
    CNSWindow* editor = MakeRedWindow(100, 50);
    host->AddChildWindow(editor, kNSWindowAbove);
    Settle();
    const Window editorX = m_Presenter.GetXWindow(editor);
    ASSERT_NE(0u, editorX);
    m_Presenter.SetUseDesktopChooser(true);
    CNSSavePanel* panel = CNSSavePanel::New(CNSSavePanel::GetNSOpenPanelClass());
    CNSString* title = CNSString::NewWithUTF8String("Load Preset");
    panel->SetTitle(title);
    Release(title);
    CNSString* where = CNSString::NewWithUTF8String("/tmp/presets");
    Window owner = 0;
    Window other = 0;
    m_Driver.ScriptModal(
        [&]
        {
            // The chooser's window as the window manager lists it, with its process id, beside a
            // window of another process.
            const unsigned long pid = stub.WaitForPid(200);
            ASSERT_NE(0ul, pid);
            const Window root = DefaultRootWindow(m_Peer);
            const Window chooser = XCreateSimpleWindow(m_Peer, root, 0, 0, 50, 50, 0, 0, 0);
            other = XCreateSimpleWindow(m_Peer, root, 0, 0, 50, 50, 0, 0, 0);
            const unsigned long pids[] = {pid, pid + 1};
            const Atom wmPid = XInternAtom(m_Peer, "_NET_WM_PID", False);
            XChangeProperty(m_Peer, chooser, wmPid, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pids[0]), 1);
            XChangeProperty(m_Peer, other, wmPid, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pids[1]), 1);
            const Window clients[] = {other, chooser};
            XChangeProperty(m_Peer, root, XInternAtom(m_Peer, "_NET_CLIENT_LIST", False), XA_WINDOW,
                            32, PropModeReplace, reinterpret_cast<const unsigned char*>(clients),
                            2);
            XSync(m_Peer, False);
            for (int i = 0; i < 100 && !owner; ++i)
            {
                m_Presenter.Sync();
                m_Presenter.ProcessEvents();
                XSync(m_Peer, False);
                if (!XGetTransientForHint(m_Peer, chooser, &owner))
                    usleep(10000);
            }
            std::fclose(std::fopen((stub.GetFolder() + "/go").c_str(), "w"));
        });
    EXPECT_EQ(1, panel->RunModalForDirectoryFile(where, nullptr));
    EXPECT_EQ(editorX, owner);
    Window none = 0;
    EXPECT_FALSE(XGetTransientForHint(m_Peer, other, &none)) << "another process's window";
    EXPECT_EQ("--file-selection\n--title=Load Preset\n--filename=/tmp/presets/\n--attach=" +
                  std::to_string(editorX) + "\n",
              stub.Arguments());
    m_Presenter.SetUseDesktopChooser(false);
    Release(where);
    Release(panel);
    editor->Close();
    Release(host);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(X11PresenterTest, ATooltipShowsAfterThepointerRestsASecond)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    m_Driver.SetFakeClock(&clock);
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    CNSString* text = CNSString::NewWithUTF8String("Gain");
    // The owner is not retained: it lives as long as the tooltip rectangle.
    window->GetContentView()->AddToolTipRect(NSMakeRect(0, 0, 200, 100), text, nullptr);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    XEvent motion = Motion(50, 50);
    Send(xw, motion, PointerMotionMask);
    m_Driver.PumpFor(900);
    EXPECT_EQ(1u, CNSWindow::GetOrderedWindows().size());
    m_Driver.PumpFor(200);
    ASSERT_EQ(2u, CNSWindow::GetOrderedWindows().size());
    CNSWindow* tip = CNSWindow::GetOrderedWindows().front();
    EXPECT_GE(tip->GetLevel(), 101);
    Settle();
    const Window tipX = m_Presenter.GetXWindow(tip);
    ASSERT_NE(0u, tipX);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, tipX, &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    // Any input hides it.
    XEvent press = Button(ButtonPress, xw, 1, 20, 30);
    Send(xw, press, ButtonPressMask);
    EXPECT_EQ(1u, CNSWindow::GetOrderedWindows().size());
    window->Close();
    Release(text);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A tooltip goes, and one still waiting to show never shows, when the pointer leaves the
// window, on a click or a key, and when another window (a dialog, a menu) comes up. The
// pointer leaving is a mouse-exited event for the window's tracking areas.
TEST_F(X11PresenterTest, ATooltipGoesOnLeaveClickKeyAndANewWindow)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    m_Driver.SetFakeClock(&clock);
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    CNSString* text = CNSString::NewWithUTF8String("Gain");
    window->GetContentView()->AddToolTipRect(NSMakeRect(0, 0, 200, 100), text, nullptr);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    auto tipShown = []
    {
        for (CNSWindow* w : CNSWindow::GetOrderedWindows())
            if (w->GetLevel() >= 101)
                return true;
        return false;
    };
    auto rest = [&]
    {
        XEvent motion = Motion(50, 50);
        Send(xw, motion, PointerMotionMask);
    };
    CNSWindow* dialog = nullptr;
    const struct
    {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"leave",
         [&]
         {
             XEvent leave = {};
             leave.type = LeaveNotify;
             leave.xcrossing.root = DefaultRootWindow(m_Peer);
             leave.xcrossing.x = 199;
             leave.xcrossing.y = 50;
             leave.xcrossing.mode = NotifyNormal;
             leave.xcrossing.detail = NotifyAncestor;
             leave.xcrossing.same_screen = True;
             Send(xw, leave, LeaveWindowMask);
         }},
        {"click",
         [&]
         {
             XEvent press = Button(ButtonPress, xw, 1, 50, 50);
             Send(xw, press, ButtonPressMask);
             XEvent release = Button(ButtonRelease, xw, 1, 50, 50);
             Send(xw, release, ButtonReleaseMask);
         }},
        {"key",
         [&]
         {
             XEvent key = {};
             key.type = KeyPress;
             key.xkey.root = DefaultRootWindow(m_Peer);
             key.xkey.keycode = XKeysymToKeycode(m_Peer, XK_a);
             key.xkey.same_screen = True;
             Send(xw, key, KeyPressMask);
         }},
        {"dialog",
         [&]
         {
             dialog = MakeRedWindow(120, 60);
             dialog->OrderFront(nullptr);
             Settle();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Shown, then gone.
        rest();
        m_Driver.PumpFor(1100);
        ASSERT_TRUE(tipShown());
        c.act();
        EXPECT_FALSE(tipShown());
        if (dialog)
        {
            dialog->Close();
            dialog = nullptr;
            Settle();
        }
        // Waiting, then never shown.
        rest();
        m_Driver.PumpFor(500);
        c.act();
        m_Driver.PumpFor(1500);
        EXPECT_FALSE(tipShown());
        if (dialog)
        {
            dialog->Close();
            dialog = nullptr;
            Settle();
        }
    }
    window->Close();
    Release(text);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Quick presses of one button count on as a double click, but not across a window that came
// up in between: the right click after a menu closed is a click of its own.
TEST_F(X11PresenterTest, AWindowComingUpStartsTheClickCountAnew)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    auto rightClick = [&](Time time)
    {
        XEvent press = Button(ButtonPress, xw, 3, 50, 50);
        press.xbutton.time = time;
        Send(xw, press, ButtonPressMask);
        XEvent release = Button(ButtonRelease, xw, 3, 50, 50);
        release.xbutton.time = time + 20;
        Send(xw, release, ButtonReleaseMask);
    };
    auto lastCount = []
    {
        long count = -1;
        for (const SSeen& seen : Seen())
            if (seen.Selector == "rightMouseDown:")
                count = seen.ClickCount;
        return count;
    };
    rightClick(1000);
    EXPECT_EQ(1, lastCount());
    rightClick(1200);
    EXPECT_EQ(2, lastCount()) << "a double click";
    CNSWindow* menu = MakeRedWindow(80, 40);
    menu->OrderFront(nullptr);
    Settle();
    menu->Close();
    Settle();
    rightClick(1400);
    EXPECT_EQ(1, lastCount()) << "a click of its own";
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The pointer leaving the window tells the window's tracking areas (the Kit has no pointer of
// its own to see it go).
TEST_F(X11PresenterTest, ThePointerLeavingAWindowExitsItsTrackingAreas)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    CNSView* view = window->GetContentView();
    Class ownerClass = LookUpClass("G2X11TrackingOwner");
    if (!ownerClass)
    {
        ownerClass = AllocateClassPair(CNSObject::GetNSObjectClass(), "G2X11TrackingOwner");
        AddMethod(ownerClass, RegisterSelector("mouseEntered:"), &RecordEvent);
        AddMethod(ownerClass, RegisterSelector("mouseExited:"), &RecordEvent);
        RegisterClassPair(ownerClass);
    }
    CNSObject* owner = CNSObject::Alloc(ownerClass);
    CNSTrackingArea* area = CNSTrackingArea::New(NSMakeRect(0, 0, 200, 100),
                                                 kNSTrackingMouseEnteredAndExited, owner, nullptr);
    view->AddTrackingArea(area);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    XEvent motion = Motion(50, 50);
    Send(xw, motion, PointerMotionMask);
    EXPECT_EQ(1u, CountSeen("mouseEntered:"));
    XEvent leave = {};
    leave.type = LeaveNotify;
    leave.xcrossing.root = DefaultRootWindow(m_Peer);
    leave.xcrossing.x = 199;
    leave.xcrossing.y = 50;
    leave.xcrossing.mode = NotifyNormal;
    leave.xcrossing.detail = NotifyAncestor;
    leave.xcrossing.same_screen = True;
    Send(xw, leave, LeaveWindowMask);
    EXPECT_EQ(1u, CountSeen("mouseExited:"));
    // A leave of the window manager's grab (around a click) moves no pointer.
    Send(xw, motion, PointerMotionMask);
    EXPECT_EQ(2u, CountSeen("mouseEntered:"));
    leave.xcrossing.mode = NotifyGrab;
    Send(xw, leave, LeaveWindowMask);
    EXPECT_EQ(1u, CountSeen("mouseExited:"));
    view->RemoveTrackingArea(area);
    Release(area);
    Release(owner);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A key held is one gesture whichever way the server repeats it, and the keyboard going to
// another client ends every gesture: the key held and the button held get their releases then,
// and their own releases, coming later, are dropped.
TEST_F(X11PresenterTest, AHeldKeyIsOneGestureAndLosingTheFocusEndsEveryGesture)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = MakeRedWindow(200, 100);
    window->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    const KeyCode minus = XKeysymToKeycode(m_Peer, XK_minus);
    XKeyEvent key = {};
    key.root = DefaultRootWindow(m_Peer);
    key.keycode = minus;
    key.same_screen = True;
    auto queue = [&](int type, Time time)
    {
        XEvent event = {};
        event.xkey = key;
        event.type = type;
        event.xkey.time = time;
        event.xany.window = xw;
        event.xany.display = m_Peer;
        XSendEvent(m_Peer, xw, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    };

    // A server without detectable repeat: a release and a press at the same time for each
    // repeat. The key let go and pressed again a moment later is a key of its own.
    queue(KeyPress, 100);
    queue(KeyRelease, 140);
    queue(KeyPress, 140);
    queue(KeyRelease, 180);
    queue(KeyPress, 180);
    queue(KeyRelease, 200);
    Settle();
    EXPECT_EQ(3u, CountSeen("keyDown:"));
    EXPECT_EQ(1u, CountSeen("keyUp:"));
    queue(KeyPress, 300);
    queue(KeyRelease, 330);
    Settle();
    EXPECT_EQ(4u, CountSeen("keyDown:"));
    EXPECT_EQ(2u, CountSeen("keyUp:"));

    // The server's own repeat of a key held through XTest, asked fast: presses alone.
    XkbSetAutoRepeatRate(m_Peer, XkbUseCoreKbd, 50, 20);
    XSetInputFocus(m_Peer, xw, RevertToParent, CurrentTime);
    Settle();
    Seen().clear();
    XTestFakeKeyEvent(m_Peer, minus, True, CurrentTime);
    for (int i = 0; i < 400 && CountSeen("keyDown:") < 4; ++i)
    {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XTestFakeKeyEvent(m_Peer, minus, False, CurrentTime);
    Settle();
    EXPECT_LE(4u, CountSeen("keyDown:")) << "the server repeats a key held";
    EXPECT_EQ(1u, CountSeen("keyUp:"));

    // The focus goes to another client's window while "-" and then the left button are held.
    const Window other =
        XCreateSimpleWindow(m_Peer, DefaultRootWindow(m_Peer), 400, 300, 50, 50, 0, 0, 0);
    XMapWindow(m_Peer, other);
    XSync(m_Peer, False);
    struct SCase
    {
        const char* name;
        bool button;
        const char* ended; // the release the loss delivers
    };
    const SCase cases[] = {{"a key held", false, "keyUp:"}, {"a button held", true, "mouseUp:"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XSetInputFocus(m_Peer, xw, RevertToParent, CurrentTime);
        Settle();
        Seen().clear();
        XEvent press = Button(ButtonPress, xw, 1, 20, 30);
        XEvent drag = Motion(20, 50);
        drag.xmotion.state = Button1Mask;
        XEvent release = Button(ButtonRelease, xw, 1, 20, 50);
        if (c.button)
        {
            Send(xw, press, ButtonPressMask);
            Send(xw, drag, PointerMotionMask);
        }
        else
        {
            queue(KeyPress, 1000);
            Settle();
        }
        XSetInputFocus(m_Peer, other, RevertToParent, CurrentTime);
        Settle();
        EXPECT_EQ(1u, CountSeen(c.ended)) << "the focus lost ends the gesture";
        // The real release still comes, late: it is dropped, and so is a drag before it.
        if (c.button)
        {
            drag.xmotion.y = 70;
            Send(xw, drag, PointerMotionMask);
            Send(xw, release, ButtonReleaseMask);
            EXPECT_EQ(1u, CountSeen("mouseDragged:"));
        }
        else
        {
            queue(KeyRelease, 1100);
            Settle();
        }
        EXPECT_EQ(1u, CountSeen(c.ended));
        // Pressed again, it is a new gesture with its own release.
        if (c.button)
        {
            Send(xw, press, ButtonPressMask);
            Send(xw, release, ButtonReleaseMask);
        }
        else
        {
            queue(KeyPress, 1200);
            queue(KeyRelease, 1300);
            Settle();
        }
        EXPECT_EQ(2u, CountSeen(c.ended));
    }
    XDestroyWindow(m_Peer, other);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// --- under a real window manager
// ------------------------------------------------------------------

// The top-level window (the window manager's frame) that holds a window.
Window FrameOf(Display* display, Window window)
{
    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

struct SRootRect
{
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

SRootRect RootRectOf(Display* display, Window window)
{
    SRootRect r;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &r.Left, &r.Top,
                          &child);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes))
    {
        r.Width = attributes.width;
        r.Height = attributes.height;
    }
    return r;
}

// Where the Kit has a window's content, on the root (y downwards).
SRootRect KitRectOf(CNSWindow* window)
{
    const NSRect content = window->GetContentRectForFrameRect(window->GetFrame());
    const double rootHeight = CNSScreen::MainScreen()->GetFrame().size.height;
    SRootRect r;
    r.Left = static_cast<int>(content.origin.x);
    r.Top = static_cast<int>(rootHeight - (content.origin.y + content.size.height));
    r.Width = static_cast<int>(content.size.width);
    r.Height = static_cast<int>(content.size.height);
    return r;
}

class X11PresenterWindowManagerTest : public X11PresenterTest
{
protected:
    // Lets the window manager and the presenter go on until the condition holds. The window
    // manager is another process: on a machine busy with other tests it may take seconds to
    // answer, so the wait is long (20 s unless given), and it ends as soon as the condition holds.
    bool SettleUntil(const std::function<bool()>& condition, double seconds = 20)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            Settle();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool KitFollows(CNSWindow* window)
    {
        const Window xw = m_Presenter.GetXWindow(window);
        const SRootRect x = RootRectOf(m_Peer, xw);
        const SRootRect kit = KitRectOf(window);
        return xw && x.Left == kit.Left && x.Top == kit.Top && x.Width == kit.Width &&
               x.Height == kit.Height;
    }
    // Returns once the window manager has handled every event sent before this call: it answers
    // a request for the frame's extents of a window it does not manage, and it handles its
    // events in order. On a busy machine the window manager may lag far behind the pointer; a
    // person's drag waits for the window to follow, and so does this one.
    bool WindowManagerCaughtUp()
    {
        const Window root = DefaultRootWindow(m_Peer);
        const Window probe = XCreateSimpleWindow(m_Peer, root, 0, 0, 1, 1, 0, 0, 0);
        const Atom extents = XInternAtom(m_Peer, "_NET_FRAME_EXTENTS", False);
        XEvent event = {};
        event.type = ClientMessage;
        event.xclient.window = probe;
        event.xclient.message_type = XInternAtom(m_Peer, "_NET_REQUEST_FRAME_EXTENTS", False);
        event.xclient.format = 32;
        XSendEvent(m_Peer, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(m_Peer, False);
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answered && std::chrono::steady_clock::now() < deadline)
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            answered = XGetWindowProperty(m_Peer, probe, extents, 0, 4, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data) == Success &&
                       type != None;
            if (data)
                XFree(data);
            if (!answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        XDestroyWindow(m_Peer, probe);
        XSync(m_Peer, False);
        return answered;
    }
    // Whether the window manager has framed the window and is done with it: a frame it has made
    // but not yet placed and shown is no place to click or to read a position from.
    bool Framed(Window xw)
    {
        if (!WindowManagerCaughtUp())
            return false;
        const Window frame = FrameOf(m_Peer, xw);
        XWindowAttributes attributes;
        return frame != xw && XGetWindowAttributes(m_Peer, frame, &attributes) &&
               attributes.map_state == IsViewable;
    }
    // Drags the frame's title bar with the pointer, as a person moves a window; again while the
    // window does not move (a press the window manager took before it was ready for it), three
    // times in all.
    void DragTitleBar(Window xw, int dx, int dy)
    {
        const SRootRect start = RootRectOf(m_Peer, FrameOf(m_Peer, xw));
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            DragTitleBarOnce(xw, dx, dy);
            WindowManagerCaughtUp();
            const SRootRect now = RootRectOf(m_Peer, FrameOf(m_Peer, xw));
            if (now.Left != start.Left || now.Top != start.Top)
                return;
        }
        ADD_FAILURE() << "the window did not move, its title bar dragged 3 times by " << dx << ","
                      << dy;
    }
    void DragTitleBarOnce(Window xw, int dx, int dy)
    {
        const SRootRect frame = RootRectOf(m_Peer, FrameOf(m_Peer, xw));
        const SRootRect content = RootRectOf(m_Peer, xw);
        int x = frame.Left + frame.Width / 2;
        int y = (frame.Top + content.Top) / 2;
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), x, y, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
        EXPECT_TRUE(WindowManagerCaughtUp()) << "the window manager did not answer";
        for (int step = 1; step <= 10; ++step)
        {
            XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), x + dx * step / 10,
                                 y + dy * step / 10, CurrentTime);
            WindowManagerCaughtUp();
        }
        XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
        XSync(m_Peer, False);
    }
    // A right click at that point of the root window, until the Kit hears it: a click the
    // window manager or the window did not take (the window not yet ready for input) is sent
    // again, three times in all; false when none was heard.
    bool RightClickHeard(int x, int y)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), x, y, CurrentTime);
            XTestFakeButtonEvent(m_Peer, 3, True, CurrentTime);
            XTestFakeButtonEvent(m_Peer, 3, False, CurrentTime);
            if (SettleUntil([&] { return CountSeen("rightMouseDown:") > 0; }, 5))
                return true;
        }
        return false;
    }
    // Asks the window manager to move the window (as a pager or a tiling key does).
    void ManagerMoves(Window xw, int left, int top)
    {
        XEvent event = {};
        event.type = ClientMessage;
        event.xclient.window = xw;
        event.xclient.message_type = XInternAtom(m_Peer, "_NET_MOVERESIZE_WINDOW", False);
        event.xclient.format = 32;
        // Static gravity, x and y given, asked by a pager.
        event.xclient.data.l[0] = StaticGravity | (1 << 8) | (1 << 9) | (2 << 12);
        event.xclient.data.l[1] = left;
        event.xclient.data.l[2] = top;
        XSendEvent(m_Peer, DefaultRootWindow(m_Peer), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(m_Peer, False);
    }

    ::Testing::COpenbox m_WindowManager;
};

#define START_WINDOW_MANAGER_OR_SKIP()                                                             \
    do                                                                                             \
    {                                                                                              \
        START_XVFB_OR_SKIP();                                                                      \
        std::string openbox;                                                                       \
        if (!::Testing::FindProgram("openbox", &openbox))                                          \
            GTEST_SKIP() << "openbox not found (Debian package openbox)";                          \
        ASSERT_TRUE(m_WindowManager.Start(openbox, m_Name, m_Peer)) << "openbox did not start";    \
    } while (false)

// Under a window manager that frames its windows, the Kit has each window where its content is
// on the screen, before and after the user or the window manager moves it: a menu opened at a
// click opens at the pointer, and an alert opens centred on the window it belongs to.
TEST_F(X11PresenterWindowManagerTest, PopupsOpenAtThePointerWhereverTheWindowWasMoved)
{
    START_WINDOW_MANAGER_OR_SKIP();
    const char* movers[] = {"the user drags the title bar", "the window manager moves it"};
    for (const char* mover : movers)
    {
        SCOPED_TRACE(mover);
        CNSWindow* window = MakeRedWindow(240, 120);
        window->MakeKeyAndOrderFront(nullptr);
        Settle();
        const Window xw = m_Presenter.GetXWindow(window);
        ASSERT_NE(0u, xw);
        // Framed (reparented, with a title bar above the content), and the Kit knows where.
        ASSERT_TRUE(SettleUntil([&] { return Framed(xw) && KitFollows(window); }))
            << "Kit at " << KitRectOf(window).Left << "," << KitRectOf(window).Top << ", X at "
            << RootRectOf(m_Peer, xw).Left << "," << RootRectOf(m_Peer, xw).Top;
        const SRootRect before = RootRectOf(m_Peer, xw);
        if (std::string(mover).find("drags") != std::string::npos)
            DragTitleBar(xw, 150, 100);
        else
            ManagerMoves(xw, before.Left + 150, before.Top + 100);
        ASSERT_TRUE(SettleUntil(
            [&]
            {
                const SRootRect now = RootRectOf(m_Peer, xw);
                return WindowManagerCaughtUp() &&
                       (now.Left != before.Left || now.Top != before.Top) && KitFollows(window);
            }))
            << "Kit at " << KitRectOf(window).Left << "," << KitRectOf(window).Top << ", X at "
            << RootRectOf(m_Peer, xw).Left << "," << RootRectOf(m_Peer, xw).Top;
        const SRootRect moved = RootRectOf(m_Peer, xw);
        EXPECT_GT(moved.Left - before.Left, 100);
        EXPECT_GT(moved.Top - before.Top, 50);

        // A right click in the window, and a menu opened where the click's event says.
        Seen().clear();
        ASSERT_TRUE(RightClickHeard(moved.Left + 60, moved.Top + 50))
            << "the right click: not heard within 5 s of each of 3 clicks";
        const NSPoint at = window->ConvertBaseToScreen(Seen().back().Location);
        CNSMenu* menu = CNSMenu::New();
        menu->AddItemWithTitleText("Reset", nullptr);
        SRootRect shown;
        m_Driver.ScriptModal(
            [&]
            {
                m_Presenter.Sync();
                for (CNSWindow* w : CNSWindow::GetOrderedWindows())
                    if (w != window && m_Presenter.GetXWindow(w))
                        shown = RootRectOf(m_Peer, m_Presenter.GetXWindow(w));
                NSApp()->AbortModal();
            });
        EXPECT_EQ(nullptr, menu->Track(NSMakeRect(at.x, at.y, 0, 0), -1, "popUpContextMenu"));
        Release(menu);
        Window root = 0, child = 0;
        int pointerX = 0, pointerY = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(m_Peer, DefaultRootWindow(m_Peer), &root, &child, &pointerX, &pointerY, &wx,
                      &wy, &mask);
        EXPECT_EQ(moved.Left + 60, pointerX);
        EXPECT_NEAR(pointerX, shown.Left, 1) << "the menu opens at the pointer";
        EXPECT_NEAR(pointerY, shown.Top, 1) << "the menu opens at the pointer";

        // An alert comes up centred on the window it belongs to, as the window is now.
        SRootRect alert;
        m_Driver.ScriptModal(
            [&]
            {
                CNSWindow* panel = CNSWindow::GetKeyWindow();
                const Window ax = panel ? m_Presenter.GetXWindow(panel) : 0;
                SettleUntil([&] { return ax && Framed(ax) && KitFollows(panel); });
                alert = RootRectOf(m_Peer, ax);
                NSApp()->AbortModal();
            });
        CNSAlert* box = CNSAlert::New();
        CNSString* text = CNSString::NewWithUTF8String("Moved");
        box->SetMessageText(text);
        Release(text);
        box->RunModal();
        Release(box);
        EXPECT_NEAR(moved.Left + moved.Width / 2, alert.Left + alert.Width / 2, 2);
        EXPECT_NEAR(moved.Top + moved.Height / 2, alert.Top + alert.Height / 2, 24);
        window->Close();
        Settle();
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Whether a rectangle on the root lies whole on the screen.
bool OnScreen(Display* display, const SRootRect& r)
{
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    return r.Width > 0 && r.Height > 0 && r.Left >= 0 && r.Top >= 0 && r.Left + r.Width <= width &&
           r.Top + r.Height <= height;
}

std::string Describe(const SRootRect& r)
{
    return std::to_string(r.Width) + "x" + std::to_string(r.Height) + " at " +
           std::to_string(r.Left) + "," + std::to_string(r.Top);
}

// Sets the monitors that share the root (RandR 1.5, as a desktop with several monitors has
// them), replacing those set before; the primary one takes the server's one output (the
// server tells a monitor primary by its output), so that the monitor the server makes of that
// output is not listed beside them.
void SetMonitors(Display* display, const std::vector<SRootRect>& monitors, size_t primary)
{
    const Window root = DefaultRootWindow(display);
    // Those of the test go first (an output moves only from a monitor that is gone).
    int count = 0;
    XRRMonitorInfo* old = XRRGetMonitors(display, root, False, &count);
    for (int i = 0; old && i < count; ++i)
    {
        char* name = XGetAtomName(display, old[i].name);
        if (name && std::strncmp(name, "TEST-", 5) == 0)
            XRRDeleteMonitor(display, root, old[i].name);
        if (name)
            XFree(name);
    }
    if (old)
        XRRFreeMonitors(old);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    const bool output = resources && resources->noutput > 0;
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        XRRMonitorInfo* m = XRRAllocateMonitor(display, i == primary && output ? 1 : 0);
        const std::string name = "TEST-" + std::to_string(i);
        m->name = XInternAtom(display, name.c_str(), False);
        m->primary = i == primary;
        m->x = monitors[i].Left;
        m->y = monitors[i].Top;
        m->width = monitors[i].Width;
        m->height = monitors[i].Height;
        m->mwidth = monitors[i].Width / 4;
        m->mheight = monitors[i].Height / 4;
        if (i == primary && output)
            m->outputs[0] = resources->outputs[0];
        XRRSetMonitor(display, root, m);
        XRRFreeMonitors(m);
    }
    if (resources)
        XRRFreeScreenResources(resources);
    XSync(display, False);
}

bool Within(const SRootRect& inner, const SRootRect& outer)
{
    return inner.Width > 0 && inner.Height > 0 && inner.Left >= outer.Left &&
           inner.Top >= outer.Top && inner.Left + inner.Width <= outer.Left + outer.Width &&
           inner.Top + inner.Height <= outer.Top + outer.Height;
}

// Two monitors of different sizes side by side on a 1280 x 600 root leave a strip below the
// smaller one that neither shows. The Kit's screens are the monitors (the primary one first,
// at the origin) and follow as they change; a menu opened at the bottom-right corner of
// either lies whole on that monitor, and a window asked for larger than a monitor is held to
// it, less the window manager's frame where one frames it.
void CheckPlacementOnMonitors(Display* peer, CX11Presenter& presenter, CKitDriver& driver,
                              bool windowManager,
                              const std::function<bool(const std::function<bool()>&)>& settleUntil)
{
    struct SLayout
    {
        const char* what;
        std::vector<SRootRect> monitors;
        size_t primary;
    };
    const SLayout layouts[] = {
        {"a smaller primary monitor on the left", {{0, 0, 640, 480}, {640, 0, 640, 600}}, 0},
        {"the larger one primary", {{0, 0, 640, 480}, {640, 0, 640, 600}}, 1},
        {"a smaller one on the right, lower down", {{0, 0, 800, 600}, {800, 200, 480, 400}}, 0},
        {"one monitor over the whole root", {{0, 0, 1280, 600}}, 0},
    };
    for (const SLayout& layout : layouts)
    {
        SCOPED_TRACE(layout.what);
        SetMonitors(peer, layout.monitors, layout.primary);
        const SRootRect main = layout.monitors[layout.primary];
        // The Kit's coordinates: from the main monitor's bottom-left corner, y upwards.
        auto kitRect = [&](const SRootRect& r)
        {
            return NSMakeRect(r.Left - main.Left, main.Top + main.Height - (r.Top + r.Height),
                              r.Width, r.Height);
        };
        ASSERT_TRUE(settleUntil(
            [&]
            {
                CNSArray* screens = CNSScreen::Screens();
                return screens->GetCount() == layout.monitors.size() &&
                       NSEqualRects(kitRect(main), CNSScreen::MainScreen()->GetFrame());
            }))
            << CNSScreen::Screens()->GetCount() << " screens";
        for (const SRootRect& monitor : layout.monitors)
        {
            SCOPED_TRACE(Describe(monitor));
            const NSRect frame = kitRect(monitor);
            EXPECT_TRUE(NSEqualRects(frame, CNSScreen::FrameOfScreenHolding(frame)));

            // A menu opened at the monitor's bottom-right corner.
            CNSMenu* menu = CNSMenu::New();
            for (const char* title : {"Undo", "Redo", "Load Preset...", "Save Preset...",
                                      "Global Settings...", "About"})
                menu->AddItemWithTitleText(title, nullptr);
            SRootRect shown;
            driver.ScriptModal(
                [&]
                {
                    presenter.Sync();
                    shown = RootRectOf(
                        peer, presenter.GetXWindow(CNSWindow::GetOrderedWindows().front()));
                    NSApp()->AbortModal();
                });
            EXPECT_EQ(nullptr, menu->Track(NSMakeRect(frame.origin.x + frame.size.width - 10,
                                                      frame.origin.y + 2, 1, 1),
                                           -1, "popUpContextMenu"));
            Release(menu);
            EXPECT_TRUE(Within(shown, monitor)) << "the menu is " << Describe(shown);

            // A window at the monitor's top-left corner, asked for larger than it.
            CNSWindow* window = CNSWindow::New(
                CNSWindow::GetNSWindowClass(),
                NSMakeRect(frame.origin.x, frame.origin.y + frame.size.height - 300, 300, 300), 0);
            window->OrderFront(nullptr);
            window->SetFrame(
                NSMakeRect(frame.origin.x, frame.origin.y + frame.size.height - 2000, 3000, 2000),
                true);
            const CNSScreen::SDecoration d = CNSScreen::GetWindowDecoration();
            const NSSize size = window->GetContentSize();
            EXPECT_EQ(monitor.Width - d.Left - d.Right, size.width);
            EXPECT_EQ(monitor.Height - d.Top - d.Bottom, size.height);
            window->Close();
            presenter.Sync();
        }
    }
    if (windowManager)
        EXPECT_LT(0, CNSScreen::GetWindowDecoration().Top) << "the window manager's title bar";
    else
        EXPECT_EQ(0, CNSScreen::GetWindowDecoration().Top) << "no window manager, no frame";
}

TEST_F(X11PresenterWindowManagerTest, OnABareServerPopupsAndWindowsKeepToTheMonitorOfTheirAnchor)
{
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(StartXvfb("1280x600x24")) << "Xvfb did not start";
    ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
    CheckPlacementOnMonitors(m_Peer, m_Presenter, m_Driver, false,
                             [this](const std::function<bool()>& c) { return SettleUntil(c); });
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(X11PresenterWindowManagerTest,
       UnderAWindowManagerPopupsAndWindowsKeepToTheMonitorOfTheirAnchor)
{
    SKIP_WITHOUT_XVFB();
    std::string openbox;
    if (!::Testing::FindProgram("openbox", &openbox))
        GTEST_SKIP() << "openbox not found (Debian package openbox)";
    ASSERT_TRUE(StartXvfb("1280x600x24")) << "Xvfb did not start";
    ASSERT_TRUE(m_WindowManager.Start(openbox, m_Name, m_Peer)) << "openbox did not start";
    // Started after the window manager, so that it can ask for the frame it puts around windows.
    ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
    CheckPlacementOnMonitors(m_Peer, m_Presenter, m_Driver, true,
                             [this](const std::function<bool()>& c) { return SettleUntil(c); });
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A dock window (a desktop's panel) at a place on the root with its strut: 12 values are a
// partial strut (_NET_WM_STRUT_PARTIAL), 4 a plain one (_NET_WM_STRUT) only.
Window MakeDock(Display* display, const SRootRect& place, std::vector<long> strut)
{
    const Window dock = XCreateSimpleWindow(display, DefaultRootWindow(display), place.Left,
                                            place.Top, static_cast<unsigned>(place.Width),
                                            static_cast<unsigned>(place.Height), 0, 0, 0x303030);
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, dock, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    XChangeProperty(
        display, dock,
        XInternAtom(display, strut.size() == 12 ? "_NET_WM_STRUT_PARTIAL" : "_NET_WM_STRUT", False),
        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(strut.data()),
        static_cast<int>(strut.size()));
    // A panel places itself: the window manager leaves it where it asked to be.
    XSizeHints hints = {};
    hints.flags = USPosition | PPosition;
    hints.x = place.Left;
    hints.y = place.Top;
    XSetWMNormalHints(display, dock, &hints);
    XMapWindow(display, dock);
    XSync(display, False);
    return dock;
}

// The Kit's rectangle of a root rectangle, with the main monitor where it is.
NSRect KitRectOn(const SRootRect& main, const SRootRect& r)
{
    return NSMakeRect(r.Left - main.Left, main.Top + main.Height - (r.Top + r.Height), r.Width,
                      r.Height);
}

std::string DescribeKit(const NSRect& r)
{
    return std::to_string(static_cast<int>(r.size.width)) + "x" +
           std::to_string(static_cast<int>(r.size.height)) + " at " +
           std::to_string(static_cast<int>(r.origin.x)) + "," +
           std::to_string(static_cast<int>(r.origin.y));
}

// Two monitors of different sizes, 1280 x 1024 and a 1024 x 768 one to its right, under a
// window manager, with a panel on one of them: each monitor's work area is the monitor less
// the struts of the panels on it, whichever is primary and whichever kind of strut the panel
// has, followed as the strut changes and as the panel goes. A menu opened 114 pixels above
// the bottom of either monitor opens at that point, within that monitor's work area (the
// desktop's one work area would hold it above the smaller monitor's panel on both).
TEST_F(X11PresenterWindowManagerTest, EachMonitorHasItsOwnWorkAreaLessThePanelsOnIt)
{
    SKIP_WITHOUT_XVFB();
    std::string openbox;
    if (!::Testing::FindProgram("openbox", &openbox))
        GTEST_SKIP() << "openbox not found (Debian package openbox)";
    ASSERT_TRUE(StartXvfb("2304x1024x24")) << "Xvfb did not start";
    ASSERT_TRUE(m_WindowManager.Start(openbox, m_Name, m_Peer)) << "openbox did not start";
    ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
    const std::vector<SRootRect> monitors = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
    const SRootRect large = monitors[0], small = monitors[1];
    struct SCase
    {
        const char* what;
        size_t primary;
        SRootRect dock;
        std::vector<long> strut;
        SRootRect work[2];
        // The strut changed afterwards (empty: not), and the work areas then.
        std::vector<long> changed;
        SRootRect workChanged[2];
    };
    const SCase cases[] = {
        {"a panel at the bottom of the smaller monitor",
         0,
         {1280, 728, 1024, 40},
         {0, 0, 0, 296, 0, 0, 0, 0, 0, 0, 1280, 2303},
         {large, {1280, 0, 1024, 728}},
         {0, 0, 0, 336, 0, 0, 0, 0, 0, 0, 1280, 2303},
         {large, {1280, 0, 1024, 688}}},
        {"the same with the smaller monitor primary",
         1,
         {1280, 728, 1024, 40},
         {0, 0, 0, 296, 0, 0, 0, 0, 0, 0, 1280, 2303},
         {large, {1280, 0, 1024, 728}},
         {},
         {}},
        {"a panel at the bottom of the larger monitor",
         1,
         {0, 984, 1280, 40},
         {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1279},
         {{0, 0, 1280, 984}, small},
         {},
         {}},
        {"a panel along the top of the smaller monitor",
         0,
         {1280, 0, 1024, 30},
         {0, 0, 30, 0, 0, 0, 0, 0, 1280, 2303, 0, 0},
         {large, {1280, 30, 1024, 738}},
         {},
         {}},
        {"a panel on the left edge of the larger monitor",
         0,
         {0, 0, 50, 1024},
         {50, 0, 0, 0, 0, 1023, 0, 0, 0, 0, 0, 0},
         {{50, 0, 1230, 1024}, small},
         {},
         {}},
        {"a panel on the right edge of the smaller monitor",
         0,
         {2254, 0, 50, 768},
         {0, 50, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0},
         {large, {1280, 0, 974, 768}},
         {},
         {}},
        {"a panel with a plain strut only, at the bottom of the smaller monitor",
         0,
         {1280, 728, 1024, 40},
         {0, 0, 0, 296},
         {large, {1280, 0, 1024, 728}},
         {},
         {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetMonitors(m_Peer, monitors, c.primary);
        const SRootRect main = monitors[c.primary];
        auto holds = [&](const SRootRect(&work)[2])
        {
            for (size_t i = 0; i < 2; ++i)
                if (!NSEqualRects(KitRectOn(main, work[i]), CNSScreen::VisibleFrameOfScreenHolding(
                                                                KitRectOn(main, monitors[i]))))
                    return false;
            return CNSScreen::Screens()->GetCount() == 2 &&
                   NSEqualRects(KitRectOn(main, main), CNSScreen::MainScreen()->GetFrame());
        };
        auto describe = [&]
        {
            std::string text;
            for (const SRootRect& m : monitors)
                text +=
                    DescribeKit(CNSScreen::VisibleFrameOfScreenHolding(KitRectOn(main, m))) + "; ";
            return text;
        };
        const Window dock = MakeDock(m_Peer, c.dock, c.strut);
        EXPECT_TRUE(SettleUntil([&] { return holds(c.work); })) << describe();
        for (size_t i = 0; i < 2; ++i)
        {
            const SRootRect& monitor = monitors[i];
            SCOPED_TRACE(Describe(monitor));
            // The pointer 114 pixels above the monitor's bottom edge, 100 in from its left.
            const int pointerX = static_cast<int>(monitor.Left + 100);
            const int pointerY = static_cast<int>(monitor.Top + monitor.Height - 114);
            CNSMenu* menu = CNSMenu::New();
            for (const char* title : {"Undo", "Redo", "Load Preset...", "Save Preset...",
                                      "Global Settings...", "About"})
                menu->AddItemWithTitleText(title, nullptr);
            SRootRect shown;
            m_Driver.ScriptModal(
                [&]
                {
                    m_Presenter.Sync();
                    shown = RootRectOf(
                        m_Peer, m_Presenter.GetXWindow(CNSWindow::GetOrderedWindows().front()));
                    NSApp()->AbortModal();
                });
            const NSRect at = KitRectOn(main, SRootRect{pointerX, pointerY, 0, 0});
            EXPECT_EQ(nullptr, menu->Track(at, -1, "popUpContextMenu"));
            Release(menu);
            EXPECT_TRUE(Within(shown, c.work[i])) << "the menu is " << Describe(shown);
            EXPECT_TRUE(shown.Top == pointerY || shown.Top + shown.Height == pointerY)
                << "the menu is " << Describe(shown);
        }
        if (!c.changed.empty())
        {
            SCOPED_TRACE("the strut changed");
            std::vector<long> changed = c.changed;
            XChangeProperty(m_Peer, dock, XInternAtom(m_Peer, "_NET_WM_STRUT_PARTIAL", False),
                            XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(changed.data()),
                            static_cast<int>(changed.size()));
            XSync(m_Peer, False);
            EXPECT_TRUE(SettleUntil([&] { return holds(c.workChanged); })) << describe();
        }
        XDestroyWindow(m_Peer, dock);
        XSync(m_Peer, False);
        const SRootRect whole[2] = {large, small};
        EXPECT_TRUE(SettleUntil([&] { return holds(whole); })) << "the panel gone: " << describe();
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Records what a host hears of its windows' moves.
struct SHostMove
{
    CNSWindow* Window;
    int Left, Top;
};

// Two 640 x 600 monitors side by side, a window at (100, 200) on the root, on a bare server and
// under a window manager: when the right monitor becomes primary, the Kit's origin moves to
// it and the window's frame moves with it (the host of a window in a host window hears where
// it is now), so the window stays where it is when it grows, and a menu and a tooltip opened
// from it open at the point of the window they were opened from.
TEST_F(X11PresenterWindowManagerTest, WindowsOpenWhenThePrimaryMonitorChangesStayWhereTheyAre)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    m_Driver.SetFakeClock(&clock);
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(StartXvfb("1280x600x24")) << "Xvfb did not start";
    std::string openbox;
    const bool haveOpenbox = ::Testing::FindProgram("openbox", &openbox);
    const std::vector<SRootRect> monitors = {{0, 0, 640, 600}, {640, 0, 640, 600}};
    for (const bool managed : {false, true})
    {
        SCOPED_TRACE(managed ? "under a window manager" : "on a bare server");
        if (managed)
        {
            if (!haveOpenbox)
                GTEST_SKIP() << "openbox not found (Debian package openbox)";
            m_Presenter.Stop();
            ASSERT_TRUE(m_WindowManager.Start(openbox, m_Name, m_Peer)) << "openbox did not start";
        }
        ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
        std::vector<SHostMove> told;
        m_Presenter.SetMoveHandler(
            [&told](CNSWindow* w, int left, int top) {
                told.push_back(SHostMove{w, left, top});
            });
        SetMonitors(m_Peer, monitors, 0);
        ASSERT_TRUE(SettleUntil(
            [&]
            {
                return CNSScreen::Screens()->GetCount() == 2 &&
                       NSEqualRects(NSMakeRect(640, 0, 640, 600),
                                    CNSScreen::FrameOfScreenHolding(NSMakeRect(700, 10, 1, 1)));
            }));
        static CHostWindow source;
        CNSWindow* host = CNSWindow::NewWithWindowRef(nullptr, &source);
        CNSWindow* window = MakeRedWindow(200, 100);
        host->AddChildWindow(window, kNSWindowAbove);
        CNSString* text = CNSString::NewWithUTF8String("Offset");
        window->GetContentView()->AddToolTipRect(NSMakeRect(0, 0, 200, 100), text, nullptr);
        window->SetFrame(KitRectOn(monitors[0], SRootRect{100, 200, 200, 100}), true);
        window->OrderFront(nullptr);
        Settle();
        const Window xw = m_Presenter.GetXWindow(window);
        ASSERT_NE(0u, xw);
        // Where the Kit has the window, on the root, with the main monitor given.
        auto kitRoot = [&](const SRootRect& main)
        {
            const NSRect content = window->GetContentRectForFrameRect(window->GetFrame());
            return SRootRect{
                static_cast<int>(content.origin.x) + main.Left,
                main.Top + main.Height - static_cast<int>(content.origin.y + content.size.height),
                static_cast<int>(content.size.width), static_cast<int>(content.size.height)};
        };
        auto at = [&](const SRootRect& main, const SRootRect& place)
        {
            const SRootRect x = RootRectOf(m_Peer, xw), kit = kitRoot(main);
            return x.Left == place.Left && x.Top == place.Top && x.Width == place.Width &&
                   x.Height == place.Height && kit.Left == x.Left && kit.Top == x.Top &&
                   kit.Width == x.Width && kit.Height == x.Height;
        };
        if (managed)
        {
            ASSERT_TRUE(SettleUntil([&] { return Framed(xw); }));
            ManagerMoves(xw, 100, 200);
        }
        ASSERT_TRUE(SettleUntil(
            [&] {
                return at(monitors[0], {100, 200, 200, 100});
            }))
            << "the window is " << Describe(RootRectOf(m_Peer, xw));

        // The right monitor becomes primary: the Kit counts from it.
        told.clear();
        SetMonitors(m_Peer, monitors, 1);
        ASSERT_TRUE(SettleUntil(
            [&]
            {
                return CNSScreen::Screens()->GetCount() == 2 &&
                       NSEqualRects(NSMakeRect(-640, 0, 640, 600),
                                    CNSScreen::FrameOfScreenHolding(NSMakeRect(-600, 10, 1, 1)));
            }));
        EXPECT_TRUE(at(monitors[1], {100, 200, 200, 100}))
            << "the Kit has it at " << Describe(kitRoot(monitors[1]));
        EXPECT_FALSE(told.empty()) << "the host heard nothing";
        if (!told.empty())
        {
            EXPECT_EQ(window, told.back().Window);
            EXPECT_EQ(100 - 640, told.back().Left);
            EXPECT_EQ(200, told.back().Top);
        }

        // It grows by 20 pixels, keeping its top-left corner.
        const NSRect frame = window->GetFrame();
        window->SetFrame(NSMakeRect(frame.origin.x, frame.origin.y - 20, frame.size.width + 20,
                                    frame.size.height + 20),
                         true);
        EXPECT_TRUE(SettleUntil(
            [&] {
                return at(monitors[1], {100, 200, 220, 120});
            }))
            << "the window is " << Describe(RootRectOf(m_Peer, xw));

        // A menu opened 10 pixels into the window opens there.
        const NSPoint anchor = window->ConvertBaseToScreen(NSMakePoint(10, 110));
        CNSMenu* menu = CNSMenu::New();
        menu->AddItemWithTitleText("Reset", nullptr);
        SRootRect shown;
        m_Driver.ScriptModal(
            [&]
            {
                m_Presenter.Sync();
                shown = RootRectOf(m_Peer,
                                   m_Presenter.GetXWindow(CNSWindow::GetOrderedWindows().front()));
                NSApp()->AbortModal();
            });
        EXPECT_EQ(nullptr,
                  menu->Track(NSMakeRect(anchor.x, anchor.y, 0, 0), -1, "popUpContextMenu"));
        Release(menu);
        EXPECT_NEAR(110, shown.Left, 1) << "the menu is " << Describe(shown);
        EXPECT_NEAR(210, shown.Top, 1) << "the menu is " << Describe(shown);

        // The tooltip shows below the pointer resting at (50, 50) of the window.
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), 149, 250, CurrentTime);
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), 150, 250, CurrentTime);
        Settle();
        m_Driver.PumpFor(1100);
        ASSERT_EQ(2u, CNSWindow::GetOrderedWindows().size()) << "a tooltip";
        Settle();
        const SRootRect tip =
            RootRectOf(m_Peer, m_Presenter.GetXWindow(CNSWindow::GetOrderedWindows().front()));
        EXPECT_NEAR(150, tip.Left, 1) << "the tooltip is " << Describe(tip);
        EXPECT_NEAR(270, tip.Top, 1) << "the tooltip is " << Describe(tip);

        // A click takes it away.
        XEvent press = Button(ButtonPress, xw, 1, 20, 30);
        Send(xw, press, ButtonPressMask);
        XEvent release = Button(ButtonRelease, xw, 1, 20, 30);
        Send(xw, release, ButtonReleaseMask);
        window->Close();
        Release(text);
        Release(host);
        Settle();
        m_Presenter.SetMoveHandler(nullptr);
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Two 640 x 600 monitors side by side, a window on the right one; that monitor is taken away.
// On a bare server nobody moves the window, and under a window manager it may be left mostly
// where no monitor shows it: either way it comes onto the remaining monitor, whole, and the
// Kit has it where it is shown.
TEST_F(X11PresenterWindowManagerTest, AWindowOnAMonitorTakenAwayComesOntoTheNearestOne)
{
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(StartXvfb("1280x600x24")) << "Xvfb did not start";
    std::string openbox;
    const bool haveOpenbox = ::Testing::FindProgram("openbox", &openbox);
    const std::vector<SRootRect> both = {{0, 0, 640, 600}, {640, 0, 640, 600}};
    for (const bool managed : {false, true})
    {
        SCOPED_TRACE(managed ? "under a window manager" : "on a bare server");
        if (managed)
        {
            if (!haveOpenbox)
                GTEST_SKIP() << "openbox not found (Debian package openbox)";
            m_Presenter.Stop();
            ASSERT_TRUE(m_WindowManager.Start(openbox, m_Name, m_Peer)) << "openbox did not start";
        }
        ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
        SetMonitors(m_Peer, both, 0);
        ASSERT_TRUE(SettleUntil([&] { return CNSScreen::Screens()->GetCount() == 2; }));
        CNSWindow* window =
            CNSWindow::New(CNSWindow::GetNSWindowClass(),
                           KitRectOn(both[0], SRootRect{800, 200, 400, 200}), kNSTitledWindowMask);
        CNSView* red = CNSView::New(RedViewClass(), NSMakeRect(0, 0, 400, 200));
        window->SetContentView(red);
        Release(red);
        window->MakeKeyAndOrderFront(nullptr);
        Settle();
        const Window xw = m_Presenter.GetXWindow(window);
        ASSERT_NE(0u, xw);
        if (managed)
        {
            ASSERT_TRUE(SettleUntil([&] { return Framed(xw); }));
            ManagerMoves(xw, 800, 200);
        }
        ASSERT_TRUE(SettleUntil(
            [&]
            {
                const SRootRect now = RootRectOf(m_Peer, xw);
                return now.Left == 800 && now.Top == 200 && KitFollows(window);
            }))
            << "the window is " << Describe(RootRectOf(m_Peer, xw));

        SetMonitors(m_Peer, {both[0]}, 0);
        EXPECT_TRUE(SettleUntil(
            [&]
            {
                return CNSScreen::Screens()->GetCount() == 1 &&
                       Within(RootRectOf(m_Peer, xw), both[0]) && KitFollows(window);
            }))
            << "the window is " << Describe(RootRectOf(m_Peer, xw)) << ", the Kit has it at "
            << Describe(KitRectOf(window));
        // What the window manager may still do in answer is over; the window stays.
        for (int i = 0; i < 10; ++i)
        {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        EXPECT_TRUE(Within(RootRectOf(m_Peer, xw), both[0]))
            << "the window is " << Describe(RootRectOf(m_Peer, xw));
        EXPECT_TRUE(KitFollows(window));
        window->Close();
        Settle();
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// An editor's window (borderless, 800 x 600) under a window manager, on two monitors one of
// which is smaller than it, for several layouts: moved onto the smaller monitor (by the window
// manager, or dragged there by its title bar) it is cut to that monitor less the window
// manager's frame; moved back onto the larger one it is 800 x 600 again, the largest size the
// window manager lets it be, and the Kit has it where and as large as it is shown.
TEST_F(X11PresenterWindowManagerTest, AWindowCutOnASmallerMonitorIsWholeAgainOnALargerOne)
{
    SKIP_WITHOUT_XVFB();
    std::string openbox;
    if (!::Testing::FindProgram("openbox", &openbox))
        GTEST_SKIP() << "openbox not found (Debian package openbox)";
    ASSERT_TRUE(StartXvfb("1664x768x24")) << "Xvfb did not start";
    ASSERT_TRUE(m_WindowManager.Start(openbox, m_Name, m_Peer)) << "openbox did not start";
    ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
    const CNSScreen::SDecoration d = CNSScreen::GetWindowDecoration();
    ASSERT_LT(0, d.Top) << "the window manager's title bar";
    struct SLayout
    {
        const char* what;
        std::vector<SRootRect> monitors;
        size_t primary, large, small;
        bool drag;
    };
    const SLayout layouts[] = {
        {"a 640 x 480 monitor right of the 1024 x 768 primary, moved by the window manager",
         {{0, 0, 1024, 768}, {1024, 0, 640, 480}},
         0,
         0,
         1,
         false},
        {"the same, dragged by its title bar",
         {{0, 0, 1024, 768}, {1024, 0, 640, 480}},
         0,
         0,
         1,
         true},
        {"the smaller monitor primary, on the left",
         {{0, 0, 640, 480}, {640, 0, 1024, 768}},
         0,
         1,
         0,
         false},
        {"the smaller monitor lower down",
         {{0, 0, 1024, 768}, {1024, 288, 640, 480}},
         0,
         0,
         1,
         false},
    };
    for (const SLayout& layout : layouts)
    {
        SCOPED_TRACE(layout.what);
        SetMonitors(m_Peer, layout.monitors, layout.primary);
        const SRootRect main = layout.monitors[layout.primary];
        const SRootRect large = layout.monitors[layout.large];
        const SRootRect small = layout.monitors[layout.small];
        // The Kit has every monitor of the layout, and the window manager has caught up with
        // them: two screens and the main one's frame are also what a layout before or one half
        // made may show, and a window opened then is held to a monitor that is going.
        ASSERT_TRUE(SettleUntil(
            [&]
            {
                if (CNSScreen::Screens()->GetCount() != 2 ||
                    !NSEqualRects(KitRectOn(main, main), CNSScreen::MainScreen()->GetFrame()))
                    return false;
                for (const SRootRect& monitor : layout.monitors)
                    if (!NSEqualRects(KitRectOn(main, monitor),
                                      CNSScreen::FrameOfScreenHolding(KitRectOn(main, monitor))))
                        return false;
                return WindowManagerCaughtUp();
            }))
            << "the Kit has " << CNSScreen::Screens()->GetCount() << " screens";
        const SRootRect home{large.Left + 20, large.Top + 40, 800, 600};
        CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(), KitRectOn(main, home), 0);
        CNSView* red = CNSView::New(RedViewClass(), NSMakeRect(0, 0, 800, 600));
        window->SetContentView(red);
        Release(red);
        window->OrderFront(nullptr);
        Settle();
        const Window xw = m_Presenter.GetXWindow(window);
        ASSERT_NE(0u, xw);
        ASSERT_TRUE(SettleUntil([&] { return Framed(xw); }));
        auto isAt = [&](const SRootRect& place)
        {
            const SRootRect now = RootRectOf(m_Peer, xw);
            return now.Left == place.Left && now.Top == place.Top && now.Width == place.Width &&
                   now.Height == place.Height && KitFollows(window);
        };
        // Asked again while it is not there, three times in all.
        bool atHome = false;
        for (int attempt = 0; attempt < 3 && !atHome; ++attempt)
        {
            ManagerMoves(xw, home.Left, home.Top);
            atHome = SettleUntil([&] { return isAt(home); }, 10);
        }
        ASSERT_TRUE(atHome) << "the window is " << Describe(RootRectOf(m_Peer, xw))
                            << " after 3 moves home, each waited 10 s for";

        // Onto the smaller monitor: cut to it.
        const int cutWidth = small.Width - static_cast<int>(d.Left + d.Right);
        const int cutHeight = small.Height - static_cast<int>(d.Top + d.Bottom);
        const SRootRect away{small.Left + 1 + static_cast<int>(d.Left),
                             small.Top + 1 + static_cast<int>(d.Top), cutWidth, cutHeight};
        if (layout.drag)
            DragTitleBar(xw, away.Left - home.Left, away.Top - home.Top);
        else
            ManagerMoves(xw, away.Left, away.Top);
        EXPECT_TRUE(SettleUntil(
            [&]
            {
                const SRootRect now = RootRectOf(m_Peer, xw);
                return WindowManagerCaughtUp() && now.Width == cutWidth &&
                       now.Height == cutHeight &&
                       Within(SRootRect{now.Left, now.Top, 1, 1}, small) && KitFollows(window);
            }))
            << "on the smaller monitor the window is " << Describe(RootRectOf(m_Peer, xw))
            << ", the Kit has it at " << Describe(KitRectOf(window));

        // Back onto the larger one: whole again.
        const SRootRect there = RootRectOf(m_Peer, xw);
        if (layout.drag)
            DragTitleBar(xw, home.Left - there.Left, home.Top - there.Top);
        else
            ManagerMoves(xw, home.Left, home.Top);
        EXPECT_TRUE(SettleUntil(
            [&]
            {
                const SRootRect now = RootRectOf(m_Peer, xw);
                return WindowManagerCaughtUp() && now.Width == 800 && now.Height == 600 &&
                       Within(SRootRect{now.Left, now.Top, 1, 1}, large) && KitFollows(window);
            }))
            << "back on the larger monitor the window is " << Describe(RootRectOf(m_Peer, xw))
            << ", the Kit has it at " << Describe(KitRectOf(window));
        XSizeHints hints = {};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(m_Peer, xw, &hints, &supplied));
        EXPECT_TRUE(hints.flags & PMaxSize);
        EXPECT_EQ(800, hints.max_width);
        EXPECT_EQ(600, hints.max_height);
        EXPECT_TRUE(NSEqualSizes(NSMakeSize(800, 600), window->GetContentView()->GetFrame().size));
        window->Close();
        Settle();
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The least of a reparenting window manager, on the test's own connection and in the steps the
// test takes: a window that asks to be mapped is put into a frame of the manager's own, made at
// the root's corner and not yet shown, as a window manager first makes it; Show places the frame
// and shows both. A configure request is answered within the window's size hints (read in the
// order they came), or, when the manager holds the window to a cut, with that cut.
class CFramingManager
{
public:
    explicit CFramingManager(Display* display) : m_Display(display)
    {
        XSelectInput(m_Display, DefaultRootWindow(m_Display),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_Display, False);
    }
    ~CFramingManager()
    {
        XSelectInput(m_Display, DefaultRootWindow(m_Display), NoEventMask);
        if (m_Frame)
            XDestroyWindow(m_Display, m_Frame);
        XSync(m_Display, False);
    }
    // Every configure request is answered with this size from now on (0: as asked).
    void HoldTo(int width, int height)
    {
        m_CutWidth = width;
        m_CutHeight = height;
    }
    // Handles every request and hint change that has arrived.
    void Serve()
    {
        XSync(m_Display, False);
        while (XPending(m_Display) > 0)
        {
            XEvent event;
            XNextEvent(m_Display, &event);
            if (event.type == MapRequest && !m_Frame)
            {
                m_Client = event.xmaprequest.window;
                XSelectInput(m_Display, m_Client, PropertyChangeMask);
                ReadHints();
                XWindowAttributes now;
                XGetWindowAttributes(m_Display, m_Client, &now);
                m_Frame = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0,
                                              static_cast<unsigned>(now.width),
                                              static_cast<unsigned>(now.height), 0, 0, 0);
                // The window's own requests come to the manager from its frame too.
                XSelectInput(m_Display, m_Frame, SubstructureRedirectMask);
                XReparentWindow(m_Display, m_Client, m_Frame, 0, 0);
            }
            else if (event.type == ConfigureRequest)
            {
                const XConfigureRequestEvent& r = event.xconfigurerequest;
                if (r.window != m_Client)
                {
                    XWindowChanges changes = {};
                    changes.x = r.x;
                    changes.y = r.y;
                    changes.width = r.width;
                    changes.height = r.height;
                    XConfigureWindow(m_Display, r.window,
                                     static_cast<unsigned>(r.value_mask) &
                                         (CWX | CWY | CWWidth | CWHeight),
                                     &changes);
                    continue;
                }
                ++m_Requests;
                int left = m_Left, top = m_Top;
                if (r.value_mask & CWX)
                    left = r.x;
                if (r.value_mask & CWY)
                    top = r.y;
                XWindowAttributes now;
                XGetWindowAttributes(m_Display, m_Client, &now);
                Place(left, top, (r.value_mask & CWWidth) ? r.width : now.width,
                      (r.value_mask & CWHeight) ? r.height : now.height);
            }
            else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NORMAL_HINTS)
                ReadHints();
        }
        XSync(m_Display, False);
    }
    // Places the frame with the window's content at (left, top), at the size the manager holds
    // it to (else as it is), and shows both.
    void Show(int left, int top)
    {
        XWindowAttributes now;
        XGetWindowAttributes(m_Display, m_Client, &now);
        Place(left, top, now.width, now.height);
        XMapWindow(m_Display, m_Client);
        XMapWindow(m_Display, m_Frame);
        XSync(m_Display, False);
    }
    bool Framed() const { return m_Frame != 0; }
    int GetRequests() const { return m_Requests; }

private:
    void ReadHints()
    {
        long supplied = 0;
        m_Hints = {};
        XGetWMNormalHints(m_Display, m_Client, &m_Hints, &supplied);
    }
    void Place(int left, int top, int width, int height)
    {
        if (m_CutWidth > 0)
        {
            width = m_CutWidth;
            height = m_CutHeight;
        }
        else
        {
            if (m_Hints.flags & PMinSize)
            {
                width = std::max(width, m_Hints.min_width);
                height = std::max(height, m_Hints.min_height);
            }
            if (m_Hints.flags & PMaxSize)
            {
                width = std::min(width, m_Hints.max_width);
                height = std::min(height, m_Hints.max_height);
            }
        }
        m_Left = left;
        m_Top = top;
        XMoveResizeWindow(m_Display, m_Frame, left, top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        XResizeWindow(m_Display, m_Client, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XEvent notify = {};
        notify.type = ConfigureNotify;
        notify.xconfigure.event = m_Client;
        notify.xconfigure.window = m_Client;
        notify.xconfigure.x = left;
        notify.xconfigure.y = top;
        notify.xconfigure.width = width;
        notify.xconfigure.height = height;
        XSendEvent(m_Display, m_Client, False, StructureNotifyMask, &notify);
    }

    Display* m_Display;
    Window m_Client = 0, m_Frame = 0;
    XSizeHints m_Hints = {};
    int m_Left = 0, m_Top = 0;
    int m_CutWidth = 0, m_CutHeight = 0;
    int m_Requests = 0;
};

// An editor's window (borderless, 800 x 600, not resizable) opened at its home on the larger of
// two monitors, the smaller one primary at the root's corner. The window manager first puts it
// into a frame at that corner and only then places it: what the window's place reads before the
// window shows is no place anybody sees, and the window is not cut to the smaller monitor for
// it. Shown cut (a window manager that held the layout of a moment before), it is whole again,
// as the monitor under it lets it be; a window manager that cuts it again there is asked once,
// not for ever.
TEST_F(X11PresenterWindowManagerTest, AWindowTakesTheLayoutWhereItShowsHoweverItWasCut)
{
    SKIP_WITHOUT_XVFB();
    ASSERT_TRUE(StartXvfb("1664x768x24")) << "Xvfb did not start";
    ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
    const SRootRect small{0, 0, 640, 480}, large{640, 0, 1024, 768};
    SetMonitors(m_Peer, {small, large}, 0);
    ASSERT_TRUE(SettleUntil([&] { return CNSScreen::Screens()->GetCount() == 2; }));
    const SRootRect home{large.Left + 20, large.Top + 40, 800, 600};
    struct SCase
    {
        const char* what;
        int cutWidth, cutHeight; // the window manager's cut as it shows the window (0: none)
        bool holds;              // whether it answers every request with that cut
        int width, height;       // the size the window ends at
        int requests;            // how many configure requests it gets once it showed it
    };
    const SCase cases[] = {
        {"framed at the root's corner, then placed whole", 0, 0, false, 800, 600, 0},
        {"shown cut to the smaller monitor", 640, 480, false, 800, 600, 1},
        {"shown cut, and held so", 640, 480, true, 640, 480, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFramingManager manager(m_Peer);
        CNSWindow* window =
            CNSWindow::New(CNSWindow::GetNSWindowClass(), KitRectOn(small, home), 0);
        CNSView* red = CNSView::New(RedViewClass(), NSMakeRect(0, 0, 800, 600));
        window->SetContentView(red);
        Release(red);
        window->OrderFront(nullptr);
        Settle();
        manager.Serve();
        ASSERT_TRUE(manager.Framed());
        // The presenter reads the window put into its frame, the frame not placed yet.
        Settle();
        EXPECT_TRUE(NSEqualRects(KitRectOn(small, home), window->GetFrame()))
            << "before it shows, the Kit has it at " << Describe(KitRectOf(window));
        if (c.cutWidth > 0)
            manager.HoldTo(c.cutWidth, c.cutHeight);
        manager.Show(home.Left, home.Top);
        const int before = manager.GetRequests();
        if (!c.holds)
            manager.HoldTo(0, 0);
        // Rounds of the manager and the presenter until neither changes anything any more.
        std::string last;
        int round = 0;
        for (; round < 12; ++round)
        {
            Settle();
            manager.Serve();
            const std::string now = Describe(RootRectOf(m_Peer, m_Presenter.GetXWindow(window))) +
                                    " " + Describe(KitRectOf(window)) + " " +
                                    std::to_string(manager.GetRequests());
            if (now == last)
                break;
            last = now;
        }
        EXPECT_LT(round, 12) << "the window manager and the Kit go on sending each other " << last;
        const SRootRect shown = RootRectOf(m_Peer, m_Presenter.GetXWindow(window));
        EXPECT_EQ(home.Left, shown.Left);
        EXPECT_EQ(home.Top, shown.Top);
        EXPECT_EQ(c.width, shown.Width);
        EXPECT_EQ(c.height, shown.Height);
        EXPECT_TRUE(KitFollows(window)) << "the window is " << Describe(shown)
                                        << ", the Kit has it at " << Describe(KitRectOf(window));
        EXPECT_EQ(c.requests, manager.GetRequests() - before);
        window->Close();
        Settle();
        manager.Serve();
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The rule that brings windows back onto the monitors, over a 2 x 2 grid of 1920 x 1080
// monitors: a window is moved only when a monitor that showed part of it went away and less
// than half of it lies on the monitors left, taken together.
TEST(X11PresenterMonitorRuleTest, AWindowIsBroughtBackOnlyWhenItsMonitorGoesAndLeavesItMostlyOff)
{
    using R = CX11Presenter::SRootRect;
    const R tl{0, 0, 1920, 1080}, tr{1920, 0, 1920, 1080}, bl{0, 1080, 1920, 1080},
        br{1920, 1080, 1920, 1080};
    const R corner{1520, 780, 800, 600};
    struct SCase
    {
        const char* what;
        R window;
        std::vector<R> before, after;
        bool moved;
    };
    const SCase cases[] = {
        {"at the four-way corner, a monitor added", corner, {tl, tr, bl}, {tl, tr, bl, br}, false},
        {"at the four-way corner, another made primary",
         corner,
         {tl, tr, bl, br},
         {br, tl, tr, bl},
         false},
        {"at the four-way corner, one monitor taken away",
         corner,
         {tl, tr, bl, br},
         {tr, bl, br},
         false},
        {"at the four-way corner, all but one taken away", corner, {tl, tr, bl, br}, {br}, true},
        {"wholly on a monitor taken away",
         {2000, 100, 800, 600},
         {tl, tr, bl, br},
         {tl, bl, br},
         true},
        {"wholly on a monitor that stays", {100, 100, 800, 600}, {tl, tr}, {tl}, false},
        {"mostly off the edge of a monitor that stays",
         {3440, 100, 800, 600},
         {tl, tr},
         {tr},
         false},
        {"mostly off the edge of a monitor made smaller",
         {3440, 100, 800, 600},
         {tl, tr},
         {tl, {1920, 0, 1280, 1024}},
         true},
        {"half on each of two monitors, one taken away",
         {1520, 100, 800, 600},
         {tl, tr},
         {tl},
         false},
        {"on two mirrored monitors, one taken away",
         {100, 100, 800, 600},
         {tl, tl, tr},
         {tl, tr},
         false},
        {"nothing of it on any monitor, none taken away",
         {5000, 100, 800, 600},
         {tl, tr},
         {tl, tr, bl},
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.moved, CX11Presenter::IsLeftOffMonitors(c.window, c.before, c.after));
    }

    // What the monitors show of a window, taken together: a part two of them show counts once.
    struct SArea
    {
        const char* what;
        R window;
        std::vector<R> monitors;
        long area;
    };
    const SArea areas[] = {
        {"a quarter on each of four", corner, {tl, tr, bl, br}, 800 * 600},
        {"a quarter on each of three", corner, {tl, tr, bl}, 3 * 400 * 300},
        {"on a monitor and its mirror", corner, {tl, tl}, 400 * 300},
        {"on overlapping monitors",
         {0, 0, 100, 100},
         {{0, 0, 60, 100}, {40, 0, 60, 100}},
         100 * 100},
        {"off every monitor", {5000, 0, 100, 100}, {tl, tr}, 0},
        {"of no size", {100, 100, 0, 600}, {tl}, 0},
    };
    for (const SArea& a : areas)
    {
        SCOPED_TRACE(a.what);
        EXPECT_EQ(a.area, CX11Presenter::AreaOnMonitors(a.window, a.monitors));
    }
}

// Four 1920 x 1080 monitors in a 2 x 2 grid, three of them at first, under a window manager; an
// 800 x 600 window at (1520, 780), at the corner where they meet. The fourth monitor added,
// another made primary, one of those it lies on taken away: it stays where it is, as it stays
// where the window manager moves it next, even mostly off the monitors. Only when all but one
// monitor are taken away, leaving less than half of it shown, is it brought onto the one left,
// and again when it is moved mostly off it in the moments after.
TEST_F(X11PresenterWindowManagerTest, AWindowOverSeveralMonitorsMovesOnlyWhenItsMonitorGoes)
{
    // The clock stands still: everything below happens within 2 s of each change.
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    m_Driver.SetFakeClock(&clock);
    SKIP_WITHOUT_XVFB();
    std::string openbox;
    if (!::Testing::FindProgram("openbox", &openbox))
        GTEST_SKIP() << "openbox not found (Debian package openbox)";
    ASSERT_TRUE(StartXvfb("3840x2160x24")) << "Xvfb did not start";
    ASSERT_TRUE(m_WindowManager.Start(openbox, m_Name, m_Peer)) << "openbox did not start";
    ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();
    const SRootRect tl{0, 0, 1920, 1080}, tr{1920, 0, 1920, 1080}, bl{0, 1080, 1920, 1080},
        br{1920, 1080, 1920, 1080};
    SetMonitors(m_Peer, {tl, tr, bl}, 0);
    ASSERT_TRUE(SettleUntil([&] { return CNSScreen::Screens()->GetCount() == 3; }));
    const SRootRect corner{1520, 780, 800, 600};
    CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(), KitRectOn(tl, corner), 0);
    CNSView* red = CNSView::New(RedViewClass(), NSMakeRect(0, 0, 800, 600));
    window->SetContentView(red);
    Release(red);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    ASSERT_TRUE(SettleUntil([&] { return Framed(xw); }));
    // The Kit counts from the main monitor's bottom-left corner.
    SRootRect main = tl;
    auto kitFollows = [&]
    {
        const NSRect content = window->GetContentRectForFrameRect(window->GetFrame());
        const SRootRect x = RootRectOf(m_Peer, xw);
        return x.Left == static_cast<int>(content.origin.x) + main.Left &&
               x.Top == main.Top + main.Height -
                            static_cast<int>(content.origin.y + content.size.height) &&
               x.Width == static_cast<int>(content.size.width) &&
               x.Height == static_cast<int>(content.size.height);
    };
    auto isAt = [&](const SRootRect& place)
    {
        const SRootRect now = RootRectOf(m_Peer, xw);
        return now.Left == place.Left && now.Top == place.Top && now.Width == place.Width &&
               now.Height == place.Height && kitFollows();
    };
    ManagerMoves(xw, corner.Left, corner.Top);
    ASSERT_TRUE(SettleUntil([&] { return isAt(corner); }))
        << "the window is " << Describe(RootRectOf(m_Peer, xw));

    struct SStep
    {
        const char* what;
        std::vector<SRootRect> monitors;
        size_t primary;
    };
    const SStep steps[] = {
        {"the fourth monitor added", {tl, tr, bl, br}, 0},
        {"the bottom-right monitor made primary", {tl, tr, bl, br}, 3},
        {"the top-left monitor taken away", {tr, bl, br}, 2},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        SetMonitors(m_Peer, step.monitors, step.primary);
        main = step.monitors[step.primary];
        ASSERT_TRUE(SettleUntil(
            [&]
            {
                return CNSScreen::Screens()->GetCount() == step.monitors.size() &&
                       NSEqualRects(KitRectOn(main, main), CNSScreen::MainScreen()->GetFrame()) &&
                       WindowManagerCaughtUp();
            }));
        Settle();
        EXPECT_TRUE(isAt(corner)) << "the window is " << Describe(RootRectOf(m_Peer, xw))
                                  << ", the Kit has it at " << Describe(KitRectOf(window));
        // The window manager moves it mostly off the monitors: it stays there.
        const SRootRect off{3400, 1900, 800, 600};
        ManagerMoves(xw, off.Left, off.Top);
        EXPECT_TRUE(SettleUntil([&] { return WindowManagerCaughtUp() && isAt(off); }))
            << "the window is " << Describe(RootRectOf(m_Peer, xw));
        Settle();
        EXPECT_TRUE(isAt(off)) << "the window is " << Describe(RootRectOf(m_Peer, xw));
        ManagerMoves(xw, corner.Left, corner.Top);
        ASSERT_TRUE(SettleUntil([&] { return WindowManagerCaughtUp() && isAt(corner); }))
            << "the window is " << Describe(RootRectOf(m_Peer, xw));
    }

    // All but the bottom-right monitor taken away: a quarter of it is left shown.
    SetMonitors(m_Peer, {br}, 0);
    main = br;
    EXPECT_TRUE(SettleUntil(
        [&]
        {
            return CNSScreen::Screens()->GetCount() == 1 && WindowManagerCaughtUp() &&
                   Within(RootRectOf(m_Peer, xw), br) && kitFollows();
        }))
        << "the window is " << Describe(RootRectOf(m_Peer, xw));
    // Moved mostly off it again in the moments after (as a window manager may answer the
    // change): brought back.
    ManagerMoves(xw, 3400, 1900);
    EXPECT_TRUE(SettleUntil(
        [&]
        { return WindowManagerCaughtUp() && Within(RootRectOf(m_Peer, xw), br) && kitFollows(); }))
        << "the window is " << Describe(RootRectOf(m_Peer, xw));
    window->Close();
    Settle();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// With the window moved flush into the screen's bottom-right corner, a menu opened by a right
// click there flips up and left (its sub-menu too) and a tooltip shows above the pointer, moved
// in from the edge: every pop-up lies whole on the screen.
TEST_F(X11PresenterWindowManagerTest, PopupsStayOnTheScreenWithTheWindowAtItsBottomRightCorner)
{
    Platform::System::CFakeClock clock(5000000000ull);
    Platform::System::CScopedClock scoped(clock);
    m_Driver.SetFakeClock(&clock);
    START_WINDOW_MANAGER_OR_SKIP();
    const int screenWidth = DisplayWidth(m_Peer, DefaultScreen(m_Peer));
    const int screenHeight = DisplayHeight(m_Peer, DefaultScreen(m_Peer));
    CNSWindow* window = MakeRedWindow(240, 120);
    CNSString* tip = CNSString::NewWithUTF8String("Opens the plug-in menu: presets, skins, help");
    window->GetContentView()->AddToolTipRect(NSMakeRect(0, 0, 240, 120), tip, nullptr);
    window->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    ASSERT_TRUE(SettleUntil([&] { return Framed(xw) && KitFollows(window); }));
    ManagerMoves(xw, screenWidth - 240, screenHeight - 120);
    ASSERT_TRUE(SettleUntil(
        [&]
        {
            const SRootRect now = RootRectOf(m_Peer, xw);
            return now.Left + now.Width >= screenWidth - 2 &&
                   now.Top + now.Height >= screenHeight - 2 && KitFollows(window);
        }))
        << "the window is " << Describe(RootRectOf(m_Peer, xw));
    const SRootRect editor = RootRectOf(m_Peer, xw);

    // A right click 4 pixels from the corner; the menu opens as a context menu does, its first
    // item over a 10 x 10 square at the pointer.
    const int pointerX = editor.Left + editor.Width - 4, pointerY = editor.Top + editor.Height - 4;
    Seen().clear();
    ASSERT_TRUE(RightClickHeard(pointerX, pointerY))
        << "the right click: not heard within 5 s of each of 3 clicks";
    const NSPoint at = window->ConvertBaseToScreen(Seen().back().Location);
    CNSMenu* menu = CNSMenu::New();
    CNSMenu* presets = CNSMenu::New();
    for (const char* title : {"Init", "Bright", "Dark", "Wide"})
        presets->AddItemWithTitleText(title, nullptr);
    menu->AddItemWithTitleText("Undo", nullptr);
    menu->SetSubmenuForItem(presets, menu->AddItemWithTitleText("Factory Presets", nullptr));
    for (const char* title : {"Save Preset...", "Set Preset Skin...", "Legal Information", "About"})
        menu->AddItemWithTitleText(title, nullptr);
    SRootRect shown, cascaded;
    m_Driver.ScriptModal(
        [&]
        {
            CNSWindow* root = CNSWindow::GetOrderedWindows().front();
            m_Presenter.Sync();
            shown = RootRectOf(m_Peer, m_Presenter.GetXWindow(root));
            // The pointer rests on "Factory Presets" (the second row: 20 pixels from 2 down).
            XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), shown.Left + 30, shown.Top + 32,
                                 CurrentTime);
            SettleUntil([&] { return CNSWindow::GetOrderedWindows().size() == 3; });
            CNSWindow* sub = CNSWindow::GetOrderedWindows().front();
            if (sub != root)
                cascaded = RootRectOf(m_Peer, m_Presenter.GetXWindow(sub));
            NSApp()->AbortModal();
        });
    EXPECT_EQ(nullptr, menu->Track(NSMakeRect(at.x, at.y - 9, 10, 10), 0, "popUpContextMenu"));
    Release(presets);
    Release(menu);
    EXPECT_TRUE(OnScreen(m_Peer, shown)) << "the menu is " << Describe(shown);
    EXPECT_LE(shown.Top + shown.Height, pointerY) << "flipped up, above the pointer";
    EXPECT_LE(shown.Left + shown.Width, pointerX + 10) << "flipped left, ending by the pointer";
    EXPECT_TRUE(OnScreen(m_Peer, cascaded)) << "the sub-menu is " << Describe(cascaded);
    EXPECT_LE(cascaded.Left + cascaded.Width, shown.Left + 2) << "left of the menu";

    // The pointer rests near the corner: the tooltip shows above it, moved in from the edge.
    XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), pointerX - 1, pointerY, CurrentTime);
    ASSERT_TRUE(SettleUntil([&] { return CNSWindow::GetOrderedWindows().size() == 1; }));
    XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), pointerX, pointerY, CurrentTime);
    Settle();
    m_Driver.PumpFor(1100);
    ASSERT_EQ(2u, CNSWindow::GetOrderedWindows().size()) << "a tooltip";
    CNSWindow* tipWindow = CNSWindow::GetOrderedWindows().front();
    Settle();
    const SRootRect tipShown = RootRectOf(m_Peer, m_Presenter.GetXWindow(tipWindow));
    EXPECT_TRUE(OnScreen(m_Peer, tipShown)) << "the tooltip is " << Describe(tipShown);
    EXPECT_LE(tipShown.Top + tipShown.Height, pointerY) << "above the pointer, not over it";
    EXPECT_GT(tipShown.Width, 100);

    window->Close();
    Release(tip);
    Settle();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

std::vector<std::string>& BoxKeys()
{
    static std::vector<std::string> s_Keys;
    return s_Keys;
}

void RecordBoxKey(id, SEL, id argument)
{
    if (IsKindOfClass(argument, CNSEvent::GetNSEventClass()))
        BoxKeys().push_back(static_cast<CNSEvent*>(AsKitObject(argument))->GetData().Characters);
}

// A borderless panel at the menus' level that can become key, as the type-in box is: it shows
// unframed, exactly where it was asked, and takes the keys typed while it is key, though the
// window manager leaves the keyboard with the window beneath.
TEST_F(X11PresenterWindowManagerTest, ABorderlessPopUpIsUnframedWhereAskedAndTakesTheKeys)
{
    START_WINDOW_MANAGER_OR_SKIP();
    // A titled window beneath, as an editor's is: it could take the keys itself.
    CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(40, 200, 240, 120),
                                       kNSTitledWindowMask);
    CNSView* red = CNSView::New(RedViewClass(), NSMakeRect(0, 0, 240, 120));
    window->SetContentView(red);
    window->MakeFirstResponder(red);
    Release(red);
    window->MakeKeyAndOrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    ASSERT_TRUE(SettleUntil([&] { return Framed(xw) && KitFollows(window); }));
    ASSERT_TRUE(window->CanBecomeKeyWindow());

    Class panelClass = LookUpClass("G2X11TypeInPanel");
    if (!panelClass)
    {
        panelClass = AllocateClassPair(CNSWindow::GetNSPanelClass(), "G2X11TypeInPanel");
        AddMethod(panelClass, RegisterSelector("canBecomeKeyWindow"), &Yes);
        RegisterClassPair(panelClass);
    }
    Class viewClass = LookUpClass("G2X11TypeInView");
    if (!viewClass)
    {
        viewClass = AllocateClassPair(CNSView::GetNSViewClass(), "G2X11TypeInView");
        AddMethod(viewClass, RegisterSelector("drawRect:"), &FillBlue);
        AddMethod(viewClass, RegisterSelector("acceptsFirstResponder"), &Yes);
        AddMethod(viewClass, RegisterSelector("keyDown:"), &RecordBoxKey);
        RegisterClassPair(viewClass);
    }
    // Asked over the window's content, 30 pixels in from its top-left corner: made a pop-up
    // before it shows, or shown first (framed) and made one then.
    const SRootRect editor = RootRectOf(m_Peer, xw);
    const double rootHeight = CNSScreen::MainScreen()->GetFrame().size.height;
    for (const bool late : {false, true})
    {
        SCOPED_TRACE(late ? "made a pop-up once shown" : "a pop-up before it shows");
        CNSWindow* box = CNSWindow::New(
            panelClass, NSMakeRect(editor.Left + 30, rootHeight - (editor.Top + 30) - 23, 100, 23),
            kNSBorderlessWindowMask);
        box->SetReleasedWhenClosed(false);
        CNSView* field = CNSView::New(viewClass, NSMakeRect(0, 0, 100, 23));
        box->SetContentView(field);
        box->MakeFirstResponder(field);
        Release(field);
        if (late)
        {
            box->MakeKeyAndOrderFront(nullptr);
            const Window managed = m_Presenter.GetXWindow(box);
            EXPECT_TRUE(SettleUntil([&] { return Framed(managed); }));
        }
        box->SetLevel(Q::WindowLevelForKey(Q::kPopUpMenuWindowLevelKey));
        // Framed, it may have followed where the window manager placed it: asked again.
        box->SetFrameOrigin(NSMakePoint(editor.Left + 30, rootHeight - (editor.Top + 30) - 23));
        box->MakeKeyAndOrderFront(nullptr);
        Settle();
        const Window bx = m_Presenter.GetXWindow(box);
        ASSERT_NE(0u, bx);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(m_Peer, bx, &attributes));
        EXPECT_TRUE(attributes.override_redirect);
        // Time for the window manager to act on it (it frames a managed window in this time).
        for (int i = 0; i < 10; ++i)
        {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(bx, FrameOf(m_Peer, bx)) << "no frame around it";
        const SRootRect where = RootRectOf(m_Peer, bx);
        EXPECT_EQ(editor.Left + 30, where.Left);
        EXPECT_EQ(editor.Top + 30, where.Top);
        EXPECT_EQ(100, where.Width);
        EXPECT_EQ(23, where.Height);

        // The keyboard stays with the window beneath; what is typed reaches the box.
        XSetInputFocus(m_Peer, xw, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), editor.Left + 200, editor.Top + 100,
                             CurrentTime);
        BoxKeys().clear();
        Seen().clear();
        const KeyCode seven = XKeysymToKeycode(m_Peer, XK_7);
        XTestFakeKeyEvent(m_Peer, seven, True, CurrentTime);
        XTestFakeKeyEvent(m_Peer, seven, False, CurrentTime);
        EXPECT_TRUE(SettleUntil([] { return !BoxKeys().empty(); })) << "the box heard no key";
        EXPECT_EQ(std::vector<std::string>{"7"}, BoxKeys());
        EXPECT_EQ(0u, CountSeen("keyDown:")) << "the window beneath heard it";
        EXPECT_TRUE(box->IsKeyWindow());
        box->Close();
        Release(box);
        Settle();
    }
    window->Close();
    Settle();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The Kit's screen has the desktop's work area (the screen without its panels) as its visible
// frame, followed as the window manager changes it or the desktop; pop-ups keep to it.
TEST_F(X11PresenterTest, PopupsKeepToTheDesktopsWorkArea)
{
    START_XVFB_OR_SKIP();
    const Window root = DefaultRootWindow(m_Peer);
    const Atom workArea = XInternAtom(m_Peer, "_NET_WORKAREA", False);
    const Atom current = XInternAtom(m_Peer, "_NET_CURRENT_DESKTOP", False);
    auto set = [&](Atom property, std::vector<long> values)
    {
        XChangeProperty(m_Peer, root, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        Settle();
    };
    auto visible = [] { return CNSScreen::MainScreen()->GetVisibleFrame(); };
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 0, 640, 480), visible())) << "no work area: the screen";
    struct SCase
    {
        const char* what;
        std::function<void()> change;
        NSRect visible; // y upwards
    };
    const SCase cases[] = {
        {"a panel 40 pixels high along the bottom",
         [&] {
             set(workArea, {0, 0, 640, 440});
         },
         NSMakeRect(0, 40, 640, 440)},
        {"the second desktop, with a panel along the top",
         [&]
         {
             set(workArea, {0, 0, 640, 440, 0, 30, 640, 450});
             set(current, {1});
         },
         NSMakeRect(0, 0, 640, 450)},
        {"a desktop without a work area", [&] { set(current, {2}); }, NSMakeRect(0, 0, 640, 480)},
        {"back on the first desktop", [&] { set(current, {0}); }, NSMakeRect(0, 40, 640, 440)},
        {"the work area gone",
         [&]
         {
             XDeleteProperty(m_Peer, root, workArea);
             Settle();
         },
         NSMakeRect(0, 0, 640, 480)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        const NSRect now = visible();
        EXPECT_TRUE(NSEqualRects(c.visible, now)) << now.origin.x << "," << now.origin.y << " "
                                                  << now.size.width << "x" << now.size.height;
        // A menu opened at the screen's bottom-right corner lies in the work area.
        CNSMenu* menu = CNSMenu::New();
        for (const char* title : {"Undo", "Redo", "Load Preset...", "Save Preset..."})
            menu->AddItemWithTitleText(title, nullptr);
        SRootRect shown;
        m_Driver.ScriptModal(
            [&]
            {
                m_Presenter.Sync();
                shown = RootRectOf(m_Peer,
                                   m_Presenter.GetXWindow(CNSWindow::GetOrderedWindows().front()));
                NSApp()->AbortModal();
            });
        EXPECT_EQ(nullptr, menu->Track(NSMakeRect(630, 2, 1, 1), -1, "popUpContextMenu"));
        Release(menu);
        EXPECT_GE(shown.Top, 480 - static_cast<int>(c.visible.origin.y + c.visible.size.height));
        EXPECT_LE(shown.Top + shown.Height, 480 - static_cast<int>(c.visible.origin.y));
        EXPECT_LE(shown.Left + shown.Width, 640);
        EXPECT_LT(0, shown.Height);
    }
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A menu taller than the desktop's work area (20 rows, 404 pixels, over a work area 272 high)
// is shown as tall as the work area, within it, and the wheel brings its last rows into view.
TEST_F(X11PresenterTest, AMenuTallerThanTheWorkAreaScrollsWithTheWheel)
{
    START_XVFB_OR_SKIP();
    std::vector<long> area = {0, 0, 640, 272};
    XChangeProperty(m_Peer, DefaultRootWindow(m_Peer), XInternAtom(m_Peer, "_NET_WORKAREA", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(area.data()),
                    4);
    Settle();
    CNSMenu* menu = CNSMenu::New();
    for (int i = 0; i < 20; ++i)
        menu->AddItemWithTitleText("Item " + std::to_string(i),
                                   RegisterSelector("menuItemSelected:"));
    SRootRect shown;
    m_Driver.ScriptModal(
        [&]
        {
            m_Presenter.Sync();
            const Window xw = m_Presenter.GetXWindow(CNSWindow::GetOrderedWindows().front());
            ASSERT_NE(0u, xw);
            shown = RootRectOf(m_Peer, xw);
            for (int i = 0; i < 10; ++i)
            {
                XEvent wheel = Button(ButtonPress, xw, 5, 40, 100);
                Send(xw, wheel, ButtonPressMask);
            }
            // The row just above the lower scroll area (16 pixels high).
            const int y = shown.Height - 16 - 10;
            XEvent motion = Motion(40, y);
            Send(xw, motion, PointerMotionMask);
            XEvent press = Button(ButtonPress, xw, 1, 40, y);
            Send(xw, press, ButtonPressMask);
            XEvent release = Button(ButtonRelease, xw, 1, 40, y);
            Send(xw, release, ButtonReleaseMask);
        });
    CNSMenuItem* chosen = menu->Track(NSMakeRect(20, 470, 1, 1), -1, "popUpContextMenu");
    EXPECT_EQ("Item 19", chosen ? chosen->GetTitleText() : "(dismissed)");
    Release(menu);
    EXPECT_GE(shown.Top, 0);
    EXPECT_LE(shown.Top + shown.Height, 272);
    EXPECT_LT(200, shown.Height);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Under a window manager, with the server's own pointer: a menu taller than the screen (25
// rows, 504 pixels, on a screen 480 high) is as tall as the screen, on it, and the wheel over it
// brings its last row under the pointer.
TEST_F(X11PresenterWindowManagerTest, AMenuTallerThanTheScreenScrollsWithTheWheel)
{
    START_WINDOW_MANAGER_OR_SKIP();
    CNSMenu* menu = CNSMenu::New();
    for (int i = 0; i < 25; ++i)
        menu->AddItemWithTitleText("Item " + std::to_string(i),
                                   RegisterSelector("menuItemSelected:"));
    SRootRect shown;
    m_Driver.ScriptModal(
        [&]
        {
            m_Presenter.Sync();
            const Window xw = m_Presenter.GetXWindow(CNSWindow::GetOrderedWindows().front());
            ASSERT_NE(0u, xw);
            shown = RootRectOf(m_Peer, xw);
            const int screen = DefaultScreen(m_Peer);
            XTestFakeMotionEvent(m_Peer, screen, shown.Left + 40, shown.Top + 100, CurrentTime);
            Settle();
            for (int i = 0; i < 12; ++i)
            {
                XTestFakeButtonEvent(m_Peer, 5, True, CurrentTime);
                XTestFakeButtonEvent(m_Peer, 5, False, CurrentTime);
                Settle();
            }
            // The row just above the lower scroll area (16 pixels high).
            const int y = shown.Top + shown.Height - 16 - 10;
            XTestFakeMotionEvent(m_Peer, screen, shown.Left + 40, y, CurrentTime);
            Settle();
            XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
            XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
            Settle();
        });
    CNSMenuItem* chosen = menu->Track(NSMakeRect(20, 470, 1, 1), -1, "popUpContextMenu");
    EXPECT_EQ("Item 24", chosen ? chosen->GetTitleText() : "(dismissed)");
    Release(menu);
    EXPECT_GE(shown.Top, 0);
    EXPECT_LE(shown.Top + shown.Height, 480);
    EXPECT_LT(400, shown.Height);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// --- a menu over other programs' windows --------------------------------------------------------

// The menu a right click in a G2X11MenuOpenerView tracks at the pointer, and what it answered.
struct SMenuOpener
{
    CNSMenu* Menu = nullptr;
    std::string Chosen;
};

SMenuOpener& MenuOpener()
{
    static SMenuOpener s_Opener;
    return s_Opener;
}

void OpenMenuAtClick(id self, SEL, id argument)
{
    CNSView* view = static_cast<CNSView*>(AsKitObject(self));
    const CNSEvent* event = static_cast<CNSEvent*>(AsKitObject(argument));
    const NSPoint screen = view->GetWindow()->ConvertBaseToScreen(event->GetData().Location);
    // Below the pointer's pixel, as the editor's menus hang.
    CNSMenuItem* chosen =
        MenuOpener().Menu->Track(NSMakeRect(screen.x, screen.y - 1, 1, 1), -1, "popUpContextMenu");
    MenuOpener().Chosen = chosen ? chosen->GetTitleText() : "(dismissed)";
}

Class MenuOpenerViewClass()
{
    Class cls = LookUpClass("G2X11MenuOpenerView");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSView::GetNSViewClass(), "G2X11MenuOpenerView");
    AddMethod(cls, RegisterSelector("drawRect:"), &FillRed);
    AddMethod(cls, RegisterSelector("isOpaque"), &Yes);
    AddMethod(cls, RegisterSelector("rightMouseDown:"), &OpenMenuAtClick);
    RegisterClassPair(cls);
    return cls;
}

// With the server's own pointer and keyboard: a menu opened in the process's window takes them
// from every other program while it is open, as desktop menus do. A click in another program's
// window or on the desktop dismisses it and reaches nobody; the keys reach it wherever the
// keyboard's focus is (Escape dismisses, Return chooses); the press that opened it still chooses
// by its release (the menu's own grab takes nothing away from it); and once the menu has gone
// the pointer and the keyboard are free again. A menu that did not hear what was done is ended
// by the modal loop's watchdog (a fault) rather than waiting for a person.
TEST_F(X11PresenterTest, AMenuTakesThePointerAndTheKeysFromEveryOtherProgram)
{
    START_XVFB_OR_SKIP();
    const Window root = DefaultRootWindow(m_Peer);
    // Another program's window (a host's) over the left half of the screen.
    const Window other = XCreateSimpleWindow(m_Peer, root, 0, 0, 300, 480, 0, 0, 0x00FF00);
    XSelectInput(m_Peer, other, ButtonPressMask | KeyPressMask);
    XMapWindow(m_Peer, other);
    XSync(m_Peer, False);
    // The process's window on the right (its content from the root's 340,100 to 540,200).
    CNSWindow* window =
        CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(340, 280, 200, 100), 0);
    CNSView* view = CNSView::New(MenuOpenerViewClass(), NSMakeRect(0, 0, 200, 100));
    window->SetContentView(view);
    Release(view);
    window->OrderFront(nullptr);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    CNSMenu* menu = CNSMenu::New();
    for (const char* title : {"One", "Two", "Three"})
        menu->AddItemWithTitleText(title, RegisterSelector("menuItemSelected:"));
    MenuOpener().Menu = menu;
    const int screen = DefaultScreen(m_Peer);
    auto click = [&](int x, int y)
    {
        XTestFakeMotionEvent(m_Peer, screen, x, y, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
        Settle();
    };
    auto keys = [&](std::vector<KeySym> syms)
    {
        for (KeySym sym : syms)
        {
            XTestFakeKeyEvent(m_Peer, XKeysymToKeycode(m_Peer, sym), True, CurrentTime);
            XTestFakeKeyEvent(m_Peer, XKeysymToKeycode(m_Peer, sym), False, CurrentTime);
        }
        Settle();
    };
    // The middle of a row of the menu shown now, on the root.
    auto row = [&](int index)
    {
        const SRootRect shown =
            RootRectOf(m_Peer, m_Presenter.GetXWindow(CNSMenu::GetTrackingWindow()));
        return std::make_pair(shown.Left + 40, shown.Top + 2 + 20 * index + 10);
    };
    // The opening press held, dragged onto the second item and let go there.
    auto dragOntoTwo = [&]
    {
        const std::pair<int, int> two = row(1);
        XTestFakeMotionEvent(m_Peer, screen, two.first, two.second - 5, CurrentTime);
        Settle();
        XTestFakeMotionEvent(m_Peer, screen, two.first, two.second, CurrentTime);
        Settle();
        XTestFakeButtonEvent(m_Peer, 3, False, CurrentTime);
        Settle();
    };
    const struct
    {
        const char* Name;
        bool FocusHere;   // the keyboard's focus in the process's window, else in the other's
        bool HoldOpening; // the press that opens the menu is held through the gesture
        std::function<void()> Act;
        const char* Chosen;
    } cases[] = {
        {"a click in another program's window", false, false, [&] { click(150, 240); },
         "(dismissed)"},
        {"a click on the desktop", false, false, [&] { click(600, 400); }, "(dismissed)"},
        {"Escape", false, false, [&] { keys({XK_Escape}); }, "(dismissed)"},
        {"Down, Down and Return", false, false,
         [&] {
             keys({XK_Down, XK_Down, XK_Return});
         },
         "Two"},
        {"Escape, the focus in the process's window", true, false, [&] { keys({XK_Escape}); },
         "(dismissed)"},
        {"a click in the process's window", true, false, [&] { click(500, 180); }, "(dismissed)"},
        {"the opening press dragged onto an item", false, true, dragOntoTwo, "Two"},
        {"the opening press dragged onto an item, the focus in the process's window", true, true,
         dragOntoTwo, "Two"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        XSetInputFocus(m_Peer, c.FocusHere ? xw : other, RevertToParent, CurrentTime);
        Settle();
        XEvent drop;
        while (XCheckWindowEvent(m_Peer, other, ButtonPressMask | KeyPressMask, &drop))
        {
        }
        MenuOpener().Chosen.clear();
        bool shown = false;
        m_Driver.ScriptModal(
            [&]
            {
                m_Presenter.Sync();
                shown = CNSMenu::GetTrackingWindow() &&
                        m_Presenter.GetXWindow(CNSMenu::GetTrackingWindow()) != 0;
                if (!shown)
                    return;
                c.Act();
            });
        NSApp()->SetModalWatchdogSeconds(3);
        // The right button pressed in the process's window opens the menu at the pointer.
        XTestFakeMotionEvent(m_Peer, screen, 360, 120, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 3, True, CurrentTime);
        if (!c.HoldOpening)
            XTestFakeButtonEvent(m_Peer, 3, False, CurrentTime);
        for (int i = 0; i < 50 && MenuOpener().Chosen.empty(); ++i)
        {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        NSApp()->SetModalWatchdogSeconds(0);
        EXPECT_TRUE(shown) << "the menu did not show";
        EXPECT_EQ(c.Chosen, MenuOpener().Chosen);
        EXPECT_TRUE(GetFaults().empty()) << FaultText();
        ClearFaults();
        EXPECT_EQ(nullptr, CNSMenu::GetTrackingWindow());
        // The other program heard nothing of it.
        XSync(m_Peer, False);
        int heard = 0;
        while (XCheckWindowEvent(m_Peer, other, ButtonPressMask | KeyPressMask, &drop))
            ++heard;
        EXPECT_EQ(0, heard) << "presses and keys the other program heard";
        // The pointer and the keyboard are free: another program can take them.
        EXPECT_EQ(GrabSuccess, XGrabPointer(m_Peer, other, False, ButtonPressMask, GrabModeAsync,
                                            GrabModeAsync, None, None, CurrentTime));
        XUngrabPointer(m_Peer, CurrentTime);
        EXPECT_EQ(GrabSuccess,
                  XGrabKeyboard(m_Peer, other, False, GrabModeAsync, GrabModeAsync, CurrentTime));
        XUngrabKeyboard(m_Peer, CurrentTime);
        XSync(m_Peer, False);
    }
    MenuOpener().Menu = nullptr;
    Release(menu);
    window->Close();
    XDestroyWindow(m_Peer, other);
    Settle();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// --- the desktop's clipboard ---------------------------------------------------------------------

// A type-in box as the editor has one: a text field that answers the desktop's editing keys.
BOOL TypeInKeyEquivalent(id self, SEL selector, id event)
{
    CNSObject* object = AsKitObject(event);
    const SEL action = CNSTextField::GetEditingShortcutAction(
        object && object->IsKindOfClass(CNSEvent::GetNSEventClass())
            ? static_cast<CNSEvent*>(object)
            : nullptr);
    if (action && static_cast<CNSTextField*>(AsKitObject(self))->IsEditing())
        return NSApp()->SendAction(action, nullptr, nullptr);
    return SendSuperBOOLObject(CNSTextField::GetNSTextFieldClass(), self, selector, event);
}

Class TypeInFieldClass()
{
    Class cls = LookUpClass("G2X11TypeInField");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSTextField::GetNSTextFieldClass(), "G2X11TypeInField");
    AddMethod(cls, RegisterSelector("performKeyEquivalent:"), &TypeInKeyEquivalent);
    RegisterClassPair(cls);
    return cls;
}

// Another program that owns the CLIPBOARD, on a connection and a thread of its own: it answers
// requests for the targets it offers, each as its offer says, refuses the others and records
// the time of every request. It may send a longer text in parts (the incremental transfer),
// break such a transfer off, answer slowly, never answer, or answer an earlier request late.
// A text sent whole is one answer however large: it is written in pieces the server takes.
class CClipboardOwner
{
public:
    struct SOffer
    {
        std::string Target;
        std::string Text;
        // The answer's type (empty: the target).
        std::string Type;
        // Sent in parts of this many bytes when the text is longer (0: whole).
        size_t Part = 0;
        // The part (counted from 0) sent as 32-bit data instead of text.
        int BrokenPart = -1;
        // How long the owner takes to answer (or to refuse).
        int DelayMs = 0;
        bool Refuse = false;
        bool Silent = false;
    };

    ~CClipboardOwner() { Stop(); }

    bool Start(const std::string& display, const char* target, const std::string& text,
               size_t part = 0)
    {
        SOffer offer;
        offer.Target = target;
        offer.Text = text;
        offer.Part = part;
        return Start(display, {offer});
    }

    // holdFirst: the first request stays unanswered until the next one comes; then it is
    // answered late (with lateText, or refused when there is none) and the next one 300 ms
    // after.
    bool Start(const std::string& display, const std::vector<SOffer>& offers,
               bool holdFirst = false, const char* lateText = nullptr)
    {
        m_X = XOpenDisplay(display.c_str());
        if (!m_X)
            return false;
        m_Window = XCreateSimpleWindow(m_X, DefaultRootWindow(m_X), 0, 0, 1, 1, 0, 0, 0);
        m_Clipboard = XInternAtom(m_X, "CLIPBOARD", False);
        m_Offers = offers;
        m_HoldFirst = holdFirst;
        m_LateText = lateText ? lateText : "";
        m_LateRefused = lateText == nullptr;
        XSetSelectionOwner(m_X, m_Clipboard, m_Window, CurrentTime);
        if (XGetSelectionOwner(m_X, m_Clipboard) != m_Window)
            return false;
        m_Thread = std::thread([this] { Serve(); });
        return true;
    }

    void Stop()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_X)
            XCloseDisplay(m_X);
        m_X = nullptr;
    }

    // The times the requests carried, in order (after Stop).
    const std::vector<Time>& GetRequestTimes() const { return m_Times; }

private:
    const SOffer* Find(Atom target) const
    {
        for (const SOffer& offer : m_Offers)
            if (XInternAtom(m_X, offer.Target.c_str(), False) == target)
                return &offer;
        return nullptr;
    }

    void Reply(const XSelectionRequestEvent& request, Atom property)
    {
        ::Testing::ReplyToSelectionRequest(m_X, request, property);
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        const SOffer* offer = Find(request.target);
        if (offer && offer->Silent)
            return;
        if (offer && offer->DelayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(offer->DelayMs));
        if (!offer || offer->Refuse)
        {
            Reply(request, None);
            return;
        }
        const Atom type =
            XInternAtom(m_X, (offer->Type.empty() ? offer->Target : offer->Type).c_str(), False);
        if (offer->Part && offer->Text.size() > offer->Part)
        {
            XSelectInput(m_X, request.requestor, PropertyChangeMask);
            const long size = static_cast<long>(offer->Text.size());
            XChangeProperty(m_X, request.requestor, request.property,
                            XInternAtom(m_X, "INCR", False), 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            m_Requestor = request.requestor;
            m_Property = request.property;
            m_Type = type;
            m_Sending = offer;
            m_Sent = 0;
            m_PartIndex = 0;
        }
        else
        {
            const size_t piece = 1 << 20;
            size_t at = 0;
            do
            {
                const size_t size = std::min(piece, offer->Text.size() - at);
                XChangeProperty(m_X, request.requestor, request.property, type, 8,
                                at == 0 ? PropModeReplace : PropModeAppend,
                                reinterpret_cast<const unsigned char*>(offer->Text.data() + at),
                                static_cast<int>(size));
                at += size;
            } while (at < offer->Text.size());
        }
        Reply(request, request.property);
    }

    // The requestor took the last part: the next one, empty at the end.
    void SendPart()
    {
        const SOffer& offer = *m_Sending;
        const std::string part = offer.Text.substr(std::min(m_Sent, offer.Text.size()), offer.Part);
        if (m_PartIndex++ == offer.BrokenPart)
        {
            const long numbers[4] = {1, 2, 3, 4};
            XChangeProperty(m_X, m_Requestor, m_Property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(numbers), 4);
        }
        else
            XChangeProperty(m_X, m_Requestor, m_Property, m_Type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(part.data()),
                            static_cast<int>(part.size()));
        XFlush(m_X);
        m_Sent += part.size();
        if (part.empty())
            m_Requestor = 0;
    }

    void Serve()
    {
        while (!m_Stop)
        {
            while (XPending(m_X) > 0)
            {
                XEvent event;
                XNextEvent(m_X, &event);
                if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                    m_Requestor && event.xproperty.window == m_Requestor &&
                    event.xproperty.atom == m_Property)
                {
                    SendPart();
                    continue;
                }
                if (event.type != SelectionRequest)
                    continue;
                const XSelectionRequestEvent& request = event.xselectionrequest;
                m_Times.push_back(request.time);
                if (m_HoldFirst)
                {
                    m_HoldFirst = false;
                    m_Held = request;
                    m_Holding = true;
                    continue;
                }
                if (m_Holding)
                {
                    m_Holding = false;
                    if (m_LateRefused)
                        Reply(m_Held, None);
                    else
                    {
                        XChangeProperty(m_X, m_Held.requestor, m_Held.property, m_Held.target, 8,
                                        PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(m_LateText.data()),
                                        static_cast<int>(m_LateText.size()));
                        Reply(m_Held, m_Held.property);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
                Answer(request);
            }
            pollfd fd = {ConnectionNumber(m_X), POLLIN, 0};
            poll(&fd, 1, 20);
        }
    }

    Display* m_X = nullptr;
    Window m_Window = 0;
    Atom m_Clipboard = 0;
    std::vector<SOffer> m_Offers;
    bool m_HoldFirst = false;
    bool m_Holding = false;
    XSelectionRequestEvent m_Held = {};
    std::string m_LateText;
    bool m_LateRefused = true;
    std::vector<Time> m_Times;
    // The incremental transfer going on.
    Window m_Requestor = 0;
    Atom m_Property = 0;
    Atom m_Type = 0;
    const SOffer* m_Sending = nullptr;
    size_t m_Sent = 0;
    int m_PartIndex = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

class X11ClipboardTest : public X11PresenterWindowManagerTest
{
protected:
    struct SAnswer
    {
        bool Answered = false;
        Atom Type = None;
        std::string Bytes;
        std::vector<Atom> Atoms;
    };

    // What the CLIPBOARD's owner answers another program (the peer) asking for a target; the
    // presenter handles its events meanwhile.
    SAnswer ReadClipboard(const char* target)
    {
        SAnswer answer;
        const Window requestor =
            XCreateSimpleWindow(m_Peer, DefaultRootWindow(m_Peer), 0, 0, 1, 1, 0, 0, 0);
        const Atom property = XInternAtom(m_Peer, "PEER_PASTE", False);
        XConvertSelection(m_Peer, XInternAtom(m_Peer, "CLIPBOARD", False),
                          XInternAtom(m_Peer, target, False), property, requestor, CurrentTime);
        XSync(m_Peer, False);
        XEvent event;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer.Answered && std::chrono::steady_clock::now() < deadline)
        {
            m_Presenter.ProcessEvents();
            m_Presenter.Sync();
            answer.Answered = XCheckTypedWindowEvent(m_Peer, requestor, SelectionNotify, &event);
            if (!answer.Answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (answer.Answered && event.xselection.property != None)
        {
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_Peer, requestor, property, 0, 1 << 20, True, AnyPropertyType,
                                   &answer.Type, &format, &count, &after, &data) == Success &&
                data)
            {
                if (format == 8)
                    answer.Bytes.assign(reinterpret_cast<const char*>(data), count);
                else if (format == 32)
                    answer.Atoms.assign(reinterpret_cast<const Atom*>(data),
                                        reinterpret_cast<const Atom*>(data) + count);
            }
            if (data)
                XFree(data);
        }
        XDestroyWindow(m_Peer, requestor);
        XSync(m_Peer, False);
        return answer;
    }

    void Key(Window xw, KeySym sym, unsigned state, Time time = CurrentTime)
    {
        XEvent key = {};
        key.type = KeyPress;
        key.xkey.time = time;
        key.xkey.root = DefaultRootWindow(m_Peer);
        key.xkey.keycode = XKeysymToKeycode(m_Peer, sym);
        key.xkey.state = state;
        key.xkey.same_screen = True;
        Send(xw, key, KeyPressMask);
        key.type = KeyRelease;
        Send(xw, key, KeyReleaseMask);
    }

    // Ctrl+C in a type-in box reaches the desktop's clipboard, and Ctrl+V pastes what another
    // program copied; with no answer from the clipboard's owner, or no owner, nothing is pasted
    // (not the last text copied or pasted in the process). What was copied is served after its
    // window is gone.
    void CopyAndPasteWithOtherPrograms(bool managed)
    {
        CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(),
                                           NSMakeRect(40, 300, 240, 80), kNSTitledWindowMask);
        CNSTextField* field = static_cast<CNSTextField*>(
            CNSView::New(TypeInFieldClass(), NSMakeRect(10, 30, 200, 22)));
        field->SetStringValueText("0.25 \xc2\xb5s");
        window->GetContentView()->AddSubview(field);
        Release(field);
        window->MakeKeyAndOrderFront(nullptr);
        window->MakeFirstResponder(field);
        Settle();
        const Window xw = m_Presenter.GetXWindow(window);
        ASSERT_NE(0u, xw);
        if (managed)
        {
            ASSERT_TRUE(SettleUntil([&] { return Framed(xw); }));
        }
        ASSERT_TRUE(field->IsEditing());

        // The whole text is selected as the edit starts: Ctrl+C copies it.
        Key(xw, XK_c, ControlMask);
        SAnswer utf8 = ReadClipboard("UTF8_STRING");
        ASSERT_TRUE(utf8.Answered) << "no answer from the clipboard's owner";
        EXPECT_EQ(XInternAtom(m_Peer, "UTF8_STRING", False), utf8.Type);
        EXPECT_EQ("0.25 \xc2\xb5s", utf8.Bytes);
        const SAnswer latin1 = ReadClipboard("STRING");
        EXPECT_EQ(static_cast<Atom>(XA_STRING), latin1.Type);
        EXPECT_EQ("0.25 \xb5s", latin1.Bytes);
        const SAnswer targets = ReadClipboard("TARGETS");
        for (const char* name : {"TARGETS", "UTF8_STRING", "STRING"})
            EXPECT_NE(targets.Atoms.end(), std::find(targets.Atoms.begin(), targets.Atoms.end(),
                                                     XInternAtom(m_Peer, name, False)))
                << name;
        const SAnswer image = ReadClipboard("PIXMAP");
        EXPECT_TRUE(image.Answered);
        EXPECT_EQ(static_cast<Atom>(None), image.Type) << "a target it does not have is refused";

        // Another program copies: Ctrl+V pastes its text, UTF-8 or Latin-1, whole or in parts.
        struct SCase
        {
            const char* Target;
            std::string Text;
            std::string Pasted;
            size_t Part;
        };
        // Three parts, and within what a one-line box takes from a paste.
        std::string longText;
        for (int i = 0; i < 300; ++i)
            longText += "0123456789";
        const SCase cases[] = {
            {"UTF8_STRING", "from elsewhere \xe2\x88\x92", "from elsewhere \xe2\x88\x92", 0},
            {"UTF8_STRING", longText, longText, 1024},
            {"STRING", "latin \xb5", "latin \xc2\xb5", 0},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.Target) + " in parts of " + std::to_string(c.Part));
            CClipboardOwner owner;
            ASSERT_TRUE(owner.Start(m_Name, c.Target, c.Text, c.Part));
            Key(xw, XK_a, ControlMask);
            Key(xw, XK_v, ControlMask);
            EXPECT_EQ(c.Pasted, field->GetStringValueText());
        }

        // An owner that never answers (the peer), then none (the peer's window gone): nothing
        // is pasted.
        const Window silent =
            XCreateSimpleWindow(m_Peer, DefaultRootWindow(m_Peer), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_Peer, XInternAtom(m_Peer, "CLIPBOARD", False), silent, CurrentTime);
        XSync(m_Peer, False);
        Key(xw, XK_a, ControlMask);
        Key(xw, XK_x, 0);
        Key(xw, XK_v, ControlMask);
        EXPECT_EQ("x", field->GetStringValueText());
        XDestroyWindow(m_Peer, silent);
        XSync(m_Peer, False);
        Key(xw, XK_v, ControlMask);
        EXPECT_EQ("x", field->GetStringValueText());

        // Copied again, pasted while the process owns the clipboard, and served after the
        // window is gone.
        Key(xw, XK_a, ControlMask);
        Key(xw, XK_c, ControlMask);
        Key(xw, XK_v, ControlMask);
        Key(xw, XK_v, ControlMask);
        EXPECT_EQ("xx", field->GetStringValueText());
        window->Close();
        Settle();
        utf8 = ReadClipboard("UTF8_STRING");
        EXPECT_TRUE(utf8.Answered);
        EXPECT_EQ("x", utf8.Bytes);
        EXPECT_TRUE(GetFaults().empty()) << FaultText();
    }

    // The server's time now (a little later than the last time asked), as a real event has it.
    Time ServerTime()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const Window probe =
            XCreateSimpleWindow(m_Peer, DefaultRootWindow(m_Peer), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_Peer, probe, PropertyChangeMask);
        XChangeProperty(m_Peer, probe, XInternAtom(m_Peer, "PEER_TIME", False), XA_STRING, 8,
                        PropModeAppend, nullptr, 0);
        XEvent event;
        XWindowEvent(m_Peer, probe, PropertyChangeMask, &event);
        XDestroyWindow(m_Peer, probe);
        XSync(m_Peer, False);
        return event.xproperty.time;
    }
};

TEST_F(X11ClipboardTest, CopyAndPasteWithOtherProgramsOnABareServer)
{
    START_XVFB_OR_SKIP();
    CopyAndPasteWithOtherPrograms(false);
}

TEST_F(X11ClipboardTest, CopyAndPasteWithOtherProgramsUnderAWindowManager)
{
    START_WINDOW_MANAGER_OR_SKIP();
    CopyAndPasteWithOtherPrograms(true);
}

// What another program's answers give a paste into a type-in box: one wait for the whole paste,
// UTF-8 text only (Latin-1 converted, bytes that are not UTF-8 or hold a NUL refused, line
// breaks and tabs pasted as spaces), a broken transfer in
// parts refused, a huge text bounded, an answer past the read bound refused, and only the
// answer to this paste's own request taken. Where the answer is refused, too late or never
// comes, nothing is pasted: never the text the process copied before the other program took
// the clipboard. Every request carries the time of the key that caused it.
TEST_F(X11ClipboardTest, APasteTakesOnlyTextAnsweredToItsOwnRequestInTime)
{
    START_XVFB_OR_SKIP();
    CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(40, 300, 240, 80),
                                       kNSTitledWindowMask);
    CNSTextField* field =
        static_cast<CNSTextField*>(CNSView::New(TypeInFieldClass(), NSMakeRect(10, 30, 200, 22)));
    window->GetContentView()->AddSubview(field);
    Release(field);
    window->MakeKeyAndOrderFront(nullptr);
    window->MakeFirstResponder(field);
    Settle();
    const Window xw = m_Presenter.GetXWindow(window);
    ASSERT_NE(0u, xw);
    ASSERT_TRUE(field->IsEditing());

    using SOffer = CClipboardOwner::SOffer;
    const auto offer = [](const char* target, const std::string& text)
    {
        SOffer o;
        o.Target = target;
        o.Text = text;
        return o;
    };
    const auto refuse = [](const char* target, int delayMs)
    {
        SOffer o;
        o.Target = target;
        o.Refuse = true;
        o.DelayMs = delayMs;
        return o;
    };
    const auto slow = [&](const char* target, const std::string& text, int delayMs)
    {
        SOffer o = offer(target, text);
        o.DelayMs = delayMs;
        return o;
    };
    SOffer typedLatin1 = offer("UTF8_STRING", "caf\xe9");
    typedLatin1.Type = "STRING";
    SOffer broken = offer("UTF8_STRING", std::string(3000, 'b'));
    broken.Part = 1024;
    broken.BrokenPart = 1;
    SOffer huge = offer("UTF8_STRING", std::string(1000000, 'x'));
    huge.Part = 65536;
    // Past the bound in one piece (no incremental transfer): refused from its size alone.
    const SOffer overBound =
        offer("UTF8_STRING", std::string(CX11Clipboard::kMaxReadBytes + 4 * 1024 * 1024, 'y'));
    SOffer silent = offer("UTF8_STRING", "never sent");
    silent.Silent = true;
    // Not text: "2" and "3" around a NUL.
    const std::string nul{'2', '\0', '3'};
    // What the box holds when nothing is pasted (typed before each paste).
    const std::string kept = "0";
    struct SCase
    {
        const char* Name;
        std::vector<SOffer> Offers;
        std::string Pasted;
        // An earlier paste whose request is answered late (refused without a late text).
        bool Late;
        const char* LateText;
    };
    const SCase cases[] = {
        {"Latin-1 from STRING",
         {refuse("UTF8_STRING", 0), offer("STRING", "latin \xb5")},
         "latin \xc2\xb5",
         false,
         nullptr},
        {"UTF8_STRING not UTF-8, STRING read as Latin-1",
         {offer("UTF8_STRING", "caf\xe9"), offer("STRING", "caf\xe9")},
         "caf\xc3\xa9",
         false,
         nullptr},
        {"UTF8_STRING not UTF-8 and nothing else",
         {offer("UTF8_STRING", "3\xe9")},
         kept,
         false,
         nullptr},
        {"UTF8_STRING not UTF-8, STRING refused",
         {offer("UTF8_STRING", "caf\xe9"), refuse("STRING", 0)},
         kept,
         false,
         nullptr},
        {"UTF-8", {offer("UTF8_STRING", "caf\xc3\xa9")}, "caf\xc3\xa9", false, nullptr},
        {"UTF8_STRING holding a NUL", {offer("UTF8_STRING", nul)}, kept, false, nullptr},
        {"STRING holding a NUL",
         {refuse("UTF8_STRING", 0), offer("STRING", nul)},
         kept,
         false,
         nullptr},
        {"lines in a one-line box", {offer("UTF8_STRING", "a\nb\tc")}, "a b c", false, nullptr},
        {"an answer of type STRING is Latin-1", {typedLatin1}, "caf\xc3\xa9", false, nullptr},
        {"a transfer in parts broken off", {broken}, kept, false, nullptr},
        {"a slow owner within the one wait",
         {refuse("UTF8_STRING", 600), slow("STRING", "slow \xb5", 400)},
         "slow \xc2\xb5",
         false,
         nullptr},
        {"a slow owner past the one wait",
         {refuse("UTF8_STRING", 1200), slow("STRING", "too late", 1600)},
         kept,
         false,
         nullptr},
        {"an owner that never answers", {silent}, kept, false, nullptr},
        {"an answer past the bound in one piece", {overBound}, kept, false, nullptr},
        {"a huge text in a one-line box",
         {huge},
         std::string(CNSTextField::kMaxPasteCharacters, 'x'),
         false,
         nullptr},
        {"a late refusal of the earlier paste",
         {offer("UTF8_STRING", "fresh")},
         "fresh",
         true,
         nullptr},
        {"a late text for the earlier paste",
         {offer("UTF8_STRING", "fresh")},
         "fresh",
         true,
         "stale"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The editor's own copy, pasted while the process owns the clipboard.
        m_Driver.SetPasteboard("mine");
        Key(xw, XK_a, ControlMask);
        Key(xw, XK_v, ControlMask);
        EXPECT_EQ("mine", field->GetStringValueText());
        Key(xw, XK_a, ControlMask);
        Key(xw, XK_0, 0);
        ASSERT_EQ(kept, field->GetStringValueText());
        CClipboardOwner owner;
        ASSERT_TRUE(owner.Start(m_Name, c.Offers, c.Late, c.LateText));
        std::vector<Time> keyTimes;
        const auto paste = [&]
        {
            const Time time = ServerTime();
            keyTimes.push_back(time);
            Key(xw, XK_a, ControlMask, time);
            Key(xw, XK_v, ControlMask, time);
        };
        if (c.Late)
        {
            paste();
            EXPECT_EQ(kept, field->GetStringValueText());
        }
        paste();
        // (Shown in part: a huge text must not flood the log.)
        const std::string pasted = field->GetStringValueText();
        EXPECT_EQ(c.Pasted.substr(0, 100), pasted.substr(0, 100));
        EXPECT_EQ(c.Pasted.size(), pasted.size());
        EXPECT_TRUE(c.Pasted == pasted);
        owner.Stop();
        ASSERT_FALSE(owner.GetRequestTimes().empty());
        for (const Time time : owner.GetRequestTimes())
            EXPECT_NE(keyTimes.end(), std::find(keyTimes.begin(), keyTimes.end(), time))
                << "a request at " << time;
    }
    window->Close();
    Settle();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

} // namespace
} // namespace Kit
} // namespace Platform
