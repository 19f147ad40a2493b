// plughost showing the mono plug-in's editor live on an Xvfb of the test's own, as a person
// runs it on a desktop: the editor stays open after the input ends until its window is closed.
#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Platform/Kit/X11/X11CallLog.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/TestData.h"

// gtest before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// After gtest too (it includes Xlib).
#include "Platform/Kit/X11/WindowManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

namespace
{

// A preferences folder of its own whose global settings name the skin given (by default the
// one-colour test skin).
std::string PreferencesWithSolidSkin(const std::string& name, std::string skin = std::string())
{
    const std::string folder =
        testing::TempDir() + "plughost_live_" + name + "_" + std::to_string(getpid());
    const std::string plugin = folder + "/Velmora Audio/QuorvaneMono";
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/Velmora Audio").c_str(), 0700);
    mkdir(plugin.c_str(), 0700);
    if (skin.empty())
    {
        char path[PATH_MAX];
        if (realpath((TestSupport::TestDataFolder() + "/Skins/solid.xml").c_str(), path))
            skin = path;
    }
    std::ofstream pref(plugin + "/global.pref");
    pref << "<GlobalSettings><version>3</version><skinFile>" << skin
         << "</skinFile></GlobalSettings>";
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The managed top-level windows that are mapped (the window manager's clients) with a title:
// children of the root, or under a window manager within the frames it put them in.
void FindNamed(Display* display, Window window, const char* title, int depth,
               std::vector<Window>* found)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect)
        {
            if (XFetchName(display, children[i], &name) && name && std::string(name) == title)
                found->push_back(children[i]);
            else if (depth > 1)
                FindNamed(display, children[i], title, depth - 1, found);
        }
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
}

std::vector<Window> ManagedWindows(Display* display, const char* title)
{
    std::vector<Window> found;
    FindNamed(display, DefaultRootWindow(display), title, 3, &found);
    return found;
}

// plughost's windows come and go while the test looks at them (BadWindow and the like).
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Asks the window to close, as the window manager's close button does.
void AskToClose(Display* display, Window window)
{
    XEvent close = {};
    close.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XSync(display, False);
}

// plughost's mapped pop-ups (menus, the type-in box: override-redirect windows of its class).
size_t PlugHostPopups(Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    size_t popups = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        XClassHint hint = {};
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.override_redirect &&
            XGetClassHint(display, children[i], &hint))
        {
            popups += hint.res_name && std::string(hint.res_name) == "plughost";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children)
        XFree(children);
    return popups;
}

// A double click of the first button at a point of the root window. The four events go to the
// server in one request buffer, so that its times for the two presses, by which the program
// counts clicks, lie together however late the test runs.
void DoubleClick(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    for (int click = 0; click < 2; ++click)
    {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    XSync(display, False);
}

class PlugHostLiveTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { XSetErrorHandler(&IgnoreXErrors); }
    void TearDown() override
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
        if (m_Peer)
            XCloseDisplay(m_Peer);
    }

    void Launch(const std::vector<std::string>& arguments, const std::string& preferences,
                const std::string& outputPath)
    {
        m_Pid = ::Testing::StartPlugHost(arguments, m_Xvfb.GetName(), preferences, outputPath);
    }

    // Waits (real time, at most the seconds given) for the program to end; -1 when it did not.
    int WaitForExit(double seconds) { return ::Testing::WaitForPlugHost(m_Pid, seconds); }

    // Asks the window to close until the run ends: a request the program did not take (it may
    // come before the window manager let go of a grab) is sent again, three times in all. The
    // exit status, -1 when the run did not end.
    int CloseUntilEnded(Window window)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            AskToClose(m_Peer, window);
            const int exitCode = WaitForExit(20);
            if (exitCode >= 0 || m_Pid <= 0)
                return exitCode;
        }
        return -1;
    }

    // A one-colour skin of 2,400 x 1,300 pixels: larger than the tests' 800 x 600 screen.
    static void WriteSkinLargerThanTheScreen(const std::string& path)
    {
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SKIN width=\"2400\" "
               "height=\"1300\" background_color=\"#102030\"></SKIN>\n";
    }

    ::Testing::CXvfbServer m_Xvfb;
    Display* m_Peer = nullptr;
    pid_t m_Pid = -1;
};

// Starts the test's own Xvfb with a screen of the size given ("800x600x24") and opens it as the
// test's peer; skips the test where Xvfb is not installed.
#define START_DISPLAY_OR_SKIP(screen)                                                              \
    do                                                                                             \
    {                                                                                              \
        SKIP_WITHOUT_XVFB();                                                                       \
        ASSERT_TRUE(m_Xvfb.Start(screen)) << "Xvfb did not start";                                 \
        m_Peer = XOpenDisplay(m_Xvfb.GetName().c_str());                                           \
        ASSERT_NE(nullptr, m_Peer);                                                                \
    } while (false)

// Starts openbox as the window manager (the variable named) on the display the test started,
// or skips the test where openbox is not installed.
#define START_OPENBOX_OR_SKIP(windowManager)                                                       \
    std::string openbox;                                                                           \
    if (!::Testing::FindProgram("openbox", &openbox))                                              \
        GTEST_SKIP() << "openbox not found (Debian package openbox)";                              \
    ::Testing::COpenbox windowManager;                                                             \
    ASSERT_TRUE(windowManager.Start(openbox, m_Xvfb.GetName(), m_Peer)) << "openbox did not start"

TEST_P(PlugHostLiveTest, TheEditorStaysOpenUntilItsWindowIsClosed)
{
    START_DISPLAY_OR_SKIP("800x600x24");
    const std::string mode = GetParam();
    const std::string preferences = PreferencesWithSolidSkin(mode.substr(2));
    const std::string base =
        testing::TempDir() + "plughost_live_" + std::to_string(getpid()) + "_" + mode.substr(2);
    const std::string chunk = base + ".chunk";
    const std::string output = base + ".txt";
    const std::string screenshot = base + ".png";
    std::remove(chunk.c_str());
    std::remove(screenshot.c_str());
    // A tenth of a second of input: without --loop or --hold the run would be over at once.
    Launch({QUORVANE_MONO_MODULE, "--show", mode, "--signal", "silence", "--seconds", "0.1",
            "--save-chunk", chunk, "--screenshot", screenshot},
           preferences, output);
    ASSERT_GT(m_Pid, 0);

    // The editor's window appears (the program starts under the sanitizers: a generous wait).
    std::vector<Window> windows;
    for (int i = 0; i < 1500 && windows.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        windows = ManagedWindows(m_Peer, "QuorvaneMono");
        int status = 0;
        ASSERT_EQ(0, waitpid(m_Pid, &status, WNOHANG)) << ReadFile(output);
    }
    ASSERT_EQ(1u, windows.size()) << ReadFile(output);

    // Well after the input's end it is still there, and so is the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(1u, ManagedWindows(m_Peer, "QuorvaneMono").size());
    int status = 0;
    ASSERT_EQ(0, waitpid(m_Pid, &status, WNOHANG)) << ReadFile(output);

    // The window manager asks the window to close: the run ends cleanly.
    int exitCode = CloseUntilEnded(windows[0]);
    if (exitCode < 0 && m_Pid > 0)
    {
        // Not ended: an interrupt ends it (and lets it tell what it was doing).
        kill(m_Pid, SIGINT);
        WaitForExit(30);
    }
    EXPECT_EQ(0, exitCode) << ReadFile(output);
    const std::string text = ReadFile(output);
    EXPECT_NE(std::string::npos, text.find("(end)")) << text;
    EXPECT_GT(ReadFile(chunk).size(), 56u) << text;
    // What the screen showed of the editor at the end, as a PNG picture.
    EXPECT_EQ(std::string("\x89PNG"), ReadFile(screenshot).substr(0, 4)) << text;
}

// Waits (real time, at most the seconds given) for a managed window of that title.
std::vector<Window> WaitForWindows(Display* display, const char* title, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<Window> windows = ManagedWindows(display, title);
    while (windows.empty() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        windows = ManagedWindows(display, title);
    }
    return windows;
}

// Polls (real time) until the condition holds, within 20 s (or the seconds given): a busy
// machine running the program under the sanitizers may lag far behind the test.
template <class F> bool WaitUntil(F condition, double seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether the window is shown with its top-left corner at that point of the root window.
bool StandsAt(Display* display, Window window, int x, int y)
{
    XWindowAttributes attributes;
    int rootX = 0, rootY = 0;
    Window child = 0;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable &&
           XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                                 &child) &&
           rootX == x && rootY == y;
}

// On a display the screen's size stays the bound: an editor larger than the screen is shown
// cut to it, and the editor says so once, in an alert.
class PlugHostLiveScreenTest : public PlugHostLiveTest
{
};

TEST_F(PlugHostLiveScreenTest, AnEditorLargerThanTheScreenIsCutAndSaysSoOnce)
{
    START_DISPLAY_OR_SKIP("800x600x24");
    const std::string base = testing::TempDir() + "plughost_live_cut_" + std::to_string(getpid());
    const std::string skin = base + ".xml";
    WriteSkinLargerThanTheScreen(skin);
    const std::string preferences = PreferencesWithSolidSkin("cut", skin);
    const std::string output = base + ".txt";
    Launch({QUORVANE_MONO_MODULE, "--show", "--hold", "--verbose", "--signal", "silence",
            "--seconds", "0.1"},
           preferences, output);
    ASSERT_GT(m_Pid, 0);

    // The alert comes as the editor opens (the program starts under the sanitizers: a
    // generous wait); it is closed as a person closes it.
    std::vector<Window> alerts = WaitForWindows(m_Peer, "Alert", 30);
    ASSERT_EQ(1u, alerts.size()) << ReadFile(output);
    AskToClose(m_Peer, alerts[0]);
    const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 30);
    ASSERT_EQ(1u, editors.size()) << ReadFile(output);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, editors[0], &attributes));
    EXPECT_EQ(800, attributes.width);
    EXPECT_EQ(600, attributes.height);
    // Nothing more is said while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(ManagedWindows(m_Peer, "Alert").empty());

    EXPECT_EQ(0, CloseUntilEnded(editors[0])) << ReadFile(output);
    const std::string text = ReadFile(output);
    const size_t told = text.find("alert: Editor Cut to the Screen: The editor is 2400 x 1300 "
                                  "pixels, larger than the screen lets its window be: only its "
                                  "top-left 800 x 600 pixels are shown.");
    EXPECT_NE(std::string::npos, told) << text;
    EXPECT_EQ(std::string::npos, text.find("Editor Cut", told + 20)) << text;
    std::remove(skin.c_str());
}

