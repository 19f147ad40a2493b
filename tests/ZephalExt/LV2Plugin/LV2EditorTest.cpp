// The editor as a user meets it in a real host: jalv.gtk3 on a JACK server of the test's own
// (the dummy driver) on an Xvfb of its own, a JACK tone at 1 kHz on the plug-in's input, the
// pointer worked with xdotool.
#include "Platform/Kit/X11/WindowManager.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/TempFolder.h"
#include "Support/WaitUntil.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Zephal::Testing::WaitUntil;

// A program the test started: its own process group, ended (and reaped) with the test.
class CChild
{
public:
    CChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
           const std::string& log)
        : m_Log(log)
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (env.count(name) == 0 && name != "LD_PRELOAD" && name != "LD_LIBRARY_PATH")
                environment.push_back(entry);
        }
        for (const auto& entry : env)
            environment.push_back(entry.first + "=" + entry.second);
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            dup2(out, 1);
            dup2(out, 2);
            execvpe(args[0], args.data(), envp.data());
            _exit(127);
        }
    }
    ~CChild() { End(); }

    // Whether it has ended (its status in *status).
    bool Ended(int* status = nullptr)
    {
        if (m_Pid > 0 && waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid)
            m_Pid = -1;
        if (status != nullptr)
            *status = m_Status;
        return m_Pid <= 0;
    }
    void End()
    {
        if (m_Pid <= 0)
            return;
        kill(-m_Pid, SIGTERM);
        if (!WaitUntil([this] { return Ended(); }, 5))
        {
            kill(-m_Pid, SIGKILL);
            waitpid(m_Pid, &m_Status, 0);
            m_Pid = -1;
        }
    }
    void Signal(int signal)
    {
        if (m_Pid > 0)
            kill(-m_Pid, signal);
    }
    std::string Output() const
    {
        std::ifstream in(m_Log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t m_Pid = -1;
    int m_Status = 0;
    std::string m_Log;
};

int RunShell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WindowName(Display* display, Window window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) && name != nullptr)
        text = name;
    if (name != nullptr)
        XFree(name);
    return text;
}

std::vector<Window> Children(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr)
    {
        list.assign(children, children + count);
        XFree(children);
    }
    return list;
}

Window Parent(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr)
        XFree(children);
    return parent;
}

// The X window of a given size among the descendants of window (0: none).
Window FindBySize(Display* display, Window window, int width, int height)
{
    for (Window child : Children(display, window))
    {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, child, &a) && a.width == width && a.height == height &&
            a.map_state == IsViewable && Children(display, child).empty())
            return child;
        if (Window found = FindBySize(display, child, width, height))
            return found;
    }
    return 0;
}

