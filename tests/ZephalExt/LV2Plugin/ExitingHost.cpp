// A small LV2 host on lilv that ends as some hosts do: it instantiates a plug-in and its X11 UI
// in a window of its own, opens what it is asked to open in the editor (a menu, the settings
// dialog, an alert), and then calls exit() from main with everything still open: no cleanup of
// the UI or the instance.
//
//   lv2_exiting_host URI WHAT STATUS
//
// The bundles come from LV2_PATH and the display from DISPLAY. WHAT is "editor" (the editor
// alone), "menu", "settings" or "alert"; or "unload-other": with the editor open, the host loads
// the module of another plug-in of the bundle, asks it for its descriptors and unloads it (it
// made no instance), as a host that looks into a module and lets it go, and then opens the menu;
// or "closed-idle": the host closes the editor again (its cleanup), leaves the instance idle and,
// once that has settled (half a second), sleeps 2 s and says how often the process's other
// threads woke meanwhile ("idle wake-ups N threads T", ThreadWakeUps.h) before it exits.
// Once it is open the host says "open: WHAT" on its
// standard output and calls exit(STATUS). When it cannot get there it says why on its standard
// error and ends with status 90 (no plug-in, UI or display) or 91 (what was asked for did not
// open): never a status a run that got there is asked for.
//
// Threads: the process's main thread only (the plug-in's UI has threads of its own).
#include "ZephalExt/LV2Plugin/HostInput.h"
#include "ZephalExt/LV2Plugin/ThreadWakeUps.h"

#include <X11/Xlib.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kNoHost = 90;
constexpr int kNotOpened = 91;

std::map<std::string, LV2_URID> g_URIDs;
LilvWorld* g_World = nullptr;

LV2_URID MapURI(LV2_URID_Map_Handle, const char* uri)
{
    auto& id = g_URIDs[uri];
    if (id == 0)
        id = static_cast<LV2_URID>(g_URIDs.size());
    return id;
}

int LogVPrintf(LV2_Log_Handle, LV2_URID, const char* format, va_list args)
{
    return std::vfprintf(stderr, format, args);
}

int LogPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = LogVPrintf(handle, type, format, args);
    va_end(args);
    return n;
}

int Resize(LV2UI_Feature_Handle, int, int)
{
    return 0;
}

void Write(LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}

// The host lists the windows on the root and then asks after each: one the editor's thread took
// away in between is gone, no fault of either (Xlib's default handler would end the process).
int PassOverVanishedWindows(Display*, XErrorEvent* error)
{
    if (error->error_code != BadWindow && error->error_code != BadDrawable)
        std::fprintf(stderr, "lv2_exiting_host: X error %d (request %d)\n",
                     static_cast<int>(error->error_code), static_cast<int>(error->request_code));
    return 0;
}

[[noreturn]] void Fail(int status, const std::string& why)
{
    std::fprintf(stderr, "lv2_exiting_host: %s\n", why.c_str());
    std::exit(status);
}

// The windows viewable on the root beside the host's own (the editor's menus and dialogs).
std::vector<Window> Shown(Display* display, Window own)
{
    std::vector<Window> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) &&
        children != nullptr)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes a;
            if (children[i] != own && XGetWindowAttributes(display, children[i], &a) &&
                a.map_state == IsViewable && a.width > 10)
                shown.push_back(children[i]);
        }
        XFree(children);
    }
    return shown;
}

