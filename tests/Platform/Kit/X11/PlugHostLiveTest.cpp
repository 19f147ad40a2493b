// plughost showing the mono plug-in's editor live on an Xvfb of the test's own, as a person
// runs it on a desktop: the editor stays open after the input ends until its window is closed.
#include "Host/PlugHostRunner.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/TestData.h"

// gtest before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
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

// The managed top-level windows that are mapped (the window manager's clients) with a title.
std::vector<Window> ManagedWindows(Display* display, const char* title)
{
    std::vector<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect &&
            XFetchName(display, children[i], &name) && name && std::string(name) == title)
            found.push_back(children[i]);
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

// plughost's windows come and go while the test looks at them (BadWindow and the like).
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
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
    XEvent close = {};
    close.type = ClientMessage;
    close.xclient.window = windows[0];
    close.xclient.message_type = XInternAtom(m_Peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Peer, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_Peer, windows[0], False, NoEventMask, &close);
    XSync(m_Peer, False);
    int exitCode = WaitForExit(60);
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

// Polls (real time) until the condition holds, within 20 s: a busy machine running the
// program under the sanitizers may lag far behind the test.
template <class F> bool WaitUntil(F condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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

    AskToClose(m_Peer, editors[0]);
    EXPECT_EQ(0, WaitForExit(60)) << ReadFile(output);
    const std::string text = ReadFile(output);
    const size_t told = text.find("alert: Editor Cut to the Screen: The editor is 2400 x 1300 "
                                  "pixels, larger than the screen lets its window be: only its "
                                  "top-left 800 x 600 pixels are shown.");
    EXPECT_NE(std::string::npos, told) << text;
    EXPECT_EQ(std::string::npos, text.find("Editor Cut", told + 20)) << text;
    std::remove(skin.c_str());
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
    XTestFakeMotionEvent(m_Peer, DefaultScreen(m_Peer), x, y, CurrentTime);
    for (int click = 0; click < 2; ++click)
    {
        XTestFakeButtonEvent(m_Peer, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_Peer, 1, False, CurrentTime);
        XSync(m_Peer, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // The box: a mapped top-level window titled by the knob's parameter.
    Window box = 0;
    XWindowAttributes attributes = {};
    for (int i = 0; i < 1500 && !box; ++i)
    {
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
    ASSERT_NE(0u, box) << ReadFile(output);
    EXPECT_TRUE(attributes.override_redirect) << "a pop-up, which no window manager frames";
    EXPECT_GE(attributes.x, 0);
    EXPECT_GE(attributes.y, 0);
    EXPECT_EQ(1024, attributes.x + attributes.width) << "moved in from the right edge";
    EXPECT_EQ(y, attributes.y) << "level with the click, on the knob";

    AskToClose(m_Peer, editors[0]);
    EXPECT_EQ(0, WaitForExit(60)) << ReadFile(output);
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