bool IsCurve(unsigned long pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

constexpr int kEditorWidth = 760;
constexpr int kEditorHeight = 470;

// jalv's windows come and go while the tests walk the display's tree: a window gone between
// listing it and asking for its attributes is passed over, not the end of the test's process.
int PassOverJalvsVanishedWindows(Display*, XErrorEvent* error)
{
    if (error->error_code != BadWindow && error->error_code != BadDrawable)
        ADD_FAILURE() << "X error " << static_cast<int>(error->error_code) << " (request "
                      << static_cast<int>(error->request_code) << ") on the test's connection";
    return 0;
}

class LV2EditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* program :
             {"jalv.gtk3", "jackd", "jack_metro", "jack_connect", "jack_lsp", "xdotool"})
        {
            std::string path;
            if (!::Testing::FindProgram(program, &path))
                GTEST_SKIP() << program << " not found (scripts/install-deps installs it)";
        }
        SKIP_WITHOUT_XVFB();
        ASSERT_TRUE(m_Xvfb.Start("1024x768x24")) << "Xvfb did not start";
        m_Display = XOpenDisplay(m_Xvfb.GetName().c_str());
        ASSERT_NE(nullptr, m_Display);
        m_ErrorHandler = XSetErrorHandler(&PassOverJalvsVanishedWindows);
        m_Env = {{"HOME", m_Home.GetPath()},
                 {"XDG_CONFIG_HOME", m_Home.GetPath() + "/config"},
                 {"XDG_RUNTIME_DIR", m_Home.GetPath()},
                 {"DISPLAY", m_Xvfb.GetName()},
                 {"JACK_DEFAULT_SERVER", "lv2editor-" + std::to_string(getpid())},
                 {"JACK_NO_START_SERVER", "1"},
                 {"JACK_NO_AUDIO_RESERVATION", "1"},
                 {"LV2_PATH", std::filesystem::path(LV2_BUNDLE).parent_path().string()},
                 {"ZEPHAL_LV2_EDITOR_RATES", "1"}};
        // A host built without the sanitizer takes its runtime in with the module (preloaded,
        // it hangs GTK's start).
        if (std::strlen(LV2_SANITIZER_RUNTIME) > 0)
            m_Env["ASAN_OPTIONS"] = "detect_leaks=0:verify_asan_link_order=0";
        m_Jack =
            std::make_unique<CChild>(std::vector<std::string>{"jackd", "--no-realtime", "-d",
                                                              "dummy", "-r", "48000", "-p", "256"},
                                     m_Env, m_Home.GetPath() + "/jackd.log");
        ASSERT_TRUE(WaitUntil([this] { return Jack("jack_lsp") == 0; }, 20)) << m_Jack->Output();
    }

    void TearDown() override
    {
        m_Jalv.reset();
        m_Tone.reset();
        m_Jack.reset();
        if (m_Display)
        {
            XSync(m_Display, False);
            XSetErrorHandler(m_ErrorHandler);
            XCloseDisplay(m_Display);
        }
    }

    int Jack(const std::string& command)
    {
        return RunShell("env JACK_DEFAULT_SERVER=" + m_Env["JACK_DEFAULT_SERVER"] +
                        " JACK_NO_START_SERVER=1 " + command + " >/dev/null 2>&1");
    }

    // jalv.gtk3 with the mono plug-in and its editor, idle called rate times a second.
    void StartJalv(int rate)
    {
        m_Jalv = std::make_unique<CChild>(
            std::vector<std::string>{"jalv.gtk3", "-r", std::to_string(rate), "--jack-name", "qv",
                                     LV2Testing::kMonoURI},
            m_Env, m_Home.GetPath() + "/jalv.log");
    }

    // jalv's top-level window (its title is the plug-in's name) and the editor's X window.
    bool FindWindows(Window* top, Window* editor)
    {
        for (Window w : Children(m_Display, DefaultRootWindow(m_Display)))
            if (WindowName(m_Display, w).find("Quorvane") != std::string::npos)
            {
                *top = w;
                *editor = FindBySize(m_Display, w, kEditorWidth, kEditorHeight);
                return *editor != 0;
            }
        return false;
    }

    unsigned long Pixel(Window window, int x, int y)
    {
        XImage* image = XGetImage(m_Display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // The highest point of the curves in the graph (editor coordinates; x -1: none).
    std::pair<int, int> CurveTop(Window editor)
    {
        XImage* image =
            XGetImage(m_Display, editor, 0, 0, kEditorWidth, kEditorHeight, AllPlanes, ZPixmap);
        std::pair<int, int> top{-1, kEditorHeight};
        if (image == nullptr)
            return top;
        // The graph: 10 Hz at x 50 to 20 kHz at x 690, 0 dB at y 30 to -120 dB at y 330.
        for (int y = 32; y < 328 && top.first < 0; ++y)
            for (int x = 52; x < 688; ++x)
                if (IsCurve(XGetPixel(image, x, y)))
                {
                    top = {x, y};
                    break;
                }
        XDestroyImage(image);
        return top;
    }

    std::string Xdotool(const std::string& arguments)
    {
        return "DISPLAY=" + m_Xvfb.GetName() + " xdotool " + arguments + " >/dev/null 2>&1";
    }

    // The value of a control port in the state jalv saves through its File > Save (a folder
    // asked for in GTK's file chooser): the value jalv holds for it. NaN when none was saved.
    double SavedValue(Window top, const std::string& symbol)
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, top, DefaultRootWindow(m_Display), 0, 0, &x, &y, &child);
        auto at = [&](int dx, int dy)
        { return std::to_string(x + dx) + " " + std::to_string(y + dy); };
        if (RunShell(Xdotool("mousemove " + at(19, 12) + " click 1 sleep 0.5 mousemove " +
                             at(46, 37) + " click 1")) != 0)
            return std::nan("");
        Window dialog = 0;
        if (!WaitUntil(
                [&]
                {
                    for (Window w : Children(m_Display, DefaultRootWindow(m_Display)))
                        if (WindowName(m_Display, w) == "Save State")
                            dialog = w;
                    return dialog != 0;
                },
                10))
            return std::nan("");
        const std::string folder = m_Home.GetPath() + "/saved";
        const std::string state = folder + "/state.ttl";
        // The chooser takes keys once it is up and focused, and its completion may take a
        // Return: the name is typed anew until the state is written.
        WaitUntil(
            [&]
            {
                RunShell(Xdotool("windowfocus --sync " + std::to_string(dialog) +
                                 " sleep 0.3 key ctrl+a type --delay 5 '" + folder + "'") +
                         "; " + Xdotool("sleep 0.3 key Return sleep 0.5 key Return sleep 0.5"));
                return std::filesystem::exists(state);
            },
            20);
        std::string text;
        WaitUntil(
            [&]
            {
                std::ifstream in(state);
                std::stringstream all;
                all << in.rdbuf();
                text = all.str();
                return text.find("\"" + symbol + "\"") != std::string::npos;
            },
            5);
        std::smatch value;
        if (!std::regex_search(
                text, value,
                std::regex("lv2:symbol \"" + symbol + "\" ;\\s*pset:value ([-0-9.eE+]+)")))
            return std::nan("");
        return std::stod(value[1].str());
    }

    // The editor's menus shown now: the pop-ups (override-redirect windows) on the root.
    int ShownMenus()
    {
        int shown = 0;
        for (Window w : Children(m_Display, DefaultRootWindow(m_Display)))
        {
            XWindowAttributes a;
            shown += XGetWindowAttributes(m_Display, w, &a) && a.override_redirect &&
                     a.map_state == IsViewable && a.width > 10;
        }
        return shown;
    }

    void CloseJalvWindow(Window top)
    {
        XEvent close = {};
        close.type = ClientMessage;
        close.xclient.window = top;
        close.xclient.message_type = XInternAtom(m_Display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] =
            static_cast<long>(XInternAtom(m_Display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_Display, top, False, NoEventMask, &close);
        XFlush(m_Display);
    }

    ::Testing::CXvfbServer m_Xvfb;
    Zephal::Testing::CTempFolder m_Home;
    Display* m_Display = nullptr;
    XErrorHandler m_ErrorHandler = nullptr;
    std::map<std::string, std::string> m_Env;
    std::unique_ptr<CChild> m_Jack, m_Tone, m_Jalv;
};

