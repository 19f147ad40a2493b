// The editor as an LV2 host of the test's own drives it (the plug-in modules loaded as hosts
// load them, both in one process): windows of the test's own on its own Xvfb as ui:parent,
// the host's idle calls, and the cases a real host makes hard to reach: features missing, four
// editors at once, fifty in a row, an editor closed while its menu or a file panel is open,
// the display lost.
#include "Platform/Kit/Kit.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/WaitUntil.h"
#include "ZephalExt/EditorHosting/EditorLoop.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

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
};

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
    if (protocol == 0 && size == sizeof(float))
        static_cast<SPlugin*>(controller)
            ->Written.emplace_back(port, *static_cast<const float*>(buffer));
}

class LV2EditorHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_XVFB();
        ASSERT_TRUE(m_Xvfb.Start("1024x768x24")) << "Xvfb did not start";
        m_Display = XOpenDisplay(m_Xvfb.GetName().c_str());
        ASSERT_NE(nullptr, m_Display);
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
        unsetenv("DISPLAY");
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

    // Opens the plug-in's editor with the features given (all of them when none are left out).
    bool OpenEditor(SPlugin& plugin, const std::vector<std::string>& without = {})
    {
        const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(plugin.Parent)};
        const LV2_Feature access{LV2_INSTANCE_ACCESS_URI, plugin.DSP};
        LV2UI_Resize resize{&plugin, &OnResize};
        const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        const LV2_Feature idle{LV2_UI__idleInterface, nullptr};
        const LV2_Feature map{LV2_URID__map, &m_Host.Map};
        const LV2_Feature log{LV2_LOG__log, &m_Host.LogFeature};
        std::vector<const LV2_Feature*> features;
        for (const LV2_Feature* f : {&parent, &access, &resizeFeature, &idle, &map, &log})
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

    void Idle(SPlugin& plugin)
    {
        auto* idle = static_cast<const LV2UI_Idle_Interface*>(
            plugin.Module->UI->extension_data(LV2_UI__idleInterface));
        if (plugin.UI && idle)
            idle->idle(plugin.UI);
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

    // The override-redirect windows (menus) and managed ones (panels) the editor thread shows on
    // the root, beyond the test's own windows.
    size_t ShownOnRoot()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        size_t shown = 0;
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
                    ++shown;
            }
            XFree(children);
        }
        return shown;
    }

    // A click of the pointer at a point of the editor (as the server would send it).
    void Click(const SPlugin& plugin, int x, int y)
    {
        for (int type : {ButtonPress, ButtonRelease})
        {
            XEvent event = {};
            event.type = type;
            event.xbutton.window = plugin.Widget;
            event.xbutton.root = DefaultRootWindow(m_Display);
            event.xbutton.button = 1;
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.same_screen = True;
            XSendEvent(m_Display, plugin.Widget, False,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
            XFlush(m_Display);
        }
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
    SHostFeatures m_Host;
    std::vector<SModule> m_Modules;
    std::deque<SPlugin> m_Plugins;
};

// A host without ui:parent or without instance-access: no editor, the log names what is
// missing, and the instance is as it was (its editor opens in a host that has both).
TEST_F(LV2EditorHostTest, AHostWithoutAFeatureTheEditorNeedsGetsNoEditorAndTheReason)
{
    SPlugin& plugin = AddPlugin(0);
    ASSERT_NE(nullptr, plugin.DSP);
    for (const std::string missing : {LV2_UI__parent, LV2_INSTANCE_ACCESS_URI})
    {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(OpenEditor(plugin, {missing}));
        EXPECT_NE(std::string::npos, m_Host.GetLog().find("the editor does not open"))
            << m_Host.GetLog();
        EXPECT_NE(std::string::npos, m_Host.GetLog().find(missing)) << m_Host.GetLog();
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

// The host closes the editor while its menu or its file panel is open on the editor's thread:
// the close does not wait for the user, the dialog goes, and the editor opens again.
TEST_F(LV2EditorHostTest, ClosingWhileAMenuOrAPanelIsOpen)
{
    SPlugin& plugin = AddPlugin(0);
    const struct
    {
        const char* Name;
        int X, Y;
    } cases[] = {{"the menu", 715, 12}, {"the file panel of Load", 608, 12}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
        ASSERT_EQ(0u, ShownOnRoot());
        Click(plugin, c.X, c.Y);
        ASSERT_TRUE(WaitUntil([&] { return ShownOnRoot() > 0; }, 10));
        CloseEditor(plugin);
        EXPECT_TRUE(WaitUntil([&] { return ShownOnRoot() == 0; }, 10));
    }
    ASSERT_TRUE(OpenEditor(plugin)) << m_Host.GetLog();
    EXPECT_EQ(plugin.Parent, ParentOf(plugin.Widget));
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
