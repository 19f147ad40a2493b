#include "ZephalExt/LV2Plugin/LV2Editor.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/X11/X11Presenter.h"
#include "Platform/Kit/HostCall.h"
#include "ZephalExt/EditorHosting/EditorLoop.h"
#include "ZephalExt/EditorHosting/HostWindows.h"
#include "ZephalExt/LV2Plugin/LV2Module.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/log/logger.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZephalExt
{
namespace LV2Plugin
{

namespace K = Platform::Kit;
using EditorHosting::CEditorLoop;
using EditorHosting::CHostWindows;
using EditorHosting::SHostWindow;

namespace
{

// The data of the host's feature (null where it offers none, or offers it without data: an
// instance-access with no instance behind it is no instance).
const void* FindUIFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}

bool HasUIFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp((*f)->URI, uri) == 0)
            return true;
    return false;
}

// A line in the host's log (stderr without one), before there is an instance to log through.
void LogUILine(const LV2_Feature* const* features, const std::string& text)
{
    LV2_Log_Logger logger{};
    lv2_log_logger_init(
        &logger,
        static_cast<LV2_URID_Map*>(const_cast<void*>(FindUIFeature(features, LV2_URID__map))),
        static_cast<LV2_Log_Log*>(const_cast<void*>(FindUIFeature(features, LV2_LOG__log))));
    lv2_log_error(&logger, "%s\n", text.c_str());
}

double SecondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether this module has used the editor thread: it is pinned from then on, so that its
// unloading is the process's end.
std::atomic<bool> g_UsedEditorLoop{false};

// The editor thread must be the Kit's UI thread before the first instance is made (the
// instance makes its skinned editor only where the Kit runs), where there is a display to show
// editors on. The module stays loaded from then on: the thread runs its code, and the process's
// other module may share the thread.
bool StartEditorLoop()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&StartEditorLoop), &info) != 0 && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    g_UsedEditorLoop = true;
    return CEditorLoop::Shared().Start();
}

// Each instance holds the thread; it goes with the last one.
void HoldEditorLoop()
{
    CEditorLoop::Shared().Acquire(false);
    StartEditorLoop();
}

void LetEditorLoopGo()
{
    CEditorLoop::Shared().Relinquish();
}

// The module's calls that make or unmake its editor objects run on the editor thread while it
// runs (else in place).
void CallOnEditorThread(void (*call)(void*), void* context)
{
    if (!CEditorLoop::Shared().Call([call, context] { call(context); }))
        call(context);
}

struct SEditorLoopHook
{
    SEditorLoopHook()
    {
        g_BeforeInstance = &HoldEditorLoop;
        g_AfterInstance = &LetEditorLoopGo;
        g_OnUIThread = &CallOnEditorThread;
    }
    // The process ends with instances left: the thread ends. A module that never used the
    // thread may be unloaded while the process's other module (or another load of this one)
    // still does: the thread is theirs and lives on.
    ~SEditorLoopHook()
    {
        if (g_UsedEditorLoop)
            CEditorLoop::Shared().Stop();
    }
} g_EditorLoopHook;

} // namespace

const std::string& CLV2Editor::GetURI()
{
    static const std::string uri = std::string(GetLV2PluginURI()) + "#ui";
    return uri;
}