// The editor is a child of jalv's window, not a window of its own; it shows the tone's peak at
// 1 kHz and moves while jalv calls it only twice a second; a knob turned with the pointer is the
// value jalv holds for its port; closing jalv's window ends jalv cleanly.
TEST_F(LV2EditorTest, InJalvTheEditorShowsTheToneAndItsKnobReachesTheHost)
{
    m_Tone = std::make_unique<CChild>(
        std::vector<std::string>{"jack_metro", "-f", "1000", "-b", "600", "-D", "95", "-n", "tone"},
        m_Env, m_Home.GetPath() + "/tone.log");
    StartJalv(2);
    Window top = 0, editor = 0;
    ASSERT_TRUE(WaitUntil([&] { return m_Jalv->Ended() || FindWindows(&top, &editor); }, 60))
        << m_Jalv->Output();
    ASSERT_FALSE(m_Jalv->Ended()) << m_Jalv->Output();
    // A child of jalv's window; no window of the plug-in's on the root.
    Window up = editor;
    while (up != 0 && up != top)
        up = Parent(m_Display, up);
    EXPECT_EQ(top, up);
    EXPECT_NE(DefaultRootWindow(m_Display), Parent(m_Display, editor));
    for (Window w : Children(m_Display, DefaultRootWindow(m_Display)))
    {
        XClassHint hint{};
        if (XGetClassHint(m_Display, w, &hint))
        {
            EXPECT_STRNE("plughost", hint.res_name);
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }

    ASSERT_TRUE(WaitUntil([&] { return Jack("jack_connect tone:600_bpm qv:in") == 0; }, 20));
    // The peak, once the graph shows it: the curves' highest point lies at 1 kHz (x 432).
    std::pair<int, int> peak{-1, 0};
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            peak = CurveTop(editor);
            return peak.first >= 420 && peak.first <= 445 && peak.second < 80;
        },
        20))
        << "the curves' top at " << peak.first << "," << peak.second;

    // The slope knob (its centre at 443,426 of the editor) dragged up by 40 pixels.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_Display, editor, DefaultRootWindow(m_Display), 443, 426, &x, &y,
                          &child);
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    ASSERT_EQ(0, RunShell("DISPLAY=" + m_Xvfb.GetName() + " xdotool mousemove " + at +
                          " sleep 0.2 mousedown 1 sleep 0.2 mousemove " + std::to_string(x) + " " +
                          std::to_string(y - 20) + " sleep 0.2 mousemove " + std::to_string(x) +
                          " " + std::to_string(y - 40) + " sleep 0.2 mouseup 1 sleep 1.5"));

    // The value jalv holds: what its File > Save writes of the port.
    const double slope = SavedValue(top, "slope");
    EXPECT_GT(slope, 0.5);

    CloseJalvWindow(top);
    int status = 0;
    ASSERT_TRUE(WaitUntil([&] { return m_Jalv->Ended(&status); }, 20)) << m_Jalv->Output();
    const std::string output = m_Jalv->Output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(std::string::npos, output.find("Sanitizer")) << output;
    EXPECT_EQ(std::string::npos, output.find("runtime error")) << output;
    // The editor drew many frames for each of the host's idle calls.
    std::smatch rates;
    ASSERT_TRUE(std::regex_search(
        output, rates,
        std::regex(
            "host idle calls ([0-9.]+)/s, editor passes [0-9.]+/s, frames drawn ([0-9.]+)/s")))
        << output;
    EXPECT_GT(std::stod(rates[2].str()), 3 * std::stod(rates[1].str())) << rates[0].str();
}