// A dock window along an edge of the screen that keeps windows off a strip (as a desktop's panel
// does): left, right, top, bottom widths as the window manager's hints count them.
Window MakePanel(Display* display, int x, int y, int width, int height, long left, long right,
                 long top, long bottom)
{
    const Window root = DefaultRootWindow(display);
    const Window panel = XCreateSimpleWindow(display, root, x, y, static_cast<unsigned>(width),
                                             static_cast<unsigned>(height), 0, 0, 0x303030);
    Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    long strut[12] = {
        left, right,           top, bottom,         0, screenHeight - 1, 0, screenHeight - 1,
        0,    screenWidth - 1, 0,   screenWidth - 1};
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
    XMapWindow(display, panel);
    XSync(display, False);
    return panel;
}

// The four longs of a window's 32-bit property (empty when it has none).
std::vector<long> LongsOf(Display* display, Window window, const char* property)
{
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return values;
}

// The first desktop's work area as the window manager publishes it (the presenter reads the
// current desktop's).
std::vector<long> FirstWorkArea(Display* display)
{
    std::vector<long> all = LongsOf(display, DefaultRootWindow(display), "_NET_WORKAREA");
    all.resize(std::min<size_t>(all.size(), 4));
    return all;
}

struct SPlace
{
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

SPlace PlaceOf(Display* display, Window window)
{
    SPlace place;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &place.Left,
                          &place.Top, &child);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes))
    {
        place.Width = attributes.width;
        place.Height = attributes.height;
    }
    return place;
}

// Under a window manager, on a 1280 x 1024 screen with a 40-pixel panel along the bottom and a
// 60-pixel one on the right, an editor of 1400 x 1100 is held to the work area less the frame
// the window manager puts around it: all of its window is shown, the alert says how much of
// the editor that is, and it is centred on where the editor went.
TEST_F(PlugHostLiveScreenTest, UnderAWindowManagerTheEditorIsHeldToTheWorkAreaLessItsFrame)
{
    START_DISPLAY_OR_SKIP("1280x1024x24");
    START_OPENBOX_OR_SKIP(windowManager);
    MakePanel(m_Peer, 0, 984, 1280, 40, 0, 0, 0, 40);
    MakePanel(m_Peer, 1220, 0, 60, 984, 0, 60, 0, 0);
    const std::vector<long> workArea = {0, 0, 1220, 984};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FirstWorkArea(m_Peer) != workArea && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(workArea, FirstWorkArea(m_Peer));

    const std::string base =
        testing::TempDir() + "plughost_live_work_area_" + std::to_string(getpid());
    const std::string skin = base + ".xml";
    {
        std::ofstream out(skin);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SKIN width=\"1400\" "
               "height=\"1100\" background_color=\"#102030\"></SKIN>\n";
    }
    const std::string preferences = PreferencesWithSolidSkin("work_area", skin);
    const std::string output = base + ".txt";
    Launch({QUORVANE_MONO_MODULE, "--show", "--hold", "--verbose", "--signal", "silence",
            "--seconds", "0.1"},
           preferences, output);
    ASSERT_GT(m_Pid, 0);

    std::vector<Window> alerts = WaitForWindows(m_Peer, "Alert", 60);
    ASSERT_EQ(1u, alerts.size()) << ReadFile(output);
    const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 30);
    ASSERT_EQ(1u, editors.size()) << ReadFile(output);
    // The editor framed and placed, and the alert centred on it, as they settle.
    std::vector<long> extents;
    auto centred = [&]
    {
        extents = LongsOf(m_Peer, editors[0], "_NET_FRAME_EXTENTS");
        const SPlace editor = PlaceOf(m_Peer, editors[0]);
        const SPlace alert = PlaceOf(m_Peer, alerts[0]);
        return extents.size() == 4 &&
               std::abs((editor.Left + editor.Width / 2) - (alert.Left + alert.Width / 2)) <= 2 &&
               std::abs((editor.Top + editor.Height / 2) - (alert.Top + alert.Height / 2)) <= 24;
    };
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!centred() && std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const SPlace editor = PlaceOf(m_Peer, editors[0]);
    const SPlace alert = PlaceOf(m_Peer, alerts[0]);
    EXPECT_TRUE(centred()) << "the editor is " << editor.Width << "x" << editor.Height << " at "
                           << editor.Left << "," << editor.Top << ", the alert " << alert.Width
                           << "x" << alert.Height << " at " << alert.Left << "," << alert.Top;
    ASSERT_EQ(4u, extents.size());
    // Its frame lies in the work area, and it is about all the work area leaves (the window
    // manager's frame of a window of a fixed size may be a few pixels smaller than the one it
    // announces for windows in general).
    EXPECT_GE(editor.Left - extents[0], 0);
    EXPECT_GE(editor.Top - extents[2], 0);
    EXPECT_LE(editor.Left + editor.Width + extents[1], 1220);
    EXPECT_LE(editor.Top + editor.Height + extents[3], 984);
    EXPECT_GE(editor.Width, 1220 - extents[0] - extents[1] - 8);
    EXPECT_GE(editor.Height, 984 - extents[2] - extents[3] - 8);
    AskToClose(m_Peer, alerts[0]);

    EXPECT_EQ(0, CloseUntilEnded(editors[0])) << ReadFile(output);
    const std::string text = ReadFile(output);
    // The alert tells what is shown.
    const std::string told = "only its top-left " + std::to_string(editor.Width) + " x " +
                             std::to_string(editor.Height) + " pixels are shown.";
    EXPECT_NE(std::string::npos, text.find(told)) << told << "\n" << text;
    std::remove(skin.c_str());
}

// An alert raised while the editor opens, under openbox on an 800 x 600 screen: a copy of the
// factory skin made 2000 x 1500 (the editor is cut to the screen and says so) or with a width
// that is no number (the skin's report warns). Left unanswered, it holds neither the audio nor
// the editor: the blocks go on being printed while it is up, the editor's window stands behind
// it, and the run ends with its input, every frame written, with exit status 0.
class PlugHostLiveOpeningTest : public PlugHostLiveTest
{
};

TEST_P(PlugHostLiveOpeningTest, AnAlertRaisedWhileTheEditorOpensLeavesTheAudioRunning)
{
    START_DISPLAY_OR_SKIP("800x600x24");
    START_OPENBOX_OR_SKIP(windowManager);
    const std::string name = GetParam();
    const std::string base =
        testing::TempDir() + "plughost_live_opening_" + name + "_" + std::to_string(getpid());
    std::string skin = ReadFile(TestSupport::TestDataFolder() + "/../../Data/Skins/default.xml");
    const std::string size = "width=\"760\" height=\"470\"";
    const size_t at = skin.find(size);
    ASSERT_NE(std::string::npos, at) << "the factory skin's size";
    skin.replace(at, size.size(),
                 name == "cut" ? "width=\"2000\" height=\"1500\"" : "width=\"abc\" height=\"470\"");
    const std::string skinPath = base + ".xml";
    std::ofstream(skinPath) << skin;
    const std::string preferences = PreferencesWithSolidSkin("opening_" + name, skinPath);
    const std::string output = base + ".txt";
    const std::string wav = base + ".wav";
    std::remove(wav.c_str());
    Launch({QUORVANE_MONO_MODULE, "--show", "--signal", "noise", "--seconds", "4", "--print-every",
            "10", "--output", wav},
           preferences, output);
    ASSERT_GT(m_Pid, 0);

    // The alert comes as the editor opens (under the sanitizers: a generous wait), and the
    // editor's window stands behind it.
    const std::vector<Window> alerts = WaitForWindows(m_Peer, "Alert", 60);
    ASSERT_FALSE(alerts.empty()) << ReadFile(output);
    EXPECT_EQ(1u, WaitForWindows(m_Peer, "QuorvaneMono", 30).size()) << ReadFile(output);
    EXPECT_FALSE(ManagedWindows(m_Peer, "Alert").empty()) << "the editor stands behind the alert";
    // Nobody answers it: the audio goes on all the same, block after block (block 100 is more
    // than a second into the input).
    EXPECT_TRUE(
        WaitUntil([&] { return ReadFile(output).find("] block 100:") != std::string::npos; }))
        << ReadFile(output);
    EXPECT_FALSE(ManagedWindows(m_Peer, "Alert").empty()) << "the alert is still unanswered";

    // The run ends with its input, the alert still unanswered, and all of it was rendered.
    const int exitCode = WaitForExit(60);
    const std::string text = ReadFile(output);
    EXPECT_EQ(0, exitCode) << text;
    EXPECT_EQ(4 * 44100, ::Testing::WavFrames(wav)) << text;
    EXPECT_NE(std::string::npos, text.find("(end)")) << text;
    EXPECT_EQ(std::string::npos, text.find("plughost: rendered")) << text;
    std::remove(skinPath.c_str());
    std::remove(wav.c_str());
}

INSTANTIATE_TEST_SUITE_P(Skins, PlugHostLiveOpeningTest, ::testing::Values("cut", "abc"));

