// The editor as an LV2 host of the test's own drives it (the plug-in modules loaded as hosts
// load them, both in one process): windows of the test's own on its own Xvfb as ui:parent,
// the host's idle calls, and the cases a real host makes hard to reach: features missing, four
// editors at once, fifty in a row, an editor closed while its menu or a file panel is open,
// the display lost.
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/WaitUntil.h"
#include "ZephalExt/EditorHosting/EditorLoop.h"
#include "ZephalExt/LV2Plugin/LV2Instance.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// After the plug-in's headers: the LV2 headers they read do not compile after Xlib's macros.
#include "ZephalExt/LV2Plugin/HostInput.h"

namespace
{

using Zephal::Testing::WaitUntil;

// What the host offers: a URID map and a log that keeps what it is told.
struct SHostFeatures
{
    std::mutex Lock;
    std::map<std::string, LV2_URID> URIDs;
    std::string Log;
    LV2_URID_Map Map{this, &SHostFeatures::MapURI};
    LV2_Log_Log LogFeature{this, &SHostFeatures::Printf, &SHostFeatures::VPrintf};

    static LV2_URID MapURI(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto* self = static_cast<SHostFeatures*>(handle);
        std::lock_guard<std::mutex> guard(self->Lock);
        auto& id = self->URIDs[uri];
        if (id == 0)
            id = static_cast<LV2_URID>(self->URIDs.size());
        return id;
    }
    static int VPrintf(LV2_Log_Handle handle, LV2_URID, const char* format, va_list args)
    {
        auto* self = static_cast<SHostFeatures*>(handle);
        char text[1024];
        const int n = std::vsnprintf(text, sizeof(text), format, args);
        std::lock_guard<std::mutex> guard(self->Lock);
        self->Log += text;
        return n;
    }
    static int Printf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        const int n = VPrintf(handle, type, format, args);
        va_end(args);
        return n;
    }
    std::string GetLog()
    {
        std::lock_guard<std::mutex> guard(Lock);
        return Log;
    }
    void ClearLog()
    {
        std::lock_guard<std::mutex> guard(Lock);
        Log.clear();
    }
};

struct SModule
{
    void* Handle = nullptr;
    const LV2_Descriptor* DSP = nullptr;
    const LV2UI_Descriptor* UI = nullptr;
};

// One plug-in instance with its editor, as a host holds them.
struct SPlugin
{
    const SModule* Module = nullptr;
    LV2_Handle DSP = nullptr;
    Window Parent = 0;
    LV2UI_Handle UI = nullptr;
    Window Widget = 0;
    int Width = 0, Height = 0; // what ui:resize told
    std::vector<std::pair<uint32_t, float>> Written;
    // The features whose data the editor keeps (as long as it lives).
    LV2UI_Resize Resize{};
    LV2UI_Touch Touch{};
    // The port buffers (control ports: the values the host holds).
    std::vector<std::vector<float>> Buffers;
    // What the host heard, in order: "touch <port>", "value <port>", "release <port>".
    std::vector<std::string> Heard;
};

void OnTouch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
{
    static_cast<SPlugin*>(handle)->Heard.push_back((grabbed ? "touch " : "release ") +
                                                   std::to_string(port));
}

// The host's own connection lists the windows on the root and then asks after each, as hosts
// do: one the editor's thread took away in between is gone, no fault of the host or the plug-in
// (a toolkit's own handler passes over it too). Xlib's default handler would end the process.
// The skin settings of a state chunk's editor part (its GUI element's state), "" without them.
std::string SkinSettingsOf(const std::string& record)
{
    const size_t gui = record.find("<GUI>");
    const size_t end = record.find("</GUI>", gui == std::string::npos ? 0 : gui);
    const size_t state = record.find("<state>", gui == std::string::npos ? 0 : gui);
    if (gui == std::string::npos || end == std::string::npos || state > end)
        return "";
    return record.substr(state, end - state);
}

// The chunk with one skin setting (a value of the skin's own, name = value) in its editor part
// in place of none; the chunk unchanged when its editor part holds settings already.
std::string WithSkinSetting(const std::string& record, const std::string& name,
                            const std::string& value)
{
    const std::string none = "<paramStates><paramCount>0</paramCount></paramStates>";
    const size_t gui = record.find("<GUI>");
    const size_t at = record.find(none, gui == std::string::npos ? record.size() : gui);
    if (at == std::string::npos)
        return record;
    std::string set = record;
    set.replace(at, none.size(),
                "<paramStates><paramCount>1</paramCount><param0><name>" + name + "</name><value>" +
                    value + "</value></param0></paramStates>");
    const int32_t length = static_cast<int32_t>(set.size());
    std::memcpy(&set[0], &length, sizeof(length));
    return set;
}

int PassOverVanishedWindows(Display*, XErrorEvent* error)
{
    if (error->error_code != BadWindow && error->error_code != BadDrawable)
        ADD_FAILURE() << "X error " << static_cast<int>(error->error_code) << " (request "
                      << static_cast<int>(error->request_code) << ") on the host's connection";
    return 0;
}

int OnResize(LV2UI_Feature_Handle handle, int width, int height)
{
    auto* plugin = static_cast<SPlugin*>(handle);
    plugin->Width = width;
    plugin->Height = height;
    return 0;
}

void OnWrite(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
             const void* buffer)
{
    if (protocol != 0 || size != sizeof(float))
        return;
    auto* plugin = static_cast<SPlugin*>(controller);
    const float value = *static_cast<const float*>(buffer);
    plugin->Written.emplace_back(port, value);
    plugin->Heard.push_back("value " + std::to_string(port));
    // The host holds the value on the port, as run() reads it.
    if (port < plugin->Buffers.size())
        plugin->Buffers[port][0] = value;
}