// A preset whose editor part names a skin file that cannot be read, chosen as jalv starts (-p):
// jalv restores it, then makes the editor. Its instantiate returns at once: jalv's window comes
// with the editor in it showing the factory skin, jalv's log names the file and why, the alert
// saying so comes after, and jalv ends on SIGTERM.
TEST_F(LV2EditorTest, InJalvAPresetWhoseSkinCannotBeReadOpensTheEditorAtOnce)
{
    const std::string home = m_Home.GetPath();
    const std::string saved = home + "/default.chunk";
    std::string output;
    ASSERT_EQ(0, LV2Testing::RunCommand("env HOME='" + home + "' XDG_CONFIG_HOME='" + home +
                                            "/config' '" PLUGHOST_PROGRAM "' '" QUORVANE_MONO_MODULE
                                            "' --seconds 0.01 --print-every 0 --save-chunk '" +
                                            saved + "'",
                                        output))
        << output;
    std::ifstream in(saved, std::ios::binary);
    const std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string skin = home + "/gone/skin.xml";
    const std::string chosen = LV2Testing::WithSkinChoice(chunk, skin);
    ASSERT_NE(chunk, chosen);
    const std::string preset = "urn:lv2-editor-test:quorvane-mono:gone-skin";
    std::filesystem::create_directories(home + "/lv2/gone-skin.lv2");
    std::ofstream(home + "/lv2/gone-skin.lv2/manifest.ttl")
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
           "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n"
        << "<" << preset << "> a pset:Preset ;\n    lv2:appliesTo <" << LV2Testing::kMonoURI
        << "> ;\n    rdfs:label \"Gone skin\" ;\n    state:state [\n        "
           "<https://www.velmora-audio.com/ns/lv2#stateChunk> \""
        << LV2Testing::EncodeBase64(chosen) << "\"^^xsd:base64Binary\n    ] .\n";
    m_Env["LV2_PATH"] += ":" + home + "/lv2";

    const auto start = std::chrono::steady_clock::now();
    m_Jalv =
        std::make_unique<CChild>(std::vector<std::string>{"jalv.gtk3", "-p", preset, "--jack-name",
                                                          "qv", LV2Testing::kMonoURI},
                                 m_Env, home + "/jalv.log");
    Window top = 0, editor = 0;
    const bool shown =
        WaitUntil([&] { return m_Jalv->Ended() || FindWindows(&top, &editor); }, 30) && editor;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(shown) << "no editor in jalv's window after " << seconds << " s\n"
                       << m_Jalv->Output();
    std::printf("jalv's window with the editor after %.2f s\n", seconds);
    EXPECT_TRUE(WaitUntil(
        [&] { return m_Jalv->Output().find(skin + ": file does not exist") != std::string::npos; },
        10))
        << m_Jalv->Output();
    // The alert comes on the editor's own time, a window of its own on the root.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            for (Window w : Children(m_Display, DefaultRootWindow(m_Display)))
                if (WindowName(m_Display, w) == "Error")
                    return true;
            return false;
        },
        10));
    m_Jalv->Signal(SIGTERM);
    int status = 0;
    EXPECT_TRUE(WaitUntil([&] { return m_Jalv->Ended(&status); }, 10)) << "SIGTERM ignored";
    EXPECT_EQ(std::string::npos, m_Jalv->Output().find("Sanitizer")) << m_Jalv->Output();
}

