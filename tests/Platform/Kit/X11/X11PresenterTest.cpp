// The X11 presenter against an Xvfb of the test's own: the only tests that start a program.
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/X11/X11Presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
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
    Seen().push_back(SSeen{GetSelectorName(selector), d.Location, d.DeltaX, d.DeltaY,
                           d.Characters, d.ClickCount, d.ModifierFlags});
}

void FillRed(id, SEL, NSRect rect)
{
    Q::ContextRef port = CNSGraphicsContext::CurrentContext()->GetGraphicsPort();
    Q::ContextSetRGBFillColor(port, 1, 0, 0, 1);
    Q::ContextFillRect(port, Q::RectMake(rect.origin.x, rect.origin.y, rect.size.width,
                                         rect.size.height));
}

BOOL Yes(id, SEL)
{
    return YES;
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
    for (const char* name : {"mouseDown:", "mouseUp:", "mouseDragged:", "rightMouseDown:",
                             "otherMouseDown:", "scrollWheel:", "keyDown:", "keyUp:",
                             "flagsChanged:", "onNotice:"})
        AddMethod(cls, RegisterSelector(name), &RecordEvent);
    RegisterClassPair(cls);
    return cls;
}

// --- Xvfb ----------------------------------------------------------------------------------------

bool FindXvfb(std::string* path)
{
    const char* env = std::getenv("PATH");
    std::string paths = env ? env : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= paths.size())
    {
        const size_t end = paths.find(':', start);
        const std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos
                                                                              : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0)
        {
            *path = candidate;
            return true;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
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
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
        Testing::CKitTest::TearDown();
    }

    // Starts Xvfb on a display number of its own choosing (-displayfd); false when it fails.
    bool StartXvfb()
    {
        std::string xvfb;
        if (!FindXvfb(&xvfb))
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fdText = std::to_string(fds[1]);
        std::vector<std::string> args = {xvfb,        "-displayfd", fdText, "-nolisten",
                                         "tcp",       "-screen",    "0",    "640x480x24"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            // The server goes when the test program goes, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execv(xvfb.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (m_Pid < 0)
        {
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd pfd = {fds[0], POLLIN, 0};
        while (poll(&pfd, 1, 20000) > 0)
        {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return false;
        m_Name = ":" + number;
        m_Peer = XOpenDisplay(m_Name.c_str());
        return m_Peer != nullptr;
    }

    CNSWindow* MakeRedWindow(double width, double height)
    {
        CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(),
                                           NSMakeRect(40, 300, width, height), 0);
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

    pid_t m_Pid = -1;
    std::string m_Name;
    Display* m_Peer = nullptr;
    CX11Presenter m_Presenter;
    CKitDriver m_Driver;
};

#define START_XVFB_OR_SKIP()                                                                      \
    do                                                                                            \
    {                                                                                             \
        std::string xvfbPath;                                                                     \
        if (!FindXvfb(&xvfbPath))                                                                 \
            GTEST_SKIP() << "Xvfb not found (Debian package xvfb)";                               \
        ASSERT_TRUE(StartXvfb()) << "Xvfb did not start";                                        \
        ASSERT_TRUE(m_Presenter.Start(m_Name.c_str())) << m_Presenter.GetError();                 \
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
    CNSNotificationCenter::DefaultCenter()->AddObserver(
        observer, RegisterSelector("onNotice:"), NSWindowDidResizeNotification, window);
    const NSRect before = window->GetFrame();

    XEvent configure = {};
    configure.type = ConfigureNotify;
    configure.xconfigure.event = xw;
    configure.xconfigure.window = xw;
    configure.xconfigure.x = 40;
    configure.xconfigure.y = 80;
    configure.xconfigure.width = 300;
    configure.xconfigure.height = 150;
    Send(xw, configure, StructureNotifyMask);
    const NSRect after = window->GetFrame();
    EXPECT_EQ(300, after.size.width);
    EXPECT_EQ(150, after.size.height);
    EXPECT_EQ(before.origin.y + before.size.height, after.origin.y + after.size.height);
    size_t resizes = 0;
    for (const SSeen& s : Seen())
        resizes += s.Selector == "onNotice:";
    EXPECT_EQ(1u, resizes);

    CNSNotificationCenter::DefaultCenter()->AddObserver(
        observer, RegisterSelector("onNotice:"), NSWindowWillCloseNotification, window);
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
    XEvent motion = {};
    motion.type = MotionNotify;
    motion.xmotion.root = DefaultRootWindow(m_Peer);
    motion.xmotion.x = 50;
    motion.xmotion.y = 50;
    motion.xmotion.same_screen = True;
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

} // namespace
} // namespace Kit
} // namespace Platform