// The instance's state as a host keeps it: its properties, each with its type and flags; the
// chunk is Value. Paths go through a state:mapPath that names the files of Folder relative to it.
struct SSavedState
{
    struct SProperty
    {
        LV2_URID Type = 0;
        uint32_t Flags = 0;
        std::string Value;
    };
    std::map<LV2_URID, SProperty> Properties;
    LV2_URID Key = 0; // the chunk's (set before saving)
    uint32_t Flags = 0;
    std::string Value;
    std::string Folder;
    LV2_State_Map_Path MapPath{this, &Abstract, &Absolute};

    static char* Abstract(LV2_State_Map_Path_Handle handle, const char* path)
    {
        const std::string& folder = static_cast<SSavedState*>(handle)->Folder;
        const std::string text = path;
        return strdup(text.compare(0, folder.size(), folder) == 0 ? text.c_str() + folder.size()
                                                                  : path);
    }
    static char* Absolute(LV2_State_Map_Path_Handle handle, const char* path)
    {
        return strdup(path[0] == '/' ? path
                                     : (static_cast<SSavedState*>(handle)->Folder + path).c_str());
    }
    static LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value,
                                  size_t size, uint32_t type, uint32_t flags)
    {
        auto* self = static_cast<SSavedState*>(handle);
        self->Properties[key] =
            SProperty{type, flags, std::string(static_cast<const char*>(value), size)};
        if (key == self->Key)
        {
            self->Flags = flags;
            self->Value = self->Properties[key].Value;
        }
        return LV2_STATE_SUCCESS;
    }
    static const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                uint32_t* flags)
    {
        auto* self = static_cast<SSavedState*>(handle);
        if (key == self->Key)
            self->Properties[key].Value = self->Value;
        auto found = self->Properties.find(key);
        if (found == self->Properties.end() || found->second.Value.empty())
            return nullptr;
        *size = found->second.Value.size();
        *type = found->second.Type;
        *flags = found->second.Flags;
        return found->second.Value.data();
    }
};