CLV2Editor* CLV2Editor::Create(const char* pluginURI, LV2UI_Write_Function write,
                               LV2UI_Controller controller, LV2UI_Widget* widget,
                               const LV2_Feature* const* features)
{
    const std::string name = CLV2Module::Get().GetPluginName();
    const std::string refused = name + ": the editor does not open: ";
    if (pluginURI == nullptr || std::strcmp(pluginURI, GetLV2PluginURI()) != 0)
    {
        LogUILine(features, refused + "it is the editor of " + GetLV2PluginURI() + ", not of " +
                                (pluginURI ? pluginURI : "no plug-in"));
        return nullptr;
    }
    if (!HasUIFeature(features, LV2_UI__parent))
    {
        LogUILine(features,
                  refused + "the host gives it no window to show in (" LV2_UI__parent ")");
        return nullptr;
    }
    auto* instance = static_cast<CLV2Instance*>(
        const_cast<void*>(FindUIFeature(features, LV2_INSTANCE_ACCESS_URI)));
    if (!HasUIFeature(features, LV2_INSTANCE_ACCESS_URI) || instance == nullptr)
    {
        LogUILine(features, refused + "the host gives it no access to the plug-in's instance (" +
                                LV2_INSTANCE_ACCESS_URI + ")");
        return nullptr;
    }
    std::unique_ptr<CLV2Editor> editor(new CLV2Editor);
    editor->m_Instance = instance;
    editor->m_Write = write;
    editor->m_Controller = controller;
    editor->m_Resize = static_cast<const LV2UI_Resize*>(FindUIFeature(features, LV2_UI__resize));
    editor->m_Touch = static_cast<const LV2UI_Touch*>(FindUIFeature(features, LV2_UI__touch));
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f)
        if (std::strcmp((*f)->URI, LV2_UI__parent) == 0)
            editor->m_Parent = reinterpret_cast<uintptr_t>((*f)->data);
    editor->m_Title = name;
    editor->m_PortCount = instance->GetPorts().GetCount();
    editor->m_Held.reset(new std::atomic<int>[editor->m_PortCount]);
    for (uint32_t p = 0; p < editor->m_PortCount; ++p)
        editor->m_Held[p].store(0);
    editor->m_Edits.reset(new SEdit[kEdits]);
    for (uint32_t i = 0; i < kEdits; ++i)
        editor->m_Edits[i].Sequence.store(i);
    if (editor->m_Parent == 0)
    {
        instance->Log((refused + "the host's window (" LV2_UI__parent ") is none").c_str());
        return nullptr;
    }
    CEditorLoop& loop = CEditorLoop::Shared();
    StartEditorLoop();
    if (!loop.IsRunning())
    {
        instance->Log((refused + (std::getenv("DISPLAY") && *std::getenv("DISPLAY")
                                      ? "its user interface thread does not run"
                                      : "there is no X display (DISPLAY is not set)"))
                          .c_str());
        return nullptr;
    }
    std::string error;
    bool opened = false;
    // The host waits for its instantiate: what the opening would ask a person (a skin that
    // cannot be read) goes to the instance's log line and is shown after it has returned.
    loop.Call(
        [&]
        {
            Platform::Kit::CHostCallScope call([instance, &name](const char* line)
                                               { instance->Log((name + ": " + line).c_str()); });
            opened = editor->Open(&error);
        });
    if (!opened)
    {
        instance->Log((refused + error).c_str());
        return nullptr;
    }
    instance->SetControlListener(editor.get());
    const uint64_t size = editor->m_NewSize.exchange(0);
    if (editor->m_Resize != nullptr && size != 0)
        editor->m_Resize->ui_resize(editor->m_Resize->handle, static_cast<int>(size >> 32),
                                    static_cast<int>(size & 0xFFFFFFFFu));
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(editor->m_WidgetWindow));
    return editor.release();
}

bool CLV2Editor::Open(std::string* error)
{
    CEditorLoop& loop = CEditorLoop::Shared();
    if (!loop.ShowOn(nullptr, error))
        return false;
    PlugSDK_Instance* instance = m_Instance->GetPlugSDKInstance();
    const auto& api = CLV2Module::Get().GetFunctions();
    PlugSDK_Rect rect = {0, 0, 0, 0};
    int32_t status = api.PlugSDK_OpenView(instance, &rect);
    if (status != PlugSDK_NoError)
    {
        *error = "the plug-in has no editor here (status " + std::to_string(status) + ")";
        return false;
    }
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    SHostWindow& window = CHostWindows::Shared().Add(m_Title, 0, 0, width, height, 0);
    window.nativeWindow = m_Parent;
    m_Window = &window;
    status = api.PlugSDK_AttachView(instance, CHostWindows::PortOf(window));
    K::CNSWindow* kit = nullptr;
    K::CX11Presenter* presenter = loop.GetPresenter();
    // The window shows within a few passes; a loaded machine may take longer, up to a bound.
    const double giveUp = SecondsNow() + 10;
    while (status == PlugSDK_NoError && presenter && m_WidgetWindow == 0 && SecondsNow() < giveUp)
    {
        for (int number : window.children)
            if ((kit = K::CNSWindow::FindWindowByNumber(number)) != nullptr)
                m_WidgetWindow = presenter->GetXWindow(kit);
        if (m_WidgetWindow == 0)
            CEditorLoop::Pump(2);
    }
    if (m_WidgetWindow == 0)
    {
        *error = status != PlugSDK_NoError
                     ? "its view could not attach (status " + std::to_string(status) + ")"
                     : std::string("its window was not shown on the display");
        Close();
        return false;
    }
    presenter->Sync();
    PlugSDK_Rect view = {0, 0, 0, 0};
    api.PlugSDK_GetViewRect(instance, &view);
    m_Shown = (static_cast<uint64_t>(view.right - view.left) << 32) |
              static_cast<uint32_t>(view.bottom - view.top);
    m_NewSize.store(m_Shown);
    // The host's control values the audio thread took (its automation) reach the knobs, and the
    // editor may change its size (a skin of another size): the host hears of it.
    K::CFRunLoopTimerContext context{0, this, nullptr, nullptr, nullptr};
    K::CFRunLoopTimerRef timer = K::CFRunLoopTimerCreate(
        K::kCFAllocatorDefault, K::CFAbsoluteTimeGetCurrent() + kWatchSeconds, kWatchSeconds, 0, 0,
        [](K::CFRunLoopTimerRef, void* info) { static_cast<CLV2Editor*>(info)->Watch(); },
        &context);
    K::CFRunLoopAddTimer(K::CFRunLoopGetCurrent(), timer, K::kCFRunLoopCommonModes);
    m_SizeTimer = timer;
    m_PassesAtOpen = loop.GetPassCount();
    m_DisplaysAtOpen = loop.GetDisplayCount();
    m_OpenedAt = SecondsNow();
    return true;
}