// Two alerts stacked as the editor opens under openbox (the skin's warning over "Editor Cut to
// the Screen"): each is answered by one click on its OK, the lower one too once the upper one
// has gone.
TEST_F(PlugHostLiveScreenTest, EachOfTwoStackedAlertsIsAnsweredByOneClick)
{
    START_DISPLAY_OR_SKIP("800x600x24");
    START_OPENBOX_OR_SKIP(windowManager);
    const std::string base =
        testing::TempDir() + "plughost_live_stacked_" + std::to_string(getpid());
    std::string skin = ReadFile(TestSupport::TestDataFolder() + "/../../Data/Skins/default.xml");
    const std::string size = "width=\"760\" height=\"470\"";
    const size_t at = skin.find(size);
    ASSERT_NE(std::string::npos, at) << "the factory skin's size";
    skin.replace(at, size.size(), "width=\"abc\" height=\"1500\"");
    const std::string skinPath = base + ".xml";
    std::ofstream(skinPath) << skin;
    const std::string preferences = PreferencesWithSolidSkin("stacked", skinPath);
    const std::string output = base + ".txt";
    Launch({QUORVANE_MONO_MODULE, "--show", "--hold", "--signal", "silence", "--seconds", "0.1"},
           preferences, output);
    ASSERT_GT(m_Pid, 0);
    // The program starts under the sanitizers: a generous wait for the first.
    ASSERT_FALSE(WaitForWindows(m_Peer, "Alert", 60).empty()) << ReadFile(output);
    ASSERT_TRUE(WaitUntil([&] { return ManagedWindows(m_Peer, "Alert").size() == 2; }))
        << ReadFile(output);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The OK button at the bottom-right corner of the alert.
    auto clickOK = [&](Window alert)
    {
        const SPlace place = PlaceOf(m_Peer, alert);
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), place.Left + place.Width - 60,
                             place.Top + place.Height - 26, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
        XSync(m_Peer, False);
    };
    // The upper one stands last in the stacking order.
    clickOK(ManagedWindows(m_Peer, "Alert").back());
    ASSERT_TRUE(WaitUntil([&] { return ManagedWindows(m_Peer, "Alert").size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Window lower = ManagedWindows(m_Peer, "Alert").front();
    clickOK(lower);
    EXPECT_TRUE(WaitUntil([&] { return ManagedWindows(m_Peer, "Alert").empty(); }))
        << "one click on the lower alert's OK";
    if (!ManagedWindows(m_Peer, "Alert").empty())
        AskToClose(m_Peer, lower);

    const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 30);
    ASSERT_EQ(1u, editors.size()) << ReadFile(output);
    EXPECT_EQ(0, CloseUntilEnded(editors[0])) << ReadFile(output);
    std::remove(skinPath.c_str());
}

// A run without --loop or --hold whose editor's window is closed before the input's end did
// not render what it was asked: it says how much it rendered and exits with status 1.
TEST_F(PlugHostLiveScreenTest, ClosingTheEditorBeforeTheInputsEndFailsTheRun)
{
    START_DISPLAY_OR_SKIP("800x600x24");
    const std::string preferences = PreferencesWithSolidSkin("closed_early");
    const std::string output =
        testing::TempDir() + "plughost_live_closed_early_" + std::to_string(getpid()) + ".txt";
    Launch({QUORVANE_MONO_MODULE, "--show", "--signal", "silence", "--seconds", "600"}, preferences,
           output);
    ASSERT_GT(m_Pid, 0);
    const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 60);
    ASSERT_EQ(1u, editors.size()) << ReadFile(output);
    AskToClose(m_Peer, editors[0]);
    const int exitCode = WaitForExit(60);
    const std::string text = ReadFile(output);
    EXPECT_EQ(1, exitCode) << text;
    const size_t said = text.find("plughost: rendered ");
    ASSERT_NE(std::string::npos, said) << text;
    EXPECT_NE(std::string::npos,
              text.find(" of the input's 26460000 frames: the run was ended before the input's end",
                        said))
        << text;
}

// Global Settings (688 x 581) on an 800 x 600 screen under openbox with a 40-pixel panel along
// the top: the dialog is whole in the work area and laid out for the size it got, so its Ok
// button, at the bottom-right corner of its window, confirms the settings (the global settings
// file is written again).
TEST_F(PlugHostLiveScreenTest, GlobalSettingsOnASmallScreenUnderAPanelIsConfirmedWithOk)
{
    const char* const kTitle = "Velmora's Quorvane Pro (Mono) Global Settings";
    START_DISPLAY_OR_SKIP("800x600x24");
    START_OPENBOX_OR_SKIP(windowManager);
    MakePanel(m_Peer, 0, 0, 800, 40, 0, 0, 40, 0);
    const std::vector<long> workArea = {0, 40, 800, 560};
    ASSERT_TRUE(WaitUntil([&] { return FirstWorkArea(m_Peer) == workArea; }));

    const std::string preferences = PreferencesWithSolidSkin("global_settings");
    const std::string pref = preferences + "/Velmora Audio/QuorvaneMono/global.pref";
    const std::string output =
        testing::TempDir() + "plughost_live_global_settings_" + std::to_string(getpid()) + ".txt";
    Launch({QUORVANE_MONO_MODULE, "--show", "--hold", "--verbose", "--signal", "silence",
            "--seconds", "0.1"},
           preferences, output);
    ASSERT_GT(m_Pid, 0);
    const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 60);
    ASSERT_EQ(1u, editors.size()) << ReadFile(output);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The menu of a right click on the editor; from its end, Up goes over About, Legal
    // Information, Get More Skins and Check for Updates to Global Settings....
    const SPlace editor = PlaceOf(m_Peer, editors[0]);
    auto key = [&](KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_Peer, symbol);
        XTestFakeKeyEvent(m_Peer, code, True, CurrentTime);
        XTestFakeKeyEvent(m_Peer, code, False, CurrentTime);
        XSync(m_Peer, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    // Right clicked again while no menu comes (the editor may not take input yet); chosen again
    // when the dialog does not come (a key sent before the menu took the keyboard is lost), the
    // menu left open closed first.
    std::vector<Window> dialogs;
    for (int choice = 0; choice < 3 && dialogs.empty(); ++choice)
    {
        for (int escape = 0; escape < 3 && PlugHostPopups(m_Peer) > 0; ++escape)
        {
            key(XK_Escape);
            WaitUntil([&] { return PlugHostPopups(m_Peer) == 0; }, 5);
        }
        bool menu = false;
        for (int click = 0; click < 3 && !menu; ++click)
        {
            XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), editor.Left + editor.Width / 2,
                                 editor.Top + editor.Height / 2, CurrentTime);
            XTestFakeButtonEvent(m_Peer, 3, True, CurrentTime);
            XTestFakeButtonEvent(m_Peer, 3, False, CurrentTime);
            XSync(m_Peer, False);
            menu = WaitUntil([&] { return PlugHostPopups(m_Peer) == 1; }, 5);
        }
        ASSERT_TRUE(menu) << "the editor's menu: not seen within 5 s of each of 3 right clicks\n"
                          << ReadFile(output);
        for (int i = 0; i < 5; ++i)
            key(XK_Up);
        key(XK_Return);
        dialogs = WaitForWindows(m_Peer, kTitle, 10);
    }
    ASSERT_EQ(1u, dialogs.size()) << "Global Settings: not seen within 10 s of each of 3 choices\n"
                                  << ReadFile(output);

    // Framed and placed: its window and the frame around it lie in the work area.
    std::vector<long> extents;
    SPlace dialog;
    auto settled = [&]
    {
        extents = LongsOf(m_Peer, dialogs[0], "_NET_FRAME_EXTENTS");
        dialog = PlaceOf(m_Peer, dialogs[0]);
        return extents.size() == 4 && dialog.Left - extents[0] >= 0 &&
               dialog.Top - extents[2] >= 40 && dialog.Left + dialog.Width + extents[1] <= 800 &&
               dialog.Top + dialog.Height + extents[3] <= 600;
    };
    EXPECT_TRUE(WaitUntil(settled)) << "the dialog is " << dialog.Width << "x" << dialog.Height
                                    << " at " << dialog.Left << "," << dialog.Top;
    EXPECT_LT(dialog.Height, 581) << "cut to the work area";
    EXPECT_EQ(688, dialog.Width);

    // Ok, left of Cancel at the bottom-right corner: the settings file is written again.
    std::remove(pref.c_str());
    const int okX = dialog.Left + dialog.Width - 4 - 2 - 80 - 5 - 40;
    const int okY = dialog.Top + dialog.Height - 4 - 2 - 12;
    // Clicked again while the dialog stands and the file is not written (a click before the
    // dialog took input is lost).
    bool written = false;
    for (int click = 0; click < 3 && !written && !ManagedWindows(m_Peer, kTitle).empty(); ++click)
    {
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), okX, okY, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
        XSync(m_Peer, False);
        written = WaitUntil([&] { return !ReadFile(pref).empty(); }, 10);
    }
    EXPECT_TRUE(written || WaitUntil([&] { return !ReadFile(pref).empty(); }))
        << "the settings file: not written within 10 s of each click on Ok\n"
        << ReadFile(output);
    EXPECT_TRUE(WaitUntil([&] { return ManagedWindows(m_Peer, kTitle).empty(); }));

    EXPECT_EQ(0, CloseUntilEnded(editors[0])) << ReadFile(output);
}

// The type-in box a double click on a knob opens is a pop-up: unframed (override-redirect), on
// the knob, and whole on the screen with the editor flush at the screen's bottom-right corner.
class PlugHostLivePopupTest : public PlugHostLiveTest
{
};

TEST_F(PlugHostLivePopupTest, TheTypeInBoxIsAPopUpOnTheScreenWithTheEditorInTheCorner)
{
    START_DISPLAY_OR_SKIP("1024x768x24");
    // Preferences of its own without a skin named: the factory skin, 760 x 470.
    const std::string base = testing::TempDir() + "plughost_live_box_" + std::to_string(getpid());
    mkdir(base.c_str(), 0700);
    const std::string output = base + ".txt";
    Launch({QUORVANE_MONO_MODULE, "--show", "--hold", "--signal", "silence", "--seconds", "0.1"},
           base, output);
    ASSERT_GT(m_Pid, 0);
    const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 60);
    ASSERT_EQ(1u, editors.size()) << ReadFile(output);
    XWindowAttributes editor;
    ASSERT_TRUE(XGetWindowAttributes(m_Peer, editors[0], &editor));
    ASSERT_EQ(760, editor.width);
    ASSERT_EQ(470, editor.height);
    const int left = 1024 - 760, top = 768 - 470;
    XMoveWindow(m_Peer, editors[0], left, top);
    XSync(m_Peer, False);
    // The Top knob lies at (724, 136) of the skin, 36 pixels from its right edge: a box there
    // would cross the screen's right edge.
    const int x = left + 724, y = top + 136;
    // The clicks are aimed once the editor stands where it was moved: the program hears of the
    // move before the clicks, which the server sends it after.
    ASSERT_TRUE(WaitUntil([&] { return StandsAt(m_Peer, editors[0], left, top); }))
        << ReadFile(output);
    // The box: a mapped top-level window titled by the knob's parameter. A double click the
    // program did not take (it may not take input yet) is sent again, three times in all.
    Window box = 0;
    XWindowAttributes attributes = {};
    for (int i = 0; i < 750 && !box; ++i)
    {
        if (i % 250 == 0)
            DoubleClick(m_Peer, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_Peer, DefaultRootWindow(m_Peer), &root, &parent, &children, &count))
            continue;
        for (unsigned c = 0; c < count && !box; ++c)
        {
            char* name = nullptr;
            if (XGetWindowAttributes(m_Peer, children[c], &attributes) &&
                attributes.map_state == IsViewable && XFetchName(m_Peer, children[c], &name) &&
                name && std::string(name) == "Top")
                box = children[c];
            if (name)
                XFree(name);
        }
        if (children)
            XFree(children);
    }
    ASSERT_NE(0u, box) << "no type-in box within 5 s of each of 3 double clicks\n"
                       << ReadFile(output);
    EXPECT_TRUE(attributes.override_redirect) << "a pop-up, which no window manager frames";
    EXPECT_GE(attributes.x, 0);
    EXPECT_GE(attributes.y, 0);
    EXPECT_EQ(1024, attributes.x + attributes.width) << "moved in from the right edge";
    EXPECT_EQ(y, attributes.y) << "level with the click, on the knob";

    EXPECT_EQ(0, CloseUntilEnded(editors[0])) << ReadFile(output);
}