// The editor's menu over jalv's window is the desktop's kind of menu: a click in jalv's own
// window beside the editor, or on the desktop, closes it (and reaches neither), and so does
// Escape.
TEST_F(LV2EditorTest, InJalvAClickBesideTheMenuOrEscapeClosesIt)
{
    StartJalv(10);
    Window top = 0, editor = 0;
    ASSERT_TRUE(WaitUntil([&] { return m_Jalv->Ended() || FindWindows(&top, &editor); }, 60))
        << m_Jalv->Output();
    ASSERT_FALSE(m_Jalv->Ended()) << m_Jalv->Output();
    auto onRoot = [&](Window window, int x, int y)
    {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, window, DefaultRootWindow(m_Display), x, y, &rx, &ry,
                              &child);
        return std::to_string(rx) + " " + std::to_string(ry);
    };
    XWindowAttributes topSize;
    ASSERT_TRUE(XGetWindowAttributes(m_Display, top, &topSize));
    XWindowAttributes rootSize;
    ASSERT_TRUE(XGetWindowAttributes(m_Display, DefaultRootWindow(m_Display), &rootSize));
    const struct
    {
        const char* Name;
        std::string Act; // xdotool's arguments
    } cases[] = {
        // The right end of jalv's menu bar, above the editor.
        {"a click in jalv's window",
         "mousemove " + onRoot(top, topSize.width - 10, 8) + " click 1"},
        {"a click on the desktop", "mousemove " + std::to_string(rootSize.width - 5) + " " +
                                       std::to_string(rootSize.height - 5) + " click 1"},
        {"Escape", "key Escape"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A right click in the graph opens the plug-in menu.
        ASSERT_EQ(0, RunShell(Xdotool("mousemove " + onRoot(editor, 400, 200) + " click 3")));
        ASSERT_TRUE(WaitUntil([&] { return ShownMenus() > 0; }, 10)) << "no menu opened";
        ASSERT_EQ(0, RunShell(Xdotool(c.Act)));
        EXPECT_TRUE(WaitUntil([&] { return ShownMenus() == 0; }, 3)) << "the menu stayed open";
        // A menu left open goes with a click in the editor's legend.
        if (ShownMenus() > 0)
            RunShell(Xdotool("mousemove " + onRoot(editor, 600, 20) + " click 1 sleep 0.5"));
    }
    EXPECT_EQ(std::string::npos, m_Jalv->Output().find("Sanitizer")) << m_Jalv->Output();
}

} // namespace