// Waits (calling the UI's idle as a host does) until the condition holds, at most 20 s.
template <class F> bool Await(const LV2UI_Idle_Interface* idle, LV2UI_Handle ui, F condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        if (idle != nullptr)
            idle->idle(ui);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The file of a plug-in module of the bundle other than the plug-in's own (empty for none).
std::string OtherModule(const LilvPlugin* plugin)
{
    const LilvNode* own = lilv_plugin_get_library_uri(plugin);
    const LilvPlugins* all = lilv_world_get_all_plugins(g_World);
    LILV_FOREACH(plugins, i, all)
    {
        const LilvPlugin* candidate = lilv_plugins_get(all, i);
        const LilvNode* library = lilv_plugin_get_library_uri(candidate);
        if (library == nullptr || lilv_node_equals(library, own) ||
            !lilv_node_equals(lilv_plugin_get_bundle_uri(candidate),
                              lilv_plugin_get_bundle_uri(plugin)))
            continue;
        char* path = lilv_file_uri_parse(lilv_node_as_uri(library), nullptr);
        const std::string file = path != nullptr ? path : "";
        lilv_free(path);
        return file;
    }
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        Fail(kNoHost, "usage: lv2_exiting_host URI "
                      "editor|menu|settings|alert|unload-other|closed-idle STATUS");
    const std::string what = argv[2];
    const int status = std::atoi(argv[3]);
    // The item of the editor's menu that opens what is asked for (the mono editor's menu).
    int itemX = -1, itemY = -1;
    if (what == "settings")
        itemX = 70, itemY = 198;
    else if (what == "alert")
        itemX = 40, itemY = 296;
    else if (what != "menu" && what != "editor" && what != "unload-other" && what != "closed-idle")
        Fail(kNoHost, "nothing to open called " + what);

    LilvWorld* world = g_World = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* uri = lilv_new_uri(world, argv[1]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    if (plugin == nullptr)
        Fail(kNoHost, std::string("no plug-in ") + argv[1] + " on LV2_PATH");

    static LV2_URID_Map map{nullptr, &MapURI};
    static LV2_Log_Log log{nullptr, &LogPrintf, &LogVPrintf};
    static const LV2_Feature mapFeature{LV2_URID__map, &map};
    static const LV2_Feature logFeature{LV2_LOG__log, &log};
    static const LV2_Feature* features[] = {&mapFeature, &logFeature, nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(plugin, 48000, features);
    if (instance == nullptr)
        Fail(kNoHost, "the plug-in did not instantiate");
    // Every port has a buffer (controls at their defaults): a few blocks of silence run.
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    static std::vector<std::vector<float>> buffers;
    buffers.assign(ports, std::vector<float>(1024, 0.0f));
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    for (uint32_t p = 0; p < ports; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        if (lilv_port_is_a(plugin, port, control) && !std::isnan(defaults[p]))
            buffers[p][0] = defaults[p];
        lilv_instance_connect_port(instance, p, buffers[p].data());
    }
    lilv_instance_activate(instance);
    for (int block = 0; block < 4; ++block)
        lilv_instance_run(instance, 256);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail(kNoHost, "no X display");
    XSetErrorHandler(&PassOverVanishedWindows);
    const Window parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 500, 0, 0, 0x202020);
    XMapWindow(display, parent);
    XSync(display, False);

    const LilvUIs* uis = lilv_plugin_get_uis(plugin);
    LilvIter* first = lilv_uis_begin(uis);
    if (lilv_uis_is_end(uis, first))
        Fail(kNoHost, "the plug-in has no UI");
    const LilvUI* ui = lilv_uis_get(uis, first);
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    void* module = dlopen(binary, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        Fail(kNoHost, std::string("the UI's module does not load: ") + dlerror());
    auto descriptors =
        reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(module, "lv2ui_descriptor"));
    const LV2UI_Descriptor* descriptor = nullptr;
    for (uint32_t i = 0; descriptors != nullptr && (descriptor = descriptors(i)) != nullptr; ++i)
        if (std::strcmp(descriptor->URI, lilv_node_as_uri(lilv_ui_get_uri(ui))) == 0)
            break;
    if (descriptor == nullptr)
        Fail(kNoHost, "the UI's module has no descriptor of the UI");

    static LV2UI_Resize resize{nullptr, &Resize};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature access{LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(instance)};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    const LV2_Feature* uiFeatures[] = {&parentFeature, &access,     &resizeFeature, &idleFeature,
                                       &mapFeature,    &logFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
    LV2UI_Handle handle =
        descriptor->instantiate(descriptor, argv[1], bundle, &Write, nullptr, &widget, uiFeatures);
    if (handle == nullptr)
        Fail(kNoHost, "the UI did not instantiate");
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        descriptor->extension_data ? descriptor->extension_data(LV2_UI__idleInterface) : nullptr);
    const Window editor = static_cast<Window>(reinterpret_cast<uintptr_t>(widget));

    if (what == "closed-idle")
    {
        for (int i = 0; i < 5; ++i)
        {
            if (idle != nullptr)
                idle->idle(handle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        descriptor->cleanup(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int threads = 0;
        const long before = OtherThreadsSwitches(&threads);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const long after = OtherThreadsSwitches(&threads);
        if (before < 0 || after < 0)
            Fail(kNoHost, "the threads cannot be counted");
        std::printf("idle wake-ups %ld threads %d\nopen: %s\n", after - before, threads,
                    what.c_str());
        std::fflush(stdout);
        std::exit(status);
    }
    if (what == "unload-other")
    {
        const std::string other = OtherModule(plugin);
        if (other.empty())
            Fail(kNoHost, "the bundle has no other plug-in module");
        void* loaded = dlopen(other.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (loaded == nullptr)
            Fail(kNoHost, "the other module does not load: " + std::string(dlerror()));
        auto listing =
            reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(loaded, "lv2_descriptor"));
        for (uint32_t i = 0; listing != nullptr && listing(i) != nullptr; ++i)
        {
        }
        dlclose(loaded);
        if (dlopen(other.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) != nullptr)
            Fail(kNoHost, "the other module stays loaded: its unloading cannot be tried");
    }
    if (what != "editor")
    {
        // The editor's Menu button.
        LV2Testing::ClickWindow(display, editor, 715, 12);
        std::vector<Window> shown;
        if (!Await(idle, handle,
                   [&]
                   {
                       shown = Shown(display, parent);
                       return !shown.empty();
                   }))
            Fail(kNotOpened, "the menu did not open");
        if (itemX >= 0)
        {
            const Window menu = shown.front();
            LV2Testing::ClickWindow(display, menu, itemX, itemY);
            // The menu goes and what its item opens comes.
            if (!Await(idle, handle,
                       [&]
                       {
                           shown = Shown(display, parent);
                           for (Window w : shown)
                               if (w == menu)
                                   return false;
                           return !shown.empty();
                       }))
                Fail(kNotOpened, "the " + what + " did not open");
        }
    }
    for (int i = 0; i < 5; ++i)
    {
        if (idle != nullptr)
            idle->idle(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("open: %s\n", what.c_str());
    std::fflush(stdout);
    std::exit(status);
}