// An interrupt, a termination or the editor's window closed ends the run while an alert waits
// for an answer, as a close ends it otherwise: the alert goes, the state is saved and the exit
// status is 0.
class PlugHostLiveEndTest : public PlugHostLiveTest
{
};

TEST_P(PlugHostLiveEndTest, TheRunEndsWhileAnAlertIsOpen)
{
    START_DISPLAY_OR_SKIP("800x600x24");
    const std::string how = GetParam();
    const std::string base =
        testing::TempDir() + "plughost_live_end_" + how + "_" + std::to_string(getpid());
    // A skin larger than the screen: the editor says so in an alert as it opens.
    const std::string skin = base + ".xml";
    WriteSkinLargerThanTheScreen(skin);
    const std::string preferences = PreferencesWithSolidSkin("end_" + how, skin);
    const std::string output = base + ".txt";
    const std::string chunk = base + ".chunk";
    std::remove(chunk.c_str());
    Launch({QUORVANE_MONO_MODULE, "--show", "--hold", "--signal", "silence", "--seconds", "0.1",
            "--save-chunk", chunk},
           preferences, output);
    ASSERT_GT(m_Pid, 0);
    std::vector<Window> alerts = WaitForWindows(m_Peer, "Alert", 30);
    ASSERT_EQ(1u, alerts.size()) << ReadFile(output);
    if (how == "close")
    {
        const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 30);
        ASSERT_EQ(1u, editors.size()) << ReadFile(output);
        AskToClose(m_Peer, editors[0]);
    }
    else
        kill(m_Pid, how == "interrupt" ? SIGINT : SIGTERM);
    // Within a second as a person sees it; the bound here is loose (sanitizers, a busy machine).
    const int exitCode = WaitForExit(10);
    const std::string text = ReadFile(output);
    EXPECT_EQ(0, exitCode) << text;
    EXPECT_GT(ReadFile(chunk).size(), 56u) << text;
    EXPECT_NE(std::string::npos, text.find("(end)")) << text;
    std::remove(skin.c_str());
    std::remove(chunk.c_str());
}

INSTANTIATE_TEST_SUITE_P(Ends, PlugHostLiveEndTest,
                         ::testing::Values("interrupt", "terminate", "close"));

INSTANTIATE_TEST_SUITE_P(InputEnds, PlugHostLiveTest, ::testing::Values("--loop", "--hold"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param + 2); });

// The display goes away mid-run, under openbox: the X server ends, or the program's
// connection is killed (as `xdotool windowkill` on its editor does). The run ends as an
// interrupt ends it and fails: the output finished with the frames it holds, the state saved,
// how much was rendered said, exit status 1. Once while the input plays, and under --hold
// after all of it played.
struct SLostDisplay
{
    const char* name;
    bool serverEnds; // else the program's connection is killed
    bool hold;       // else the input plays once, and is lost before its end
};

class PlugHostLiveLostTest : public PlugHostLiveTest
{
};

TEST_F(PlugHostLiveLostTest, TheRunEndsAsAnInterruptEndsItAndFails)
{
    const SLostDisplay cases[] = {{"server_once", true, false},
                                  {"server_hold", true, true},
                                  {"kill_once", false, false},
                                  {"kill_hold", false, true}};
    std::string openbox;
    SKIP_WITHOUT_XVFB();
    if (!::Testing::FindProgram("openbox", &openbox))
        GTEST_SKIP() << "openbox not found (Debian package openbox)";
    for (const SLostDisplay& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Testing::CXvfbServer xvfb;
        ASSERT_TRUE(xvfb.Start("800x600x24")) << "Xvfb did not start";
        Display* peer = XOpenDisplay(xvfb.GetName().c_str());
        ASSERT_NE(nullptr, peer);
        {
            ::Testing::COpenbox windowManager;
            ASSERT_TRUE(windowManager.Start(openbox, xvfb.GetName(), peer))
                << "openbox did not start";
            const std::string base = testing::TempDir() + "plughost_live_lost_" + c.name + "_" +
                                     std::to_string(getpid());
            const std::string preferences = PreferencesWithSolidSkin(std::string("lost_") + c.name);
            const std::string output = base + ".txt";
            const std::string wav = base + ".wav";
            const std::string chunk = base + ".chunk";
            std::remove(wav.c_str());
            std::remove(chunk.c_str());
            // Under --hold the input (0.1 s) has played long before block 20 (0.23 s); played
            // once it lasts 10 s.
            std::vector<std::string> arguments = {
                QUORVANE_MONO_MODULE, "--show", "--print-every", "10",
                "--signal",           "noise",  "--seconds",     c.hold ? "0.1" : "10",
                "--output",           wav,      "--save-chunk",  chunk};
            if (c.hold)
                arguments.push_back("--hold");
            m_Pid = ::Testing::StartPlugHost(arguments, xvfb.GetName(), preferences, output);
            ASSERT_GT(m_Pid, 0);
            const std::vector<Window> editors = WaitForWindows(peer, "QuorvaneMono", 60);
            ASSERT_EQ(1u, editors.size()) << ReadFile(output);
            EXPECT_TRUE(WaitUntil(
                [&] { return ReadFile(output).find("] block 20:") != std::string::npos; }))
                << ReadFile(output);
            if (c.serverEnds)
            {
                // The test lets go of the server first: its own connection would be lost too.
                XCloseDisplay(peer);
                peer = nullptr;
                xvfb.Stop();
            }
            else
            {
                XKillClient(peer, editors[0]);
                XSync(peer, False);
            }
            const int exitCode = WaitForExit(30);
            const std::string text = ReadFile(output);
            EXPECT_EQ(1, exitCode) << text;
            // The header tells the frames the file holds, and so does the rendered line.
            const long frames = ::Testing::WavFrames(wav, true);
            EXPECT_GT(frames, 20 * 512) << text;
            EXPECT_EQ(frames, ::Testing::WavFrames(wav)) << text;
            if (!c.hold)
            {
                EXPECT_LT(frames, 10 * 44100) << text;
            }
            const std::string said = "plughost: rendered " + std::to_string(frames) +
                                     (c.hold ? " frames (the input's 4410 frames, then silence)"
                                             : " of the input's 441000 frames") +
                                     ": the X display was lost";
            EXPECT_NE(std::string::npos, text.find(said)) << said << "\n" << text;
            EXPECT_GT(ReadFile(chunk).size(), 56u) << text;
            std::remove(wav.c_str());
            std::remove(chunk.c_str());
            if (m_Pid > 0)
            {
                kill(m_Pid, SIGKILL);
                WaitForExit(10);
            }
        }
        if (peer)
            XCloseDisplay(peer);
    }
}

// A gesture still held when the run ends, under openbox: the Offset knob pressed and dragged,
// Reset Peak held down, or the Offset knob's type-in box left open; the run ended by the
// editor's window closed, a termination, the program's connection killed, or a termination at
// once followed by the connection killed. The editors close before anything is written, so the
// host hears every gesture's release (printed under --verbose, before the counts), the counts
// balance, and the state saved is the one the controls leave once released: Reset Peak up
// again. The first cause of the end is the one said: a termination that the lost display
// follows ends the run as a termination does.
struct SHeldGesture
{
    const char* name;
    const char* gesture; // "knob", "button" or "box"
    const char* end;     // "close", "terminate", "lost" or "terminate_lost"
};

class PlugHostLiveHeldTest : public PlugHostLiveTest
{
};