class LV2EditorHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_XVFB();
        ASSERT_TRUE(m_Xvfb.Start("1024x768x24")) << "Xvfb did not start";
        m_Display = XOpenDisplay(m_Xvfb.GetName().c_str());
        ASSERT_NE(nullptr, m_Display);
        m_ErrorHandler = XSetErrorHandler(&PassOverVanishedWindows);
        // The editor shows on the display the host's own connection has.
        setenv("DISPLAY", m_Xvfb.GetName().c_str(), 1);
        for (const char* name : {"QuorvaneMono.so", "QuorvaneStereo.so"})
        {
            SModule module;
            module.Handle =
                dlopen((std::string(LV2_BUNDLE) + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(nullptr, module.Handle) << dlerror();
            auto dsp = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(
                dlsym(module.Handle, "lv2_descriptor"));
            auto ui = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(
                dlsym(module.Handle, "lv2ui_descriptor"));
            ASSERT_TRUE(dsp && ui);
            module.DSP = dsp(0);
            module.UI = ui(0);
            ASSERT_TRUE(module.DSP && module.UI);
            m_Modules.push_back(module);
        }
    }

    void TearDown() override
    {
        for (SPlugin& plugin : m_Plugins)
        {
            CloseEditor(plugin);
            if (plugin.DSP)
                plugin.Module->DSP->cleanup(plugin.DSP);
        }
        if (m_Display)
            XCloseDisplay(m_Display);
        XSetErrorHandler(m_ErrorHandler);
        unsetenv("DISPLAY");
    }

    // The index of a plug-in's port by its symbol (0, the first audio port, when none has it).
    static uint32_t PortOf(SPlugin& plugin, const std::string& symbol)
    {
        auto* instance = static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(plugin.DSP);
        for (uint32_t p = 0; p < instance->GetPorts().GetCount(); ++p)
            if (instance->GetPorts().GetPort(p)->symbol == symbol)
                return p;
        return 0;
    }

    SPlugin& AddPlugin(size_t module)
    {
        const LV2_Feature map{LV2_URID__map, &m_Host.Map};
        const LV2_Feature log{LV2_LOG__log, &m_Host.LogFeature};
        const LV2_Feature* features[] = {&map, &log, nullptr};
        SPlugin plugin;
        plugin.Module = &m_Modules[module];
        plugin.DSP =
            plugin.Module->DSP->instantiate(plugin.Module->DSP, 48000, LV2_BUNDLE, features);
        plugin.Parent = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display),
                                            static_cast<int>(m_Plugins.size()) * 40, 0, 800, 500, 0,
                                            0, 0x202020);
        XMapWindow(m_Display, plugin.Parent);
        XSync(m_Display, False);
        m_Plugins.push_back(plugin);
        return m_Plugins.back();
    }

    // Opens the plug-in's editor with the features given (all of them when none are left out);
    // with noInstance, instance-access is offered without an instance (as a host does for an
    // instance that failed to instantiate).
    bool OpenEditor(SPlugin& plugin, const std::vector<std::string>& without = {},
                    bool noInstance = false)
    {
        const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(plugin.Parent)};
        const LV2_Feature access{LV2_INSTANCE_ACCESS_URI, noInstance ? nullptr : plugin.DSP};
        plugin.Resize = LV2UI_Resize{&plugin, &OnResize};
        const LV2_Feature resizeFeature{LV2_UI__resize, &plugin.Resize};
        plugin.Touch = LV2UI_Touch{&plugin, &OnTouch};
        const LV2_Feature touchFeature{LV2_UI__touch, &plugin.Touch};
        const LV2_Feature idle{LV2_UI__idleInterface, nullptr};
        const LV2_Feature map{LV2_URID__map, &m_Host.Map};
        const LV2_Feature log{LV2_LOG__log, &m_Host.LogFeature};
        std::vector<const LV2_Feature*> features;
        for (const LV2_Feature* f :
             {&parent, &access, &resizeFeature, &touchFeature, &idle, &map, &log})
            if (std::find(without.begin(), without.end(), f->URI) == without.end())
                features.push_back(f);
        features.push_back(nullptr);
        LV2UI_Widget widget = nullptr;
        plugin.UI =
            plugin.Module->UI->instantiate(plugin.Module->UI, plugin.Module->DSP->URI, LV2_BUNDLE,
                                           &OnWrite, &plugin, &widget, features.data());
        plugin.Widget = static_cast<Window>(reinterpret_cast<uintptr_t>(widget));
        return plugin.UI != nullptr;
    }

    const LV2_State_Interface* StateOf(const SPlugin& plugin)
    {
        return static_cast<const LV2_State_Interface*>(
            plugin.Module->DSP->extension_data(LV2_STATE__interface));
    }

    // What a test of the saved state works with: a plug-in of the first module, its state
    // interface, the host's features without state:mapPath, the URIDs of the chunk and of the
    // skin's path, and a folder of its own for skin files (removed by the test).
    struct SStateTest
    {
        SPlugin* Plugin = nullptr;
        const LV2_State_Interface* State = nullptr;
        LV2_Feature Map{};
        const LV2_Feature* Features[2] = {&Map, nullptr};
        LV2_URID ChunkKey = 0;
        LV2_URID SkinKey = 0;
        std::string Folder;
    };
    void StartStateTest(SStateTest& test, const char* folderPrefix)
    {
        test.Plugin = &AddPlugin(0);
        test.State = StateOf(*test.Plugin);
        test.Map = LV2_Feature{LV2_URID__map, &m_Host.Map};
        test.ChunkKey =
            m_Host.Map.map(m_Host.Map.handle, "https://www.velmora-audio.com/ns/lv2#stateChunk");
        test.SkinKey =
            m_Host.Map.map(m_Host.Map.handle, "https://www.velmora-audio.com/ns/lv2#skinFile");
        std::string folder = std::string("/tmp/") + folderPrefix + "-XXXXXX";
        if (mkdtemp(&folder[0]) != nullptr)
            test.Folder = folder;
    }

    // The host's call on a thread of its own, given `seconds` to return; answers whether it did.
    // One that waits on a person is let go by ending the editor thread's modal sessions (as a
    // host's cleanup would), so that the test goes on.
    bool ReturnsWithin(double seconds, const std::function<void()>& call, double* took)
    {
        std::atomic<bool> returned{false};
        const auto start = std::chrono::steady_clock::now();
        std::thread host(
            [&]
            {
                call();
                returned = true;
            });
        const bool inTime = WaitUntil([&] { return returned.load(); }, seconds);
        *took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        while (!returned.load())
            ZephalExt::EditorHosting::CEditorLoop::Shared().CallUnwound([] {}, true);
        host.join();
        return inTime;
    }

    void Idle(SPlugin& plugin)
    {
        auto* idle = static_cast<const LV2UI_Idle_Interface*>(
            plugin.Module->UI->extension_data(LV2_UI__idleInterface));
        if (plugin.UI && idle)
            idle->idle(plugin.UI);
    }

    // Runs the editor's idle until its width is one that fits (at most 10 s); answers whether
    // it came to one.
    bool IdleUntilWidth(SPlugin& plugin, const std::function<bool(int)>& fits)
    {
        return WaitUntil(
            [&]
            {
                Idle(plugin);
                return fits(plugin.Width);
            },
            10);
    }

    void CloseEditor(SPlugin& plugin)
    {
        if (plugin.UI)
            plugin.Module->UI->cleanup(plugin.UI);
        plugin.UI = nullptr;
        plugin.Widget = 0;
    }

    Window ParentOf(Window window)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_Display, window, &root, &parent, &children, &count) && children)
            XFree(children);
        return parent;
    }

    // The windows the editor thread shows on the root (menus, panels, dialogs), beyond the
    // test's own windows.
    std::vector<Window> Shown()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> shown;
        if (XQueryTree(m_Display, DefaultRootWindow(m_Display), &root, &parent, &children,
                       &count) &&
            children)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes a;
                bool ours = false;
                for (const SPlugin& p : m_Plugins)
                    ours = ours || p.Parent == children[i];
                if (!ours && XGetWindowAttributes(m_Display, children[i], &a) &&
                    a.map_state == IsViewable && a.width > 10)
                    shown.push_back(children[i]);
            }
            XFree(children);
        }
        return shown;
    }
    size_t ShownOnRoot() { return Shown().size(); }

    // A click of the pointer at a point of a window (as the server would send it).
    void Click(Window window, int x, int y) { LV2Testing::ClickWindow(m_Display, window, x, y); }

    // A pointer gesture on the editor: pressed at the first point, dragged through the others,
    // let go at the last (held there when not to be let go).
    void Drag(const SPlugin& plugin, const std::vector<std::pair<int, int>>& points,
              bool letGo = true)
    {
        int left = 0, top = 0;
        Window child = 0;
        XTranslateCoordinates(m_Display, plugin.Widget, DefaultRootWindow(m_Display), 0, 0, &left,
                              &top, &child);
        for (size_t i = 0; i < points.size(); ++i)
        {
            XEvent event = {};
            const bool first = i == 0, last = letGo && i + 1 == points.size();
            event.type = first ? ButtonPress : last ? ButtonRelease : MotionNotify;
            event.xany.window = plugin.Widget;
            if (event.type == MotionNotify)
            {
                event.xmotion.root = DefaultRootWindow(m_Display);
                event.xmotion.x = points[i].first;
                event.xmotion.y = points[i].second;
                event.xmotion.x_root = left + points[i].first;
                event.xmotion.y_root = top + points[i].second;
                event.xmotion.state = Button1Mask;
                event.xmotion.same_screen = True;
            }
            else
            {
                event.xbutton.root = DefaultRootWindow(m_Display);
                event.xbutton.button = 1;
                event.xbutton.x = points[i].first;
                event.xbutton.y = points[i].second;
                event.xbutton.x_root = left + points[i].first;
                event.xbutton.y_root = top + points[i].second;
                event.xbutton.same_screen = True;
            }
            XSendEvent(m_Display, plugin.Widget, False,
                       first  ? ButtonPressMask
                       : last ? ButtonReleaseMask
                              : PointerMotionMask,
                       &event);
            XSync(m_Display, False);
            Settle();
        }
    }

    // A mono plug-in with its editor open, a few blocks run, and its Slope port (the knob at
    // 443,426 of the editor).
    void OpenMonoEditor(SPlugin*& plugin, uint32_t& slope)
    {
        plugin = &AddPlugin(0);
        ASSERT_TRUE(OpenEditor(*plugin)) << m_Host.GetLog();
        slope = PortOf(*plugin, "slope");
        ASSERT_NE(0u, slope);
        RunBlocks(*plugin, 4);
    }

    // The host runs and calls idle until it heard a gesture end (at most 10 s).
    void IdleUntilReleased(SPlugin& plugin, int blocksPerCall)
    {
        WaitUntil(
            [&]
            {
                RunBlocks(plugin, blocksPerCall);
                Idle(plugin);
                return !plugin.Heard.empty() && plugin.Heard.back().rfind("release", 0) == 0;
            },
            10);
    }

    // What the host heard, for a failure's message.
    static std::string HeardText(const SPlugin& plugin)
    {
        std::string heard;
        for (const std::string& h : plugin.Heard)
            heard += h + "; ";
        return heard;
    }

    // Connects every port of the plug-in to a buffer of the host's and runs blocks of audio (the
    // plug-in hears of its own controls' changes as it runs).
    void RunBlocks(SPlugin& plugin, int blocks)
    {
        using ZephalExt::LV2Plugin::EPortKind;
        auto* instance = static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(plugin.DSP);
        const auto& ports = instance->GetPorts();
        if (plugin.Buffers.empty())
        {
            plugin.Buffers.resize(ports.GetCount());
            for (uint32_t p = 0; p < ports.GetCount(); ++p)
            {
                const auto& port = *ports.GetPort(p);
                std::vector<float>& buffer = plugin.Buffers[p];
                buffer.assign(1024, 0.0f);
                if (port.kind == EPortKind::kControlIn)
                    buffer[0] = port.defaultValue;
                auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
                if (port.kind == EPortKind::kMIDIIn)
                {
                    atom->size = sizeof(LV2_Atom_Sequence_Body);
                    atom->type = SHostFeatures::MapURI(&m_Host, LV2_ATOM__Sequence);
                }
                plugin.Module->DSP->connect_port(plugin.DSP, p, buffer.data());
            }
            plugin.Module->DSP->activate(plugin.DSP);
        }
        for (int b = 0; b < blocks; ++b)
        {
            for (uint32_t p = 0; p < ports.GetCount(); ++p)
                if (ports.GetPort(p)->kind == EPortKind::kMIDIOut)
                {
                    auto* atom = reinterpret_cast<LV2_Atom*>(plugin.Buffers[p].data());
                    atom->size = 1024 * sizeof(float) - sizeof(LV2_Atom);
                    atom->type = SHostFeatures::MapURI(&m_Host, LV2_ATOM__Chunk);
                }
            plugin.Module->DSP->run(plugin.DSP, 256);
        }
    }

    // Lets the editor's thread serve what was sent to it.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            ZephalExt::EditorHosting::CEditorLoop::Shared().Call(
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
    }

    // The Kit's objects alive now, counted on its thread.
    long LiveObjects()
    {
        long total = -1;
        ZephalExt::EditorHosting::CEditorLoop::Shared().Call(
            [&total] { Platform::Kit::DescribeLiveObjects(&total); });
        return total;
    }

    ::Testing::CXvfbServer m_Xvfb;
    Display* m_Display = nullptr;
    XErrorHandler m_ErrorHandler = nullptr;
    SHostFeatures m_Host;
    std::vector<SModule> m_Modules;
    std::deque<SPlugin> m_Plugins;
};