void CLV2Editor::Watch()
{
    // run() stores the host's values quietly (no event on the audio thread); the knobs hear of
    // them here. A port_event naming that value finds the control already there and does nothing.
    m_Instance->AnnounceControlChanges();
    WatchSize();
}

void CLV2Editor::WatchSize()
{
    PlugSDK_Rect view = {0, 0, 0, 0};
    if (CLV2Module::Get().GetFunctions().PlugSDK_GetViewRect(m_Instance->GetPlugSDKInstance(),
                                                             &view) != PlugSDK_NoError)
        return;
    const uint64_t size = (static_cast<uint64_t>(view.right - view.left) << 32) |
                          static_cast<uint32_t>(view.bottom - view.top);
    if (size == m_Shown)
        return;
    m_Shown = size;
    if (m_Window != nullptr)
    {
        m_Window->width = view.right - view.left;
        m_Window->height = view.bottom - view.top;
    }
    m_NewSize.store(size);
}

void CLV2Editor::Close()
{
    if (m_SizeTimer != nullptr)
    {
        auto* timer = static_cast<K::CFRunLoopTimerRef>(m_SizeTimer);
        K::CFRunLoopRemoveTimer(K::CFRunLoopGetCurrent(), timer, K::kCFRunLoopCommonModes);
        K::CFRunLoopTimerInvalidate(timer);
        K::CFRelease(timer);
        m_SizeTimer = nullptr;
    }
    CLV2Module::Get().GetFunctions().PlugSDK_CloseView(m_Instance->GetPlugSDKInstance());
    if (m_Window != nullptr)
    {
        CHostWindows::Shared().Remove(*m_Window);
        m_Window = nullptr;
    }
    // Its X window goes at once: the host may destroy its own window right after.
    CEditorLoop::Pump(0);
    if (K::CX11Presenter* presenter = CEditorLoop::Shared().GetPresenter())
        presenter->Sync();
}

CLV2Editor::~CLV2Editor()
{
    CEditorLoop& loop = CEditorLoop::Shared();
    if (std::getenv("ZEPHAL_LV2_EDITOR_RATES") != nullptr && m_OpenedAt > 0)
    {
        const double seconds = SecondsNow() - m_OpenedAt;
        if (seconds > 0)
            std::fprintf(stderr,
                         "%s editor: %.1f s open, host idle calls %.1f/s, editor passes %.1f/s, "
                         "frames drawn %.1f/s\n",
                         m_Title.c_str(), seconds, m_IdleCalls / seconds,
                         (loop.GetPassCount() - m_PassesAtOpen) / seconds,
                         (loop.GetDisplayCount() - m_DisplaysAtOpen) / seconds);
        for (const std::string& fault : K::GetFaults())
            std::fprintf(stderr, "fault: %s\n", fault.c_str());
    }
    // A menu, an alert or the settings dialog open now is ended; the view closes once its
    // loop has returned.
    loop.CallUnwound([this] { Close(); }, true);
    // The view is gone: what it did on its way out (a gesture its closing ended) is queued.
    // Nothing more comes once the listener is detached; the host hears the rest now, while its
    // controller still stands: the queued values, then every gesture still held ends.
    m_Instance->SetControlListener(nullptr);
    HandOver();
    for (uint32_t port = 0; port < m_PortCount; ++port)
        for (int held = m_Held[port].exchange(0); held > 0; --held)
            if (m_Touch != nullptr)
                m_Touch->touch(m_Touch->handle, port, false);
}