// The number of lines of the text that hold the word given.
int LinesWith(const std::string& text, const std::string& word)
{
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

TEST_F(PlugHostLiveHeldTest, AGestureHeldWhenTheRunEndsReachesTheHostAsARelease)
{
    const SHeldGesture cases[] = {{"knob_close", "knob", "close"},
                                  {"knob_terminate", "knob", "terminate"},
                                  {"knob_lost", "knob", "lost"},
                                  {"button_close", "button", "close"},
                                  {"button_terminate", "button", "terminate"},
                                  {"button_lost", "button", "lost"},
                                  {"box_close", "box", "close"},
                                  {"box_terminate", "box", "terminate"},
                                  {"box_lost", "box", "lost"},
                                  {"knob_terminate_lost", "knob", "terminate_lost"}};
    START_DISPLAY_OR_SKIP("800x600x24");
    START_OPENBOX_OR_SKIP(windowManager);
    // The factory skin (760 x 470): Offset is the ninth knob of the bottom row, Reset Peak the
    // first switch right of the graph.
    const std::string preferences =
        testing::TempDir() + "plughost_live_held_" + std::to_string(getpid());
    mkdir(preferences.c_str(), 0700);
    for (const SHeldGesture& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string gesture = c.gesture, end = c.end;
        const std::string base = preferences + "_" + c.name;
        const std::string output = base + ".txt";
        const std::string chunk = base + ".chunk";
        std::remove(chunk.c_str());
        Launch({QUORVANE_MONO_MODULE, "--show", "--hold", "--verbose", "--print-every", "0",
                "--signal", "silence", "--seconds", "0.1", "--save-chunk", chunk},
               preferences, output);
        ASSERT_GT(m_Pid, 0);
        const std::vector<Window> editors = WaitForWindows(m_Peer, "QuorvaneMono", 60);
        ASSERT_EQ(1u, editors.size()) << ReadFile(output);
        // Framed and placed by openbox, and standing still.
        SPlace editor;
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                const SPlace before = PlaceOf(m_Peer, editors[0]);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                editor = PlaceOf(m_Peer, editors[0]);
                return LongsOf(m_Peer, editors[0], "_NET_FRAME_EXTENTS").size() == 4 &&
                       before.Left == editor.Left && before.Top == editor.Top;
            }));
        const int screen = DefaultScreen(m_Peer);
        const int control = gesture == "button" ? 11 : 10;
        const std::string touch = "[1] touch " + std::to_string(control);
        // The gesture is open once its touch was printed, its release not yet. A gesture the
        // editor did not take (it may not take input yet) is made again, three times in all, a
        // press held let go first.
        const std::string release = "[1] release " + std::to_string(control);
        auto open = [&]
        {
            const std::string text = ReadFile(output);
            return LinesWith(text, touch) > LinesWith(text, release);
        };
        bool held = false;
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt)
        {
            if (held)
            {
                XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
                held = false;
            }
            if (gesture == "button")
            {
                XTestFakeMotionEvent(m_Peer, screen, editor.Left + 551, editor.Top + 381,
                                     CurrentTime);
                XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
                held = true;
            }
            else if (gesture == "knob")
            {
                XTestFakeMotionEvent(m_Peer, screen, editor.Left + 501, editor.Top + 426,
                                     CurrentTime);
                XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
                held = true;
                for (int step = 1; step <= 5; ++step)
                {
                    XTestFakeMotionEvent(m_Peer, screen, editor.Left + 501,
                                         editor.Top + 426 - 4 * step, CurrentTime);
                    XSync(m_Peer, False);
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                }
            }
            else
            {
                // A double click opens the box (the first click touches and releases the knob).
                DoubleClick(m_Peer, editor.Left + 501, editor.Top + 426);
            }
            XSync(m_Peer, False);
            opened = WaitUntil(open, 10);
        }
        EXPECT_TRUE(opened) << "the gesture's touch: not printed within 10 s of each of 3 tries\n"
                            << ReadFile(output);
        int exitCode = -1;
        if (end == "close")
            exitCode = CloseUntilEnded(editors[0]);
        if (end == "terminate" || end == "terminate_lost")
            kill(m_Pid, SIGTERM);
        if (end == "lost" || end == "terminate_lost")
        {
            XKillClient(m_Peer, editors[0]);
            XSync(m_Peer, False);
        }
        if (end != "close")
            exitCode = WaitForExit(30);
        if (held)
        {
            XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
            XSync(m_Peer, False);
        }
        const std::string text = ReadFile(output);
        EXPECT_EQ(end == "lost" ? 1 : 0, exitCode) << text;
        EXPECT_EQ(end == "lost", text.find("the X display was lost") != std::string::npos) << text;
        // Every touch was released, and the counts, printed last, say so.
        const size_t counts = text.find("\nhost: ");
        ASSERT_NE(std::string::npos, counts) << text;
        int touches = -1, values = -1, releases = -2;
        ASSERT_EQ(3,
                  std::sscanf(text.c_str() + counts, "\nhost: %d touches, %d values, %d releases",
                              &touches, &values, &releases))
            << text;
        EXPECT_GT(touches, 0) << text;
        EXPECT_EQ(touches, releases) << text;
        // Each release was heard, and printed, before the state was saved.
        const size_t saved = text.find("] saved chunk");
        ASSERT_NE(std::string::npos, saved) << text;
        const std::string before = text.substr(0, saved);
        EXPECT_EQ(LinesWith(before, touch), LinesWith(before, release)) << text;
        EXPECT_EQ(touches, LinesWith(before, "] release ")) << text;
        const std::string state = ReadFile(chunk);
        EXPECT_GT(state.size(), 56u) << text;
        if (gesture == "button")
        {
            EXPECT_NE(std::string::npos, state.find("<param9>0</param9>")) << "Reset Peak up";
        }
        std::remove(chunk.c_str());
        std::remove(output.c_str());
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            WaitForExit(10);
        }
    }
}

// The display lost at each point of a scripted run in turn, as a storage engine's I/O errors
// are tested: under openbox, plughost (--hold, the factory skin, the Kit's own file panels)
// goes through the editor opening, a menu and a sub-menu, both settings dialogs, an alert,
// the file panel, a paste into a knob's type-in box, a knob drag and the editor closed. The
// connection is cut (its socket shut down, as a server gone away leaves it; every other pair
// of rows only its sending side, as a server gone in the middle of a request leaves it) before
// the kth Xlib call of a step, counted from the step's start. A run cut at no point first learns
// each step's calls; the rows are, in each step, its first call and the first call of each Xlib
// function the step reaches. Every row ends as a lost display ends a run: exit status 1, the
// rendered line saying the display was lost, the WAV whole (its header, its data and the
// rendered line agree), the chunk written, and no report of the sanitizers. A cut in the
// last step that falls after the run ended (the editor closed, the host stopping) loses
// nothing: that run ends as the close ends it, with exit status 0.
class CLostDisplayScript
{
public:
    struct SStep
    {
        const char* Name;
        // Where a step makes many calls in one turn of the run loop, a point every so many
        // calls besides (0: none).
        uint64_t Stride;
        // Acts, and waits until the program has done what it was asked; false when the
        // program ended or did not do it in time.
        std::function<bool(CLostDisplayScript&)> Act;
    };

    CLostDisplayScript(Display* peer, const std::string& display, ::Testing::CX11CallLog& log)
        : m_Peer(peer), m_Display(display), m_Log(log)
    {
        m_Clipboard = XInternAtom(peer, "CLIPBOARD", False);
        m_UTF8 = XInternAtom(peer, "UTF8_STRING", False);
        m_Owner = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
    }
    ~CLostDisplayScript()
    {
        Kill();
        XDestroyWindow(m_Peer, m_Owner);
        XSync(m_Peer, False);
    }

    static const std::vector<SStep>& Steps();

    // Starts plughost (its connection cut before its call cutAt, 0: never; only its sending
    // side when writes is set); false when it could not start.
    bool Launch(const std::string& base, const std::string& preferences, uint64_t cutAt,
                bool writes = false)
    {
        // The environment is the process's: one launch at a time.
        static std::mutex s_Launching;
        std::lock_guard<std::mutex> lock(s_Launching);
        m_Output = base + ".txt";
        m_Wav = base + ".wav";
        m_Chunk = base + ".chunk";
        std::remove(m_Wav.c_str());
        std::remove(m_Chunk.c_str());
        m_Log.Reset();
        setenv("ZEPHAL_X11_CALLS", m_Log.GetPath().c_str(), 1);
        setenv("ZEPHAL_X11_CUT_AT", std::to_string(cutAt).c_str(), 1);
        setenv("ZEPHAL_X11_CUT_WRITES", writes ? "1" : "0", 1);
        setenv("PLUGHOST_KIT_PANELS", "1", 1);
        m_Pid = ::Testing::StartPlugHost({QUORVANE_MONO_MODULE, "--show", "--hold", "--signal",
                                          "silence", "--seconds", "0.1", "--output", m_Wav,
                                          "--save-chunk", m_Chunk},
                                         m_Display, preferences, m_Output);
        unsetenv("ZEPHAL_X11_CALLS");
        unsetenv("ZEPHAL_X11_CUT_AT");
        unsetenv("ZEPHAL_X11_CUT_WRITES");
        unsetenv("PLUGHOST_KIT_PANELS");
        // The clipboard holds the test's text: a paste asks this owner.
        XSetSelectionOwner(m_Peer, m_Clipboard, m_Owner, CurrentTime);
        XSync(m_Peer, False);
        return m_Pid > 0;
    }