// A host without ui:parent or without instance-access, or with instance-access but no instance
// behind it (the editor of an instance that failed to instantiate): no editor, the log names
// what is missing, and the instance is as it was (its editor opens in a host that has both).
TEST_F(LV2EditorHostTest, AHostWithoutAFeatureTheEditorNeedsGetsNoEditorAndTheReason)
{
    SPlugin& plugin = AddPlugin(0);
    ASSERT_NE(nullptr, plugin.DSP);
    const struct
    {
        const char* Missing; // the feature named in the log
        bool Offered;        // offered, with no data
    } cases[] = {
        {LV2_UI__parent, false}, {LV2_INSTANCE_ACCESS_URI, false}, {LV2_INSTANCE_ACCESS_URI, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.Missing) + (c.Offered ? " offered without data" : " left out"));
        m_Host.ClearLog();
        EXPECT_FALSE(OpenEditor(
            plugin, c.Offered ? std::vector<std::string>{} : std::vector<std::string>{c.Missing},
            c.Offered));
        EXPECT_NE(std::string::npos, m_Host.GetLog().find("the editor does not open"))
            << m_Host.GetLog();
        EXPECT_NE(std::string::npos, m_Host.GetLog().find(c.Missing)) << m_Host.GetLog();
    }
    EXPECT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
    EXPECT_EQ(plugin.Parent, ParentOf(plugin.Widget));
}