void CLV2Editor::Queue(EEdit kind, uint32_t port, float value)
{
    uint64_t position = m_Tail.load(std::memory_order_relaxed);
    for (;;)
    {
        SEdit& slot = m_Edits[position % kEdits];
        const uint64_t sequence = slot.Sequence.load(std::memory_order_acquire);
        if (sequence == position)
        {
            if (m_Tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                slot.Kind = kind;
                slot.Port = port;
                slot.Value = value;
                slot.Sequence.store(position + 1, std::memory_order_release);
                return;
            }
        }
        else if (sequence < position)
        {
            // Full: the host has not called idle for a long while.
            ++m_Dropped;
            return;
        }
        else
            position = m_Tail.load(std::memory_order_relaxed);
    }
}

void CLV2Editor::ControlTouched(uint32_t port)
{
    if (port < m_PortCount)
        ++m_Held[port];
    Queue(EEdit::kTouch, port, 0);
}

void CLV2Editor::ControlChanged(uint32_t port, float value)
{
    Queue(EEdit::kValue, port, value);
}

void CLV2Editor::ControlReleased(uint32_t port)
{
    if (port < m_PortCount && m_Held[port].load() > 0)
        --m_Held[port];
    Queue(EEdit::kRelease, port, 0);
}

int CLV2Editor::Idle()
{
    ++m_IdleCalls;
    HandOver();
    const uint64_t size = m_NewSize.exchange(0);
    if (size != 0 && m_Resize != nullptr)
        m_Resize->ui_resize(m_Resize->handle, static_cast<int>(size >> 32),
                            static_cast<int>(size & 0xFFFFFFFFu));
    return 0;
}

void CLV2Editor::HandOver()
{
    for (;;)
    {
        SEdit& slot = m_Edits[m_Head % kEdits];
        if (slot.Sequence.load(std::memory_order_acquire) != m_Head + 1)
            break;
        const EEdit kind = slot.Kind;
        const uint32_t port = slot.Port;
        const float value = slot.Value;
        slot.Sequence.store(m_Head + kEdits, std::memory_order_release);
        ++m_Head;
        if (kind == EEdit::kValue)
        {
            if (m_Write != nullptr)
                m_Write(m_Controller, port, sizeof(float), 0, &value);
        }
        else if (m_Touch != nullptr)
            m_Touch->touch(m_Touch->handle, port, kind == EEdit::kTouch);
    }
}

void CLV2Editor::PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    const SPort* description = m_Instance->GetPorts().GetPort(port);
    if (format != 0 || size != sizeof(float) || buffer == nullptr || description == nullptr ||
        description->kind != EPortKind::kControlIn || port >= m_PortCount ||
        m_Held[port].load() > 0)
        return;
    float value;
    std::memcpy(&value, buffer, sizeof(value));
    const int32_t control = description->control;
    const int32_t wanted = CLV2Ports::PortValueToControl(*description, value);
    PlugSDK_Instance* instance = m_Instance->GetPlugSDKInstance();
    CEditorLoop::Shared().Post(
        [instance, control, wanted]
        {
            const auto& api = CLV2Module::Get().GetFunctions();
            int32_t now = 0;
            if (api.PlugSDK_GetControlValue(instance, control, &now) == PlugSDK_NoError &&
                now != wanted)
                api.PlugSDK_SetControlValue(instance, control, wanted);
        });
}

} // namespace LV2Plugin
} // namespace ZephalExt

namespace
{

using ZephalExt::LV2Plugin::CLV2Editor;

LV2UI_Handle UIInstantiate(const LV2UI_Descriptor*, const char* pluginURI, const char*,
                           LV2UI_Write_Function write, LV2UI_Controller controller,
                           LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    return CLV2Editor::Create(pluginURI, write, controller, widget, features);
}

// A host may call an editor that did not open (a null handle): nothing is done.
void UICleanup(LV2UI_Handle handle)
{
    delete static_cast<CLV2Editor*>(handle);
}

void UIPortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
                 const void* buffer)
{
    if (handle != nullptr)
        static_cast<CLV2Editor*>(handle)->PortEvent(port, size, format, buffer);
}

int UIIdle(LV2UI_Handle handle)
{
    return handle != nullptr ? static_cast<CLV2Editor*>(handle)->Idle() : 1;
}

const void* UIExtensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idle = {&UIIdle};
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idle;
    return nullptr;
}

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    static const LV2UI_Descriptor descriptor = {CLV2Editor::GetURI().c_str(), &UIInstantiate,
                                                &UICleanup, &UIPortEvent, &UIExtensionData};
    return index == 0 ? &descriptor : nullptr;
}