    bool IsRunning()
    {
        int status = 0;
        if (m_Pid > 0 && waitpid(m_Pid, &status, WNOHANG) == m_Pid)
        {
            m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_Pid = -1;
        }
        return m_Pid > 0;
    }
    // Waits (at most the seconds given) for the program to end; its exit status, -1 when it
    // did not exit.
    int WaitForExit(double seconds)
    {
        WaitUntil([] { return false; }, seconds);
        return m_Pid > 0 ? -1 : m_Status;
    }
    void Kill()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            int status = 0;
            waitpid(m_Pid, &status, 0);
            m_Pid = -1;
        }
    }

    // Polls the condition (answering clipboard requests meanwhile) until it holds; false when
    // the program ended first or the time ran out.
    template <class F> bool WaitUntil(F condition, double seconds = 30)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;)
        {
            Serve();
            if (!IsRunning())
                return false;
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Waits until the program has made no Xlib call for a while (it is done with what it was
    // asked); a wait missed is said.
    bool Quiet()
    {
        if (FallsQuiet())
            return true;
        return Missed("the program falling quiet (150 ms without an Xlib call)", 30);
    }
    // Waits (at most the seconds given) for the effect expected; a wait missed is said.
    template <class F> bool Expect(const std::string& expected, F seen, double seconds = 30)
    {
        return WaitUntil(seen, seconds) || Missed(expected, seconds);
    }
    // Acts, then waits a short while for the effect; acts again while the effect is not seen,
    // three times in all. The program may lag far behind the script on a busy machine, or not
    // take input yet: before acting again, a late effect is looked for once the program has
    // fallen quiet. The action answers false when it could not be done (its own wait missed,
    // said by it).
    template <class A, class F>
    bool Repeat(const std::string& expected, A act, F seen, double seconds = 5)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!act())
                return false;
            if (WaitUntil(seen, seconds))
                return true;
            if (!IsRunning())
                return false;
            FallsQuiet();
            if (seen())
                return true;
            if (!IsRunning())
                return false;
        }
        return Missed(expected + ", after each of 3 tries", seconds);
    }
    // Notes the wait missed while the program runs (a program that ended missed nothing of the
    // script's); answers false.
    bool Missed(const std::string& expected, double seconds)
    {
        if (IsRunning() && m_Missed.empty())
        {
            // What the display showed then, so that a miss on a busy machine can be told from
            // a program that took the input and did something else with it.
            std::ostringstream said;
            said << expected << ": not seen within " << seconds << " s (then " << Popups()
                 << " pop-up(s) open, " << ManagedWindows(m_Peer, "QuorvaneMono").size()
                 << " editor window(s), " << m_Log.Calls() << " Xlib calls made)";
            m_Missed = said.str();
        }
        return false;
    }
    // Which wait of the last step was missed ("" when none): what was expected, and how long it
    // was waited for.
    const std::string& MissedWait() const { return m_Missed; }
    void ClearMissed() { m_Missed.clear(); }

    // The program's mapped pop-ups (menus, the type-in box: override-redirect windows of its
    // class).
    size_t Popups() { return PlugHostPopups(m_Peer); }
    bool Shows(const char* title) { return !ManagedWindows(m_Peer, title).empty(); }

    void Key(KeySym symbol, KeySym modifier = 0)
    {
        const KeyCode held = modifier ? XKeysymToKeycode(m_Peer, modifier) : 0;
        if (held)
            XTestFakeKeyEvent(m_Peer, held, True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(m_Peer, symbol);
        XTestFakeKeyEvent(m_Peer, code, True, CurrentTime);
        XTestFakeKeyEvent(m_Peer, code, False, CurrentTime);
        if (held)
            XTestFakeKeyEvent(m_Peer, held, False, CurrentTime);
        XSync(m_Peer, False);
    }
    void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), x, y, CurrentTime);
        XSync(m_Peer, False);
    }
    void Button(unsigned button, bool press)
    {
        XTestFakeButtonEvent(m_Peer, button, press ? True : False, CurrentTime);
        XSync(m_Peer, False);
    }
    // A point of the editor's content (the factory skin's coordinates).
    bool EditorPoint(int x, int y, int* rootX, int* rootY)
    {
        const std::vector<Window> editors = ManagedWindows(m_Peer, "QuorvaneMono");
        if (editors.empty())
            return false;
        const SPlace place = PlaceOf(m_Peer, editors[0]);
        *rootX = place.Left + x;
        *rootY = place.Top + y;
        return true;
    }
    // A click (or a double click) of the button at a point of the root window. The presses go
    // to the server in one request buffer, so that its times for them, by which the program
    // counts clicks, lie together however late the script runs.
    void Click(int x, int y, unsigned button, int clicks = 1)
    {
        XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), x, y, CurrentTime);
        for (int click = 0; click < clicks; ++click)
        {
            XTestFakeButtonEvent(m_Peer, button, True, CurrentTime);
            XTestFakeButtonEvent(m_Peer, button, False, CurrentTime);
        }
        XSync(m_Peer, False);
    }
    // Closes the program's menus (or the type-in box) with Escape, one at a time.
    bool CloseMenus()
    {
        for (size_t open = Popups(); open > 0; open = Popups())
        {
            if (!Repeat(
                    "a pop-up closed by Escape (" + std::to_string(open) + " open)",
                    [&]
                    {
                        Key(XK_Escape);
                        return true;
                    },
                    [&] { return Popups() < open; }))
                return false;
        }
        return true;
    }
    // Opens the editor's menu with a right click (again while none comes: the editor may not
    // take input yet). A menu that came only after the wait is closed before the next click,
    // which would otherwise land on it and choose its item.
    bool OpenMenu()
    {
        return Repeat(
            "the editor's menu opened by a right click",
            [&]
            {
                if (!CloseMenus())
                    return false;
                int x = 0, y = 0;
                if (!EditorPoint(380, 280, &x, &y))
                    return Missed("the editor's window", 0);
                Click(x, y, 3);
                return true;
            },
            [&] { return Popups() == 1; });
    }
    // The editor's menu, then the item so many places up from its end chosen, until the window
    // titled so shows (a key sent before the menu took the keyboard is lost: the menu is closed
    // and opened again).
    bool Choose(int up, const char* title)
    {
        return Repeat(
            std::string("\"") + title + "\" shown, chosen " + std::to_string(up) +
                " up from the menu's end",
            [&]
            {
                if (!CloseMenus() || !OpenMenu())
                    return false;
                for (int i = 0; i < up; ++i)
                    Key(XK_Up);
                Key(XK_Return);
                return true;
            },
            [&] { return Shows(title); }, 10);
    }
    // Answers the window titled so with the key given, until it has gone.
    bool Dismiss(const char* title, KeySym key)
    {
        return Repeat(
            std::string("\"") + title + "\" gone, answered by a key",
            [&]
            {
                Key(key);
                return true;
            },
            [&] { return !Shows(title); });
    }
    bool AskToCloseEditor()
    {
        const std::vector<Window> editors = ManagedWindows(m_Peer, "QuorvaneMono");
        if (editors.empty())
            return false;
        AskToClose(m_Peer, editors[0]);
        return true;
    }

    const std::string& Output() const { return m_Output; }
    const std::string& Wav() const { return m_Wav; }
    const std::string& Chunk() const { return m_Chunk; }
    int Requests() const { return m_Requests; }

private:
    // Polls until the program has made no Xlib call for 150 ms, within 30 s.
    bool FallsQuiet()
    {
        uint64_t calls = m_Log.Calls();
        auto since = std::chrono::steady_clock::now();
        return WaitUntil(
            [&]
            {
                const uint64_t now = m_Log.Calls();
                if (now != calls)
                {
                    calls = now;
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(150);
            });
    }

    // Answers the program's requests for the clipboard: "42" as UTF-8, nothing else.
    void Serve()
    {
        while (XPending(m_Peer) > 0)
        {
            XEvent event;
            XNextEvent(m_Peer, &event);
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            Atom property = None;
            if (request.target == m_UTF8 && request.property != None)
            {
                XChangeProperty(m_Peer, request.requestor, request.property, m_UTF8, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>("42"), 2);
                property = request.property;
            }
            ::Testing::ReplyToSelectionRequest(m_Peer, request, property);
            ++m_Requests;
        }
    }

    Display* m_Peer;
    std::string m_Display;
    ::Testing::CX11CallLog& m_Log;
    Atom m_Clipboard = 0, m_UTF8 = 0;
    Window m_Owner = 0;
    pid_t m_Pid = -1;
    int m_Status = -1;
    int m_Requests = 0;
    std::string m_Output, m_Wav, m_Chunk;
    std::string m_Missed;
};

const std::vector<CLostDisplayScript::SStep>& CLostDisplayScript::Steps()
{
    const char* const kGlobal = "Velmora's Quorvane Pro (Mono) Global Settings";
    const char* const kPreset = "Velmora's Quorvane Pro (Mono) Current Preset Settings";
    // The Top knob of the factory skin.
    const int knobX = 724, knobY = 136;
    static const std::vector<SStep> s_Steps = {
        {"open", 0,
         [](CLostDisplayScript& s)
         {
             return s.Expect(
                        "the editor's window shown", [&] { return s.Shows("QuorvaneMono"); }, 60) &&
                    s.Quiet();
         }},
        {"global_settings", 12,
         [kGlobal](CLostDisplayScript& s) {
             return s.Choose(5, kGlobal) && s.Quiet() && s.Dismiss(kGlobal, XK_Escape) && s.Quiet();
         }},
        {"preset_settings", 0,
         [kPreset](CLostDisplayScript& s) {
             return s.Choose(6, kPreset) && s.Quiet() && s.Dismiss(kPreset, XK_Escape) && s.Quiet();
         }},
        {"alert", 0,
         [](CLostDisplayScript& s)
         {
             // About.
             return s.Choose(1, "Alert") && s.Quiet() && s.Dismiss("Alert", XK_Return) && s.Quiet();
         }},
        {"file_panel", 0,
         [](CLostDisplayScript& s)
         {
             // Load Preset..., in the Kit's own panel.
             return s.Choose(8, "Load Preset") && s.Quiet() &&
                    s.Dismiss("Load Preset", XK_Escape) && s.Quiet();
         }},
        {"paste", 0,
         [knobX, knobY](CLostDisplayScript& s)
         {
             // A double click opens the type-in box.
             if (!s.Repeat(
                     "the Top knob's type-in box opened by a double click",
                     [&]
                     {
                         int x = 0, y = 0;
                         if (!s.EditorPoint(knobX, knobY, &x, &y))
                             return false;
                         s.Click(x, y, 1, 2);
                         return true;
                     },
                     [&] { return s.Popups() == 1; }) ||
                 !s.Quiet())
                 return false;
             const int requests = s.Requests();
             if (!s.Repeat(
                     "the clipboard asked for by Control+V in the type-in box",
                     [&]
                     {
                         s.Key(XK_v, XK_Control_L);
                         return true;
                     },
                     [&] { return s.Requests() > requests; }) ||
                 !s.Quiet())
                 return false;
             return s.Repeat(
                        "the type-in box closed by Return",
                        [&]
                        {
                            s.Key(XK_Return);
                            return true;
                        },
                        [&] { return s.Popups() == 0; }) &&
                    s.Quiet();
         }},
        {"knob_drag", 0,
         [knobX, knobY](CLostDisplayScript& s)
         {
             int x = 0, y = 0;
             if (!s.EditorPoint(knobX, knobY, &x, &y))
                 return false;
             s.MoveTo(x, y);
             s.Button(1, true);
             for (int step = 1; step <= 4; ++step)
             {
                 s.MoveTo(x, y - 8 * step);
                 std::this_thread::sleep_for(std::chrono::milliseconds(30));
             }
             s.Button(1, false);
             return s.Quiet();
         }},
        {"menu", 0, [](CLostDisplayScript& s) { return s.OpenMenu() && s.Quiet(); }},
        {"submenu", 0,
         [](CLostDisplayScript& s)
         {
             // Factory Presets, the first item, opened (a key lost, the menu is opened again).
             return s.Repeat(
                        "the Factory Presets sub-menu opened by Down and Right",
                        [&, again = false]() mutable
                        {
                            if (again && (!s.CloseMenus() || !s.OpenMenu()))
                                return false;
                            again = true;
                            s.Key(XK_Down);
                            s.Key(XK_Right);
                            return true;
                        },
                        [&] { return s.Popups() == 2; }) &&
                    s.Quiet();
         }},
        {"menus_closed", 0, [](CLostDisplayScript& s) { return s.CloseMenus() && s.Quiet(); }},
        {"close", 0,
         [](CLostDisplayScript& s)
         {
             // Asked again while the editor still stands (a request may come before the
             // window manager let go of a menu's grab).
             for (int attempt = 0; attempt < 3; ++attempt)
             {
                 if (!s.AskToCloseEditor())
                     break;
                 if (s.WaitForExit(8) >= 0)
                     return true;
             }
             return s.WaitForExit(30) >= 0 ||
                    s.Missed("the run ended, its editor's window asked to close 3 times", 54);
         }},
    };
    return s_Steps;
}

struct SCutPoint
{
    size_t Step;
    uint64_t Call; // within the step, from 1
};