// Four editors of both modules at once, each in its own host window with the size told; then
// one editor opened and closed fifty times: the Kit's objects do not grow.
TEST_F(LV2EditorHostTest, FourEditorsAtOnceAndFiftyInARow)
{
    for (size_t i = 0; i < 4; ++i)
        ASSERT_NE(nullptr, AddPlugin(i % 2).DSP);
    for (SPlugin& plugin : m_Plugins)
        ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
    for (SPlugin& plugin : m_Plugins)
    {
        Idle(plugin);
        EXPECT_EQ(plugin.Parent, ParentOf(plugin.Widget));
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(m_Display, plugin.Widget, &a));
        EXPECT_EQ(plugin.Width, a.width);
        EXPECT_EQ(plugin.Height, a.height);
        EXPECT_GT(plugin.Width, 100);
    }
    for (SPlugin& plugin : m_Plugins)
        CloseEditor(plugin);
    SPlugin& plugin = m_Plugins.front();
    long afterFirst = 0;
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(OpenEditor(plugin)) << "opening " << i << ": " << m_Host.GetLog();
        Idle(plugin);
        CloseEditor(plugin);
        if (i == 4)
            afterFirst = LiveObjects();
    }
    EXPECT_EQ(afterFirst, LiveObjects());
    EXPECT_EQ(0u, ShownOnRoot());
}

// The host closes the editor while its menu, its file panel, its settings dialog or an alert is
// open on the editor's thread: the close does not wait for the user, the dialog goes, and the
// editor opens again.
TEST_F(LV2EditorHostTest, ClosingWhileAMenuAPanelTheSettingsOrAnAlertIsOpen)
{
    SPlugin& plugin = AddPlugin(0);
    const struct
    {
        const char* Name;
        int X, Y;         // the editor's button
        int ItemX, ItemY; // the item of the menu it opens (-1: none)
    } cases[] = {{"the menu", 715, 12, -1, -1},
                 {"the file panel of Load", 608, 12, -1, -1},
                 {"the settings dialog", 715, 12, 70, 198},
                 {"the About alert", 715, 12, 40, 296}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
        ASSERT_EQ(0u, ShownOnRoot());
        Click(plugin.Widget, c.X, c.Y);
        ASSERT_TRUE(WaitUntil([&] { return ShownOnRoot() > 0; }, 10));
        if (c.ItemX >= 0)
        {
            const Window menu = Shown().front();
            Click(menu, c.ItemX, c.ItemY);
            // The menu goes and the dialog it opened comes.
            ASSERT_TRUE(WaitUntil(
                [&]
                {
                    const std::vector<Window> shown = Shown();
                    return !shown.empty() &&
                           std::find(shown.begin(), shown.end(), menu) == shown.end();
                },
                10));
        }
        CloseEditor(plugin);
        EXPECT_TRUE(WaitUntil([&] { return ShownOnRoot() == 0; }, 10));
    }
    ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
    EXPECT_EQ(plugin.Parent, ParentOf(plugin.Widget));
}

// A knob turned in the editor reaches the host as one gesture: touch, the values, release; and
// a value the host sets on the port (its automation) becomes the knob's.
TEST_F(LV2EditorHostTest, GesturesReachTheHostWithTouchAndTheHostsValuesReachTheKnobs)
{
    SPlugin* opened = nullptr;
    uint32_t slope = 0;
    ASSERT_NO_FATAL_FAILURE(OpenMonoEditor(opened, slope));
    SPlugin& plugin = *opened;
    auto* instance = static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(plugin.DSP);
    const std::string port = std::to_string(slope);
    // The slope knob's centre is at 443,426 of the editor.
    Drag(plugin, {{443, 426}, {443, 416}, {443, 396}, {443, 396}});
    // The host goes on running and calling idle; its idle hands it what the plug-in heard.
    IdleUntilReleased(plugin, 4);
    std::string heard = HeardText(plugin);
    ASSERT_TRUE(plugin.Heard.size() >= 3) << heard;
    EXPECT_EQ("touch " + port, plugin.Heard.front());
    EXPECT_EQ("release " + port, plugin.Heard.back());
    for (size_t i = 1; i + 1 < plugin.Heard.size(); ++i)
        EXPECT_EQ("value " + port, plugin.Heard[i]);
    ASSERT_FALSE(plugin.Written.empty());
    EXPECT_GT(plugin.Written.back().second, 0.5f);

    // The host's automation moves the control the knob shows.
    auto text = reinterpret_cast<int32_t (*)(PlugSDK_Instance*, int32_t, int32_t, char*, int32_t)>(
        dlsym(plugin.Module->Handle, "PlugSDK_GetControlValueText"));
    auto value = reinterpret_cast<int32_t (*)(PlugSDK_Instance*, int32_t, int32_t*)>(
        dlsym(plugin.Module->Handle, "PlugSDK_GetControlValue"));
    ASSERT_TRUE(text && value);
    const int32_t control = instance->GetPorts().GetPort(slope)->control;
    const float automated = -5.0f;
    plugin.Buffers[slope][0] = automated;
    plugin.Module->UI->port_event(plugin.UI, slope, sizeof(float), 0, &automated);
    std::string shown;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            Settle();
            RunBlocks(plugin, 1);
            int32_t v = 0;
            char buffer[64] = "";
            value(instance->GetPlugSDKInstance(), control, &v);
            text(instance->GetPlugSDKInstance(), control, v, buffer, sizeof(buffer));
            shown = buffer;
            return shown.find("-5.0") != std::string::npos;
        },
        10))
        << shown;
}