// The points of the table, learned by a run cut at no point: in each step, its first call and
// the first call of each Xlib function the step reaches (and a call every so many where the step
// has a stride). Failure says why the run could not learn them.
struct SCutPlan
{
    std::string Failure;
    std::vector<SCutPoint> Points;
    std::string Steps; // each step and its calls
};

SCutPlan LearnCutPoints(CLostDisplayScript& script, ::Testing::CX11CallLog& log,
                        const std::string& base, const std::string& preferences)
{
    const std::vector<CLostDisplayScript::SStep>& steps = CLostDisplayScript::Steps();
    SCutPlan plan;
    // The whole run: where each step starts, and which function each call is.
    std::vector<uint64_t> starts;
    if (!script.Launch(base, preferences, 0))
    {
        plan.Failure = "plughost did not start";
        return plan;
    }
    for (const CLostDisplayScript::SStep& step : steps)
    {
        starts.push_back(log.Calls());
        script.ClearMissed();
        if (!step.Act(script))
        {
            plan.Failure = std::string("the learning run's step ") + step.Name + ": " +
                           (script.IsRunning() ? script.MissedWait() : "the program ended") + "\n" +
                           ReadFile(script.Output());
            script.Kill();
            return plan;
        }
    }
    const int exitCode = script.WaitForExit(30);
    if (exitCode != 0)
    {
        plan.Failure = "the learning run ended with " + std::to_string(exitCode) +
                       " (-1: it did not end within 30 s)\n" + ReadFile(script.Output());
        script.Kill();
        return plan;
    }
    starts.push_back(log.Calls());
    const std::vector<uint64_t> functions = log.Functions();
    std::vector<uint64_t> seen;
    std::ostringstream calls;
    for (size_t step = 0; step < steps.size(); ++step)
    {
        calls << steps[step].Name << " " << starts[step + 1] - starts[step] << " calls; ";
        for (uint64_t call = starts[step] + 1; call <= starts[step + 1]; ++call)
        {
            const uint64_t function = functions[call - 1];
            const uint64_t within = call - starts[step];
            const bool first = within == 1;
            const bool sampled = steps[step].Stride && within % steps[step].Stride == 1;
            if (!first && !sampled && std::find(seen.begin(), seen.end(), function) != seen.end())
                continue;
            seen.push_back(function);
            plan.Points.push_back(SCutPoint{step, call - starts[step]});
        }
    }
    plan.Steps = calls.str();
    return plan;
}

// Each row starts plughost and goes through the script up to its cut: a table of them all in one
// test would run for minutes on a busy machine. The rows are shared out among tests of their
// own, every kCutShares-th row to one, each test running its rows two at a time (a row mostly
// waits for the program). The displays they run on, each with its window manager, are made
// once per process, by the first of these tests to run, and serve the others; the points once
// per build (SharedCutPlan).
constexpr int kCutShares = 24;

// A display of the rows with its window manager, and the script that runs plughost on it.
struct SCutLane
{
    ::Testing::CXvfbServer Xvfb;
    Display* Peer = nullptr;
    std::unique_ptr<::Testing::COpenbox> WindowManager;
    std::string Base, Preferences;
    std::unique_ptr<::Testing::CX11CallLog> Log;
    std::unique_ptr<CLostDisplayScript> Script;

    ~SCutLane()
    {
        // The script ends its program and lets go of its window while the display stands.
        Script.reset();
        Log.reset();
        WindowManager.reset();
        if (Peer)
            XCloseDisplay(Peer);
        std::remove((Base + ".txt").c_str());
        std::remove((Base + ".wav").c_str());
        std::remove((Base + ".chunk").c_str());
    }
    // Starts the display and its window manager; what failed, or "".
    std::string Start(const std::string& openbox, const std::string& base)
    {
        if (!Xvfb.Start("1024x768x24"))
            return "Xvfb did not start";
        Peer = XOpenDisplay(Xvfb.GetName().c_str());
        if (!Peer)
            return "the test could not open its display";
        WindowManager = std::make_unique<::Testing::COpenbox>();
        if (!WindowManager->Start(openbox, Xvfb.GetName(), Peer))
            return "openbox did not start";
        Base = base;
        // Preferences of its own without a skin named: the factory skin.
        Preferences = base + "_preferences";
        mkdir(Preferences.c_str(), 0700);
        Log = std::make_unique<::Testing::CX11CallLog>(base + ".calls");
        if (!Log->IsOpen())
            return "the call log could not be opened";
        Script = std::make_unique<CLostDisplayScript>(Peer, Xvfb.GetName(), *Log);
        return "";
    }
};

struct SCutBench
{
    SCutLane Lanes[2];
    SCutPlan Plan; // its Failure also says why a lane could not start
};

// The files the points depend on (this program, plughost and the module), each by its size and
// time of change: a build that changes any of them learns the points again.
std::string CutPlanKey(const std::string& self)
{
    std::ostringstream key;
    for (const std::string& path :
         {self, std::string(PLUGHOST_PROGRAM), std::string(QUORVANE_MONO_MODULE)})
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            return "";
        key << info.st_size << ":" << info.st_mtim.tv_sec << "." << info.st_mtim.tv_nsec << " ";
    }
    return key.str();
}

// A plan written by WriteCutPlan under the same key, or false.
bool ReadCutPlan(const std::string& path, const std::string& key, SCutPlan& plan)
{
    std::ifstream in(path);
    std::string line;
    size_t count = 0;
    if (!std::getline(in, line) || line != key || !(in >> count) || count == 0)
        return false;
    const size_t steps = CLostDisplayScript::Steps().size();
    SCutPlan read;
    for (size_t i = 0; i < count; ++i)
    {
        SCutPoint point{0, 0};
        if (!(in >> point.Step >> point.Call) || point.Step >= steps || point.Call == 0)
            return false;
        read.Points.push_back(point);
    }
    in.get(); // the end of the last point's line
    read.Steps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    plan = read;
    return true;
}

void WriteCutPlan(const std::string& path, const std::string& key, const SCutPlan& plan)
{
    const std::string written = path + "." + std::to_string(getpid());
    {
        std::ofstream out(written);
        out << key << "\n" << plan.Points.size() << "\n";
        for (const SCutPoint& point : plan.Points)
            out << point.Step << " " << point.Call << "\n";
        out << plan.Steps;
        if (!out.flush())
        {
            std::remove(written.c_str());
            return;
        }
    }
    if (std::rename(written.c_str(), path.c_str()) != 0)
        std::remove(written.c_str());
}

// The points are learned once for a build, not once per process: the table's suites are
// processes of their own (side by side under ctest -j), and a learning run costs about as much
// as a share's rows. The first process to take the lock learns them and writes them beside this
// program; the others wait for the lock and read them. A plan that cannot be read is learned
// again; a learning run that failed writes nothing.
SCutPlan SharedCutPlan(SCutLane& lane)
{
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string program = length > 0 ? std::string(self, static_cast<size_t>(length)) : "";
    const std::string key = program.empty() ? "" : CutPlanKey(program);
    if (key.empty())
        return LearnCutPoints(*lane.Script, *lane.Log, lane.Base, lane.Preferences);
    const std::string path = program + "_cut_plan.txt";
    const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (lock >= 0 && flock(lock, LOCK_EX) != 0 && errno == EINTR)
    {
    }
    SCutPlan plan;
    if (!ReadCutPlan(path, key, plan))
    {
        plan = LearnCutPoints(*lane.Script, *lane.Log, lane.Base, lane.Preferences);
        if (plan.Failure.empty() && !plan.Points.empty())
            WriteCutPlan(path, key, plan);
    }
    if (lock >= 0)
        close(lock);
    return plan;
}

class PlugHostLiveCutTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { XSetErrorHandler(&IgnoreXErrors); }
};

TEST_P(PlugHostLiveCutTest, TheDisplayLostAtEachPointOfAScriptedRunEndsTheRunWhole)
{
    SKIP_WITHOUT_XVFB();
    std::string openbox;
    if (!::Testing::FindProgram("openbox", &openbox))
        GTEST_SKIP() << "openbox not found (Debian package openbox)";
    const int share = GetParam();
    static std::unique_ptr<SCutBench> s_Bench;
    if (!s_Bench)
    {
        s_Bench = std::make_unique<SCutBench>();
        const std::string base =
            testing::TempDir() + "plughost_live_cut_" + std::to_string(getpid());
        for (size_t lane = 0; lane < 2 && s_Bench->Plan.Failure.empty(); ++lane)
            s_Bench->Plan.Failure =
                s_Bench->Lanes[lane].Start(openbox, base + "_" + std::to_string(lane));
        if (s_Bench->Plan.Failure.empty())
            s_Bench->Plan = SharedCutPlan(s_Bench->Lanes[0]);
    }
    const std::vector<SCutPoint>& points = s_Bench->Plan.Points;
    ASSERT_EQ("", s_Bench->Plan.Failure);
    ASSERT_FALSE(points.empty());
    RecordProperty("steps", s_Bench->Plan.Steps);
    RecordProperty("points", static_cast<int>(points.size()));
    const std::vector<CLostDisplayScript::SStep>& steps = CLostDisplayScript::Steps();

    auto rows = [&](SCutLane& lane, size_t first)
    {
        CLostDisplayScript& script = *lane.Script;
        ::Testing::CX11CallLog& log = *lane.Log;
        for (size_t index = share + first * kCutShares; index < points.size();
             index += 2 * kCutShares)
        {
            const SCutPoint& point = points[index];
            // Every other pair of rows cuts only the connection's sending side (the server gone
            // in the middle of a request: the next write fails before a read sees the end).
            const bool writes = index / 2 % 2 == 1;
            SCOPED_TRACE("row " + std::to_string(index) + ": " + steps[point.Step].Name +
                         ", call " + std::to_string(point.Call) + " of the step" +
                         (writes ? ", sending side" : ""));
            uint64_t cut = point.Call;
            // A step before the cut that the program, still running, did not do in time (a
            // busy machine: a key sent before the window manager gave the dialog the keyboard),
            // or the step of the cut left undone before its cut came, is the script's miss, not
            // the program's: the row runs again.
            std::string missed;
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                script.Kill();
                ASSERT_TRUE(script.Launch(lane.Base, lane.Preferences,
                                          point.Step == 0 ? point.Call : 0, writes));
                missed.clear();
                for (size_t step = 0; step < steps.size() && script.IsRunning(); ++step)
                {
                    if (step == point.Step && step > 0)
                    {
                        cut = log.Calls() + point.Call;
                        log.CutAt(cut);
                    }
                    script.ClearMissed();
                    if (!steps[step].Act(script))
                    {
                        if (script.IsRunning() &&
                            (step < point.Step || (step == point.Step && log.Calls() < cut)))
                            missed = std::string(steps[step].Name) + ": " + script.MissedWait();
                        break;
                    }
                }
                if (missed.empty())
                    break;
            }
            EXPECT_EQ("", missed) << "the script's step was not done";
            const int exitCode = script.WaitForExit(30);
            const std::string text = ReadFile(script.Output());
            EXPECT_EQ(std::string::npos, text.find("Sanitizer")) << text;
            EXPECT_GT(ReadFile(script.Chunk()).size(), 56u) << text;
            // The header tells the frames the file holds (none, when the display went before the
            // first block), and so does the rendered line.
            const long frames = ::Testing::WavFrames(script.Wav(), true);
            EXPECT_GE(frames, 0) << text;
            EXPECT_EQ(frames, ::Testing::WavFrames(script.Wav())) << text;
            if (text.find(": the X display was lost") != std::string::npos)
            {
                EXPECT_EQ(1, exitCode) << text;
                EXPECT_NE(std::string::npos,
                          text.find("plughost: rendered " + std::to_string(frames) + " "))
                    << text;
            }
            else
            {
                // Only the host stopping after the editor closed may meet the cut, or nothing.
                EXPECT_EQ(steps.size() - 1, point.Step) << text;
                EXPECT_EQ(0, exitCode) << "calls " << log.Calls() << ", cut " << cut << "\n"
                                       << text;
            }
            if (point.Step + 1 < steps.size())
            {
                EXPECT_GE(log.Calls(), cut) << "the cut was not reached\n" << text;
            }
            script.Kill();
        }
    };
    std::thread other([&] { rows(s_Bench->Lanes[1], 1); });
    rows(s_Bench->Lanes[0], 0);
    other.join();
}