// The host closes the editor during a drag (the button still down), or after the knob was let
// go but before an idle call handed that over (a host idling twice a second): before cleanup
// returns the host hears the gesture end (ui:touch off after on, as often) and the last value
// the knob set, the value the plug-in holds. The editor opened again starts a new gesture.
TEST_F(LV2EditorHostTest, ClosedDuringOrRightAfterAGestureTheHostHearsItEnd)
{
    for (const bool letGo : {false, true})
    {
        SCOPED_TRACE(letGo ? "let go, no idle call since" : "closed during the drag");
        SPlugin* opened = nullptr;
        uint32_t slope = 0;
        ASSERT_NO_FATAL_FAILURE(OpenMonoEditor(opened, slope));
        SPlugin& plugin = *opened;
        const std::string port = std::to_string(slope);
        auto* instance = static_cast<ZephalExt::LV2Plugin::CLV2Instance*>(plugin.DSP);
        const auto& adapter = instance->GetProcess()->GetInputAdapters().GetAdapter(
            instance->GetPorts().GetPort(slope)->control - 1);
        Drag(plugin, {{443, 426}, {443, 416}, {443, 396}, {443, 396}}, letGo);
        Settle();
        ASSERT_TRUE(plugin.Heard.empty()) << "heard before any idle call";
        CloseEditor(plugin);
        std::string heard = HeardText(plugin);
        const auto count = [&](const std::string& what)
        { return std::count(plugin.Heard.begin(), plugin.Heard.end(), what + port); };
        ASSERT_GE(plugin.Heard.size(), 3u) << heard;
        EXPECT_EQ("touch " + port, plugin.Heard.front()) << heard;
        EXPECT_EQ("release " + port, plugin.Heard.back()) << heard;
        EXPECT_EQ(count("touch "), count("release ")) << heard;
        ASSERT_FALSE(plugin.Written.empty());
        EXPECT_EQ(adapter.GetValue(), plugin.Written.back().second) << heard;
        EXPECT_GT(plugin.Written.back().second, 0.5f) << heard;

        // Opened again, a turn of the knob is a gesture of its own, heard whole.
        plugin.Heard.clear();
        ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
        Drag(plugin, {{443, 426}, {443, 420}, {443, 416}, {443, 416}});
        IdleUntilReleased(plugin, 1);
        heard = HeardText(plugin);
        ASSERT_FALSE(plugin.Heard.empty());
        EXPECT_EQ("touch " + port, plugin.Heard.front()) << heard;
        EXPECT_EQ("release " + port, plugin.Heard.back()) << heard;
        CloseEditor(plugin);
    }
}

// A preset that moves Slope back to 0 dB/Oct, loaded with the editor open, as a DAW loads a
// user preset: whatever the host hears from the plug-in then is the preset's value, bit for bit
// (a value a few billionths off marks the preset as modified the moment it is loaded).
TEST_F(LV2EditorHostTest, APresetLoadedWithTheEditorOpenKeepsItsValuesExactly)
{
    SPlugin* opened = nullptr;
    uint32_t slope = 0;
    ASSERT_NO_FATAL_FAILURE(OpenMonoEditor(opened, slope));
    SPlugin& plugin = *opened;
    const auto* state = static_cast<const LV2_State_Interface*>(
        plugin.Module->DSP->extension_data(LV2_STATE__interface));
    ASSERT_NE(nullptr, state);
    std::map<uint32_t, std::pair<std::string, uint32_t>> saved;
    const auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                          uint32_t type, uint32_t) -> LV2_State_Status
    {
        (*static_cast<std::map<uint32_t, std::pair<std::string, uint32_t>>*>(handle))[key] = {
            std::string(static_cast<const char*>(value), size), type};
        return LV2_STATE_SUCCESS;
    };
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void*
    {
        auto& values = *static_cast<std::map<uint32_t, std::pair<std::string, uint32_t>>*>(handle);
        const auto found = values.find(key);
        if (found == values.end())
            return nullptr;
        *size = found->second.first.size();
        *type = found->second.second;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.first.data();
    };
    ASSERT_EQ(LV2_STATE_SUCCESS, state->save(plugin.DSP, store, &saved, LV2_STATE_IS_POD, nullptr));

    // The knob turned away from 0 and let go.
    Drag(plugin, {{443, 426}, {443, 416}, {443, 396}, {443, 396}});
    IdleUntilReleased(plugin, 1);
    ASSERT_FALSE(plugin.Written.empty());
    ASSERT_NE(0.0f, plugin.Written.back().second);

    // The preset: its port value and its state, as the host loads it.
    plugin.Written.clear();
    const float zero = 0.0f;
    plugin.Buffers[slope][0] = zero;
    ASSERT_EQ(LV2_STATE_SUCCESS, state->restore(plugin.DSP, retrieve, &saved, 0, nullptr));
    plugin.Module->UI->port_event(plugin.UI, slope, sizeof(float), 0, &zero);
    for (int i = 0; i < 10; ++i)
    {
        Settle();
        RunBlocks(plugin, 1);
        Idle(plugin);
    }
    for (const auto& written : plugin.Written)
    {
        if (written.first == slope)
        {
            EXPECT_EQ(0, std::memcmp(&zero, &written.second, sizeof(float)))
                << "the host heard Slope at " << written.second << " after loading 0";
        }
    }
    EXPECT_EQ(0, std::memcmp(&zero, &plugin.Buffers[slope][0], sizeof(float)))
        << "the host holds Slope at " << plugin.Buffers[slope][0];
}

// Automation as a DAW plays it: the value lands in the port's buffer, the plug-in takes it in
// the next block, and only then does the host tell the editor (port_event), if at all. The knob
// shows the value, and a knob turned next goes on from there, not from where it was before.
TEST_F(LV2EditorHostTest, AutomationTheAudioThreadTookMovesTheKnob)
{
    SPlugin* opened = nullptr;
    uint32_t slope = 0;
    ASSERT_NO_FATAL_FAILURE(OpenMonoEditor(opened, slope));
    SPlugin& plugin = *opened;
    Settle();
    // The slope knob (its centre at 443,426 of the editor) and its value below it.
    const auto knob = [&]
    {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(m_Display, plugin.Widget, 418, 401, 50, 60, AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
    };
    const std::vector<unsigned long> before = knob();
    ASSERT_FALSE(before.empty());

    const float automated = -5.0f;
    plugin.Buffers[slope][0] = automated;
    RunBlocks(plugin, 1);
    plugin.Module->UI->port_event(plugin.UI, slope, sizeof(float), 0, &automated);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            Settle();
            RunBlocks(plugin, 1);
            return knob() != before;
        },
        10))
        << "the knob still shows the value it had before the automation";

    // A short turn upwards starts from the automated value.
    Drag(plugin, {{443, 426}, {443, 424}, {443, 422}, {443, 422}});
    IdleUntilReleased(plugin, 1);
    ASSERT_FALSE(plugin.Written.empty());
    EXPECT_LT(plugin.Written.front().second, -3.0f);
    EXPECT_GT(plugin.Written.front().second, automated - 0.01f);
}

// A state (a session, a host's preset) whose editor part names a skin file that cannot be read:
// restore() with the editor open, and the UI's instantiate after a restore, return at once
// instead of waiting in alerts and a file panel for a person. The host's log names the file and
// why; the editor shows the factory skin, and the one alert saying so comes after the call has
// returned, on the editor's own time; the state saved afterwards still names the file, and with
// the file back the same state brings its skin back.
TEST_F(LV2EditorHostTest, AStateWhoseSkinCannotBeReadWaitsOnNobody)
{
    SStateTest test;
    StartStateTest(test, "lv2-skin");
    ASSERT_NE(nullptr, test.State);
    ASSERT_FALSE(test.Folder.empty());
    const char* const folder = test.Folder.c_str();
    const std::string skin = test.Folder + "/gone.xml";
    SPlugin& plugin = *test.Plugin;
    const LV2_State_Interface* state = test.State;
    const LV2_Feature& map = test.Map;
    const LV2_Feature* const* features = test.Features;
    const LV2_URID chunkKey = test.ChunkKey;
    const LV2_URID skinKey = test.SkinKey;
    SSavedState saved;
    saved.Key = chunkKey;
    ASSERT_EQ(LV2_STATE_SUCCESS, state->save(plugin.DSP, &SSavedState::Store, &saved, 0, features));
    EXPECT_EQ(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, saved.Flags) << "the factory skin";
    saved.Value = LV2Testing::WithSkinChoice(saved.Value, skin);
    ASSERT_NE(std::string::npos, saved.Value.find(skin));
    auto restore = [&] { state->restore(plugin.DSP, &SSavedState::Retrieve, &saved, 0, features); };
    double took = 0;

    // Restored into the open editor.
    ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
    ASSERT_TRUE(IdleUntilWidth(plugin, [](int width) { return width > 0; }));
    const int factoryWidth = plugin.Width, factoryHeight = plugin.Height;
    EXPECT_TRUE(ReturnsWithin(10, restore, &took)) << "restore() waited " << took << " s";
    std::printf("restore with the editor open: returned in %.2f s\n", took);
    const std::string line = skin + ": file does not exist";
    EXPECT_NE(std::string::npos, m_Host.GetLog().find(line)) << m_Host.GetLog();
    // The alert comes after the call, over the editor that shows the factory skin.
    EXPECT_TRUE(WaitUntil([&] { return ShownOnRoot() > 0; }, 10)) << "no alert after the call";
    Idle(plugin);
    EXPECT_EQ(factoryWidth, plugin.Width);
    EXPECT_EQ(factoryHeight, plugin.Height);
    SSavedState again;
    again.Key = chunkKey;
    ASSERT_EQ(LV2_STATE_SUCCESS, state->save(plugin.DSP, &SSavedState::Store, &again, 0, features));
    EXPECT_NE(std::string::npos,
              again.Value.find("<useDefault>0</useDefault><skinFile>" + skin + "</skinFile>"))
        << "the state keeps the choice";
    // A file of this machine's, and no state:mapPath offered: the state is not portable.
    EXPECT_EQ(static_cast<uint32_t>(LV2_STATE_IS_POD), again.Flags);
    CloseEditor(plugin);
    EXPECT_TRUE(WaitUntil([&] { return ShownOnRoot() == 0; }, 10));

    // Restored first, the editor opened after.
    restore();
    std::string log = m_Host.GetLog();
    bool opened = false;
    EXPECT_TRUE(ReturnsWithin(
        10, [&] { opened = OpenEditor(plugin); }, &took))
        << "instantiate waited " << took << " s";
    std::printf("the editor opened after the restore: returned in %.2f s\n", took);
    ASSERT_TRUE(opened) << m_Host.GetLog();
    EXPECT_NE(std::string::npos, m_Host.GetLog().find(line, log.size())) << m_Host.GetLog();

    // The file back, the same state brings its skin back.
    std::ofstream(skin) << "<SKIN width=\"200\" height=\"100\"/>";
    log = m_Host.GetLog();
    EXPECT_TRUE(ReturnsWithin(10, restore, &took));
    EXPECT_TRUE(IdleUntilWidth(plugin, [](int width) { return width == 200; }));
    EXPECT_EQ(100, plugin.Height);
    EXPECT_EQ(std::string::npos, m_Host.GetLog().find(line, log.size())) << m_Host.GetLog();

    // Saved by a host that offers state:mapPath, the skin (a file of the user's, outside the
    // data folder) is a path of the host's beside a portable chunk; a copy of the session
    // restored from another folder names the copy.
    SSavedState session;
    session.Key = chunkKey;
    session.Folder = std::string(folder) + "/";
    const LV2_Feature mapPath{LV2_STATE__mapPath, &session.MapPath};
    const LV2_Feature* withMapPath[] = {&map, &mapPath, nullptr};
    ASSERT_EQ(LV2_STATE_SUCCESS,
              state->save(plugin.DSP, &SSavedState::Store, &session, 0, withMapPath));
    EXPECT_EQ(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, session.Flags);
    ASSERT_EQ(1u, session.Properties.count(skinKey));
    EXPECT_EQ(std::string("gone.xml", 9), session.Properties[skinKey].Value);
    EXPECT_EQ(m_Host.Map.map(m_Host.Map.handle, LV2_ATOM__Path), session.Properties[skinKey].Type);
    char moved[] = "/tmp/lv2-moved-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(moved));
    std::filesystem::copy(skin, std::string(moved) + "/gone.xml");
    session.Folder = std::string(moved) + "/";
    EXPECT_TRUE(ReturnsWithin(
        10, [&] { state->restore(plugin.DSP, &SSavedState::Retrieve, &session, 0, withMapPath); },
        &took));
    SSavedState copied;
    copied.Key = chunkKey;
    ASSERT_EQ(LV2_STATE_SUCCESS,
              state->save(plugin.DSP, &SSavedState::Store, &copied, 0, features));
    EXPECT_NE(std::string::npos,
              copied.Value.find("<skinFile>" + std::string(moved) + "/gone.xml</skinFile>"))
        << "the copy's skin";
    CloseEditor(plugin);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(moved);
}