// In twelve suites of two shares, each a ctest test of its own (a process that starts its two
// displays), so that each stays within a third of the limit on two busy cores; the suites may
// run side by side.
static_assert(kCutShares == 24, "the suites share out every row");
INSTANTIATE_TEST_SUITE_P(Rows1, PlugHostLiveCutTest, ::testing::Range(0, 2));
INSTANTIATE_TEST_SUITE_P(Rows2, PlugHostLiveCutTest, ::testing::Range(2, 4));
INSTANTIATE_TEST_SUITE_P(Rows3, PlugHostLiveCutTest, ::testing::Range(4, 6));
INSTANTIATE_TEST_SUITE_P(Rows4, PlugHostLiveCutTest, ::testing::Range(6, 8));
INSTANTIATE_TEST_SUITE_P(Rows5, PlugHostLiveCutTest, ::testing::Range(8, 10));
INSTANTIATE_TEST_SUITE_P(Rows6, PlugHostLiveCutTest, ::testing::Range(10, 12));
INSTANTIATE_TEST_SUITE_P(Rows7, PlugHostLiveCutTest, ::testing::Range(12, 14));
INSTANTIATE_TEST_SUITE_P(Rows8, PlugHostLiveCutTest, ::testing::Range(14, 16));
INSTANTIATE_TEST_SUITE_P(Rows9, PlugHostLiveCutTest, ::testing::Range(16, 18));
INSTANTIATE_TEST_SUITE_P(Rows10, PlugHostLiveCutTest, ::testing::Range(18, 20));
INSTANTIATE_TEST_SUITE_P(Rows11, PlugHostLiveCutTest, ::testing::Range(20, 22));
INSTANTIATE_TEST_SUITE_P(Rows12, PlugHostLiveCutTest, ::testing::Range(22, 24));

// A WAV input whose header announces 44,100 frames but that holds 10,000, on a live display:
// the input cannot be read to its end, so the run neither loops nor holds it; it ends by
// itself, says how much it rendered and exits with status 1, as a run that plays its input
// once does. Held, it comes through a pipe; looped, it is a file (a pipe cannot be looped).
TEST_P(PlugHostLiveTest, AnInputCutShortEndsTheRunAndFailsIt)
{
    START_DISPLAY_OR_SKIP("800x600x24");
    const std::string mode = GetParam();
    const std::string base =
        testing::TempDir() + "plughost_live_cut_" + mode.substr(2) + "_" + std::to_string(getpid());
    const std::string output = base + ".txt";
    const std::string bytes = ::Testing::WaveBytes(10000, 2 * 44100);
    std::string input = base + ".wav";
    std::unique_ptr<::Testing::CFifoWriter> writer;
    if (mode == "--hold")
    {
        input = base + ".fifo";
        writer = std::make_unique<::Testing::CFifoWriter>(input, bytes);
        ASSERT_TRUE(writer->IsValid());
    }
    else
        ASSERT_TRUE(::Testing::WriteBytes(input, bytes));
    Launch({QUORVANE_MONO_MODULE, "--show", mode, "--input", input},
           PreferencesWithSolidSkin("cut_" + mode.substr(2)), output);
    ASSERT_GT(m_Pid, 0);
    // It ends by itself (the bound is loose: sanitizers, a busy machine).
    const int exitCode = WaitForExit(60);
    const std::string text = ReadFile(output);
    EXPECT_EQ(1, exitCode) << text;
    EXPECT_NE(std::string::npos,
              text.find("plughost: rendered 10000 of the input's 44100 frames: the input could "
                        "not be read to its end"))
        << text;
    std::remove(input.c_str());
}

// WAV inputs of a live run that is interrupted once the input has played (which ends a looping
// or holding run as the input's end does, with status 0): a file, here one whose header does
// not know its length, is played again from its start; a pipe whose header does not know its
// length plays to where its data ends, then the run holds silence. The output is the input
// over and over, or the input and then silence; never silence in place of the input. A run
// that plays such a pipe once, interrupted before the data's end, fails without a length to
// tell.
class PlugHostLiveInputTest : public PlugHostLiveTest
{
};

TEST_F(PlugHostLiveInputTest, LoopedAndHeldWaveInputsPlayAllTheirData)
{
    struct SCase
    {
        const char* name;
        bool fifo;
        long held;         // frames
        uint32_t declared; // the data size in the header, in bytes
        const char* mode;  // --loop, --hold or (empty) once
        int exitCode;
        const char* said;
    };
    const uint32_t unknown = ::Testing::kUnknownWaveLength;
    // 3,000 frames are six blocks of 512; 441,000 are ten seconds.
    const SCase cases[] = {
        {"loop_file_length_zero", false, 3000, 0, "--loop", 0, nullptr},
        {"hold_file_length_unknown", false, 3000, unknown, "--hold", 0, nullptr},
        {"hold_fifo_length_unknown", true, 3000, unknown, "--hold", 0, nullptr},
        {"once_fifo_length_unknown", true, 441000, unknown, "", 1,
         " frames of the input (its length unknown): the run was ended by SIGINT before the "
         "input's "
         "end"},
    };
    START_DISPLAY_OR_SKIP("800x600x24");
    const std::string preferences = PreferencesWithSolidSkin("inputs");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string base =
            testing::TempDir() + "plughost_live_inputs_" + c.name + "_" + std::to_string(getpid());
        const std::string input = base + (c.fifo ? ".fifo" : ".in.wav");
        const std::string wav = base + ".wav";
        const std::string output = base + ".txt";
        const std::string bytes = ::Testing::WaveBytes(c.held, c.declared);
        std::unique_ptr<::Testing::CFifoWriter> writer;
        if (c.fifo)
        {
            writer = std::make_unique<::Testing::CFifoWriter>(input, bytes);
            ASSERT_TRUE(writer->IsValid());
        }
        else
            ASSERT_TRUE(::Testing::WriteBytes(input, bytes));
        std::remove(wav.c_str());
        std::vector<std::string> arguments = {QUORVANE_MONO_MODULE, "--show", "--input",  input,
                                              "--print-every",      "10",     "--output", wav};
        if (*c.mode != '\0')
            arguments.push_back(c.mode);
        Launch(arguments, preferences, output);
        ASSERT_GT(m_Pid, 0);
        // Block 20 lies well past the short inputs' end; a run that ended there (or failed)
        // never prints it.
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                siginfo_t ended = {};
                return ReadFile(output).find("] block 20:") != std::string::npos ||
                       (waitid(P_PID, static_cast<id_t>(m_Pid), &ended,
                               WEXITED | WNOHANG | WNOWAIT) == 0 &&
                        ended.si_pid == m_Pid);
            }))
            << ReadFile(output);
        if (m_Pid > 0)
            kill(m_Pid, SIGINT);
        const int exitCode = WaitForExit(30);
        const std::string text = ReadFile(output);
        EXPECT_EQ(c.exitCode, exitCode) << text;
        const std::vector<float> frames = ::Testing::WrittenFrames(wav);
        EXPECT_GE(frames.size(), 20u * 512u) << text;
        if (c.said != nullptr)
            EXPECT_NE(std::string::npos,
                      text.find("plughost: rendered " + std::to_string(frames.size()) + c.said))
                << text;
        else
            EXPECT_EQ(std::string::npos, text.find("plughost: rendered")) << text;
        // The plug-in passes its input through.
        const bool loop = std::string(c.mode) == "--loop";
        for (size_t f = 0; f < frames.size(); f += 37)
        {
            const long at = static_cast<long>(f);
            const float expected =
                loop || at < c.held ? ::Testing::WaveSample(at % c.held) / 32768.0f : 0.0f;
            EXPECT_NEAR(expected, frames[f], 1e-4) << "frame " << f << "\n" << text;
            if (HasFailure())
                break;
        }
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            WaitForExit(10);
        }
        std::remove(input.c_str());
        std::remove(wav.c_str());
        std::remove(output.c_str());
    }
}

TEST(PlugHostLiveOptionsTest, LoopAndHoldNeedShow)
{
    for (const char* option : {"--loop", "--hold"})
    {
        const std::string command = std::string("'") + PLUGHOST_PROGRAM + "' '" +
                                    QUORVANE_MONO_MODULE + "' " + option + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_EQ(2, WIFEXITED(status) ? WEXITSTATUS(status) : -1) << option;
        EXPECT_NE(std::string::npos, text.find("--loop and --hold need --show")) << text;
    }
}

} // namespace

#endif