// While the factory skin stands in for the skin a restored state names (a file of the user's,
// outside the data folder, that cannot be read), the state saved keeps that skin's settings as
// they came, also once the editor is closed. With the file back, the session a host saved
// meanwhile (the skin a path of the host's, through state:mapPath) brings the skin back with
// its settings.
TEST_F(LV2EditorHostTest, AStandInSkinSavesTheSettingsOfTheSkinItStandsFor)
{
    SStateTest test;
    StartStateTest(test, "lv2-own-skin");
    ASSERT_NE(nullptr, test.State);
    ASSERT_FALSE(test.Folder.empty());
    const std::string skin = test.Folder + "/own.xml";
    SPlugin& plugin = *test.Plugin;
    const LV2_State_Interface* state = test.State;
    SSavedState restored;
    restored.Key = test.ChunkKey;
    ASSERT_EQ(LV2_STATE_SUCCESS,
              state->save(plugin.DSP, &SSavedState::Store, &restored, 0, test.Features));
    restored.Value =
        WithSkinSetting(LV2Testing::WithSkinChoice(restored.Value, skin), "mine", "0.25");
    const std::string settings = SkinSettingsOf(restored.Value);
    ASSERT_NE(std::string::npos, settings.find("<name>mine</name><value>0.25</value>"))
        << restored.Value;

    ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
    ASSERT_TRUE(IdleUntilWidth(plugin, [](int width) { return width > 0; }));
    state->restore(plugin.DSP, &SSavedState::Retrieve, &restored, 0, test.Features);
    EXPECT_NE(std::string::npos, m_Host.GetLog().find(skin + ": file does not exist"))
        << m_Host.GetLog();
    EXPECT_TRUE(WaitUntil([&] { return ShownOnRoot() > 0; }, 10)) << "no alert after the call";

    // Saved by a host that maps paths while the factory skin stands in.
    SSavedState session;
    session.Key = test.ChunkKey;
    session.Folder = test.Folder + "/";
    const LV2_Feature mapPath{LV2_STATE__mapPath, &session.MapPath};
    const LV2_Feature* withMapPath[] = {&test.Map, &mapPath, nullptr};
    ASSERT_EQ(LV2_STATE_SUCCESS,
              state->save(plugin.DSP, &SSavedState::Store, &session, 0, withMapPath));
    ASSERT_EQ(1u, session.Properties.count(test.SkinKey));
    EXPECT_EQ(std::string("own.xml", 8), session.Properties[test.SkinKey].Value);
    EXPECT_EQ(settings, SkinSettingsOf(session.Value)) << "the skin settings as they came";
    CloseEditor(plugin);
    EXPECT_TRUE(WaitUntil([&] { return ShownOnRoot() == 0; }, 10));
    SSavedState closed;
    closed.Key = test.ChunkKey;
    ASSERT_EQ(LV2_STATE_SUCCESS,
              state->save(plugin.DSP, &SSavedState::Store, &closed, 0, test.Features));
    EXPECT_EQ(settings, SkinSettingsOf(closed.Value)) << "closing the editor captures nothing";

    // The file back, the session brings the skin back with its settings.
    std::ofstream(skin) << "<SKIN width=\"200\" height=\"100\"><PARAM id=\"mine\" max=\"1\" "
                           "persistent=\"true\"/></SKIN>";
    ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
    state->restore(plugin.DSP, &SSavedState::Retrieve, &session, 0, withMapPath);
    EXPECT_TRUE(IdleUntilWidth(plugin, [](int width) { return width == 200; }));
    EXPECT_EQ(100, plugin.Height);
    SSavedState back;
    back.Key = test.ChunkKey;
    ASSERT_EQ(LV2_STATE_SUCCESS,
              state->save(plugin.DSP, &SSavedState::Store, &back, 0, test.Features));
    EXPECT_NE(std::string::npos, back.Value.find("<skinFile>" + skin + "</skinFile>"));
    EXPECT_EQ(settings, SkinSettingsOf(back.Value)) << "the skin shown takes them";
    CloseEditor(plugin);
    std::filesystem::remove_all(test.Folder);
}

// The display goes away under open editors: nothing ends, the editors close as the host asks,
// and an editor asked for then says there is no display.
TEST_F(LV2EditorHostTest, TheDisplayLostLeavesTheInstancesWhole)
{
    SPlugin& first = AddPlugin(0);
    SPlugin& second = AddPlugin(1);
    ASSERT_TRUE(OpenEditor(first)) << m_Host.GetLog();
    ASSERT_TRUE(OpenEditor(second)) << m_Host.GetLog();
    XCloseDisplay(m_Display);
    m_Display = nullptr;
    m_Xvfb.Stop();
    // Tests run side by side start servers of their own, and one may take the number just freed:
    // the editor asked for afterwards is pointed at a name no server has.
    setenv("DISPLAY", ":65431", 1);
    for (int i = 0; i < 10; ++i)
    {
        Idle(first);
        Idle(second);
        ZephalExt::EditorHosting::CEditorLoop::Shared().Call([] {});
    }
    CloseEditor(first);
    CloseEditor(second);
    EXPECT_FALSE(OpenEditor(first));
    EXPECT_NE(std::string::npos, m_Host.GetLog().find("cannot open X display")) << m_Host.GetLog();
}

} // namespace
