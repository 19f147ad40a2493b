/*
 * Keeps the records that stand for a host's windows and answers a plug-in's window calls from
 * them. Add puts a record in front, Remove parks it for reuse, and the service functions look it
 * up by the handle or port the plug-in passes back. One template, Fill, writes the whole service
 * table, and its argument decides whether a call reaches the object in the context or the
 * process's shared one. The list order is the window order, so activating, finding the front
 * window and delivering keys all depend on it. Nothing here locks.
 */
#include "ZephalExt/EditorHosting/HostWindows.h"

#include "Platform/Kit/Kit.h"

#include <algorithm>
#include <cstring>

namespace ZephalExt
{
namespace EditorHosting
{

namespace
{

CHostWindows* FromContext(void* context)
{
    return static_cast<CHostWindows*>(context);
}

CHostWindows* SharedWindows(void*)
{
    return &CHostWindows::Shared();
}

// A handle is the record's address under another type. Find only compares it with the addresses in
// the list, so a handle whose window was removed is answered as unknown until Add reuses that
// record.
PlugSDK_Window* HandleOf(SHostWindow* window)
{
    return reinterpret_cast<PlugSDK_Window*>(window);
}

} // namespace

SHostWindow& CHostWindows::Add(const std::string& title, double x, double y, int width, int height,
                               int32_t hostToken)
{
    std::unique_ptr<SHostWindow> window;
    // Assigning a fresh SHostWindow resets every field (children, keys, alpha, nativeWindow) but
    // keeps the address, so the old handle and port name the new window. The number is still a new
    // one: a reused record never gets its former number back.
    if (!m_Spare.empty())
    {
        window = std::move(m_Spare.back());
        m_Spare.pop_back();
        *window = SHostWindow();
    }
    else
        window = std::make_unique<SHostWindow>();
    window->number = m_NextNumber++;
    window->title = title;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->hostToken = hostToken;
    m_Windows.push_front(std::move(window));
    return *m_Windows.front();
}

SHostWindow* CHostWindows::FindByToken(int32_t hostToken)
{
    // The search runs front to back, so among windows that share a token the frontmost is found.
    // The LV2 editor adds its windows with token 0, where a token does not tell them apart.
    for (auto& window : m_Windows)
        if (window->hostToken == hostToken)
            return window.get();
    return nullptr;
}

SHostWindow* CHostWindows::FindByNumber(int number)
{
    for (auto& window : m_Windows)
        if (window->number == number)
            return window.get();
    return nullptr;
}

void CHostWindows::Remove(SHostWindow& window)
{
    for (auto it = m_Windows.begin(); it != m_Windows.end(); ++it)
        if (it->get() == &window)
        {
            // The record moves to the spare list before its emptied slot is erased, otherwise the
            // erase would free it. The erase invalidates the iterator, hence the return at once. A
            // window that is not in the list changes nothing.
            m_Spare.push_back(std::move(*it));
            m_Windows.erase(it);
            return;
        }
}

void CHostWindows::Clear()
{
    // Frees the records, so handles, ports and SHostWindow references given out before dangle from
    // here on. m_NextNumber is not reset, and later windows go on counting.
    m_Windows.clear();
    m_Spare.clear();
}

CHostWindows& CHostWindows::Shared()
{
    // One per process, whichever module asks first: window numbers stay unique among the
    // modules' editors.
    static CHostWindows* const windows = static_cast<CHostWindows*>(
        Platform::Kit::GetProcessObject("ZephalExt::EditorHosting::CHostWindows",
                                        [] { return static_cast<void*>(new CHostWindows); }));
    return *windows;
}

void CHostWindows::FillSharedServices(PlugSDK_WindowServices& services)
{
    Fill<&SharedWindows>(services);
}

SHostWindow* CHostWindows::Find(PlugSDK_Window* handle)
{
    for (auto& window : m_Windows)
        if (HandleOf(window.get()) == handle)
            return window.get();
    return nullptr;
}

SHostWindow* CHostWindows::FindPort(PlugSDK_Port* port)
{
    for (auto& window : m_Windows)
        if (PortOf(*window) == port)
            return window.get();
    return nullptr;
}

PlugSDK_HostServices CHostWindows::MakeServices()
{
    // Value-initialised, so the callbacks that are not window services stay null.
    PlugSDK_HostServices services = {};
    services.version = PLUGSDK_INTERFACE_VERSION;
    services.context = this;
    FillServices(services.window);
    return services;
}

void CHostWindows::FillServices(PlugSDK_WindowServices& services)
{
    Fill<&FromContext>(services);
}

// The services are plain function pointers, so the lambdas cannot capture an object; how to reach
// it is a template argument instead, fixed when the table is filled.
template <CHostWindows* (*Self)(void*)> void CHostWindows::Fill(PlugSDK_WindowServices& s)
{
    s.windowFromPort = [](void* c, PlugSDK_Port* port) -> PlugSDK_Window*
    { return HandleOf(Self(c)->FindPort(port)); };
    // The bounds start at 0, 0 and give the height before the width: a window 800 wide and 600
    // high yields {0, 0, 600, 800}. The fields are 16 bits wide, so sizes above 32767 do not fit.
    s.getPortBounds = [](void* c, PlugSDK_Port* port, PlugSDK_Rect* bounds) -> int32_t
    {
        SHostWindow* w = Self(c)->FindPort(port);
        if (w == nullptr || bounds == nullptr)
            return PlugSDK_ErrBadArgument;
        *bounds =
            PlugSDK_Rect{0, 0, static_cast<int16_t>(w->height), static_cast<int16_t>(w->width)};
        return PlugSDK_NoError;
    };
    s.frontNonFloatingWindow = [](void* c) -> PlugSDK_Window*
    {
        CHostWindows* self = Self(c);
        return self->m_Windows.empty() ? nullptr : HandleOf(self->m_Windows.front().get());
    };
    s.nextWindowOfClass = [](void* c, PlugSDK_Window* window, int32_t windowClass,
                             int32_t) -> PlugSDK_Window*
    {
        // Every host window is a visible document window (class 6).
        CHostWindows* self = Self(c);
        if (windowClass != 6)
            return nullptr;
        // Writing i + 1 < size keeps an empty list from wrapping below zero and leaves the last
        // window without a successor.
        for (size_t i = 0; i + 1 < self->m_Windows.size(); ++i)
            if (HandleOf(self->m_Windows[i].get()) == window)
                return HandleOf(self->m_Windows[i + 1].get());
        return nullptr;
    };
    s.isValidWindow = [](void* c, PlugSDK_Window* window) -> int32_t
    { return Self(c)->Find(window) != nullptr ? 1 : 0; };
    // Returns the full title length without the terminator, even when the copy was cut: a
    // 10-character title into 8 bytes copies 7 and a terminator and returns 10. A null title only
    // asks for the length.
    s.copyWindowTitle = [](void* c, PlugSDK_Window* window, char* title, int32_t size) -> int32_t
    {
        SHostWindow* w = Self(c)->Find(window);
        if (w == nullptr)
            return -1;
        if (title != nullptr && size > 0)
        {
            const size_t n = std::min(w->title.size(), static_cast<size_t>(size - 1));
            std::memcpy(title, w->title.data(), n);
            title[n] = '\0';
        }
        return static_cast<int32_t>(w->title.size());
    };
    s.activateWindow = [](void* c, PlugSDK_Window* window, int32_t activate)
    {
        CHostWindows* self = Self(c);
        if (!activate)
            return;
        for (auto it = self->m_Windows.begin(); it != self->m_Windows.end(); ++it)
            if (HandleOf(it->get()) == window)
            {
                // The record is taken out before the erase and put back in front, so its address
                // holds. A window already in front is counted as activated again.
                std::unique_ptr<SHostWindow> w = std::move(*it);
                self->m_Windows.erase(it);
                ++w->activations;
                self->m_Windows.push_front(std::move(w));
                return;
            }
    };
    s.getWindowNumber = [](void* c, PlugSDK_Window* window) -> int32_t
    {
        SHostWindow* w = Self(c)->Find(window);
        return w != nullptr ? w->number : 0;
    };
    s.getContentOrigin = [](void* c, PlugSDK_Window* window, double* x, double* y) -> int32_t
    {
        SHostWindow* w = Self(c)->Find(window);
        if (w == nullptr || x == nullptr || y == nullptr)
            return PlugSDK_ErrBadArgument;
        *x = w->x;
        *y = w->y;
        return PlugSDK_NoError;
    };
    s.setWindowAlpha = [](void* c, PlugSDK_Window* window, double alpha)
    {
        // Clamped to 0..1: 1.7 is stored as 1, -0.2 as 0.
        if (SHostWindow* w = Self(c)->Find(window))
            w->alpha = std::min(1.0, std::max(0.0, alpha));
    };
    s.getWindowAlpha = [](void* c, PlugSDK_Window* window) -> double
    {
        SHostWindow* w = Self(c)->Find(window);
        return w != nullptr ? w->alpha : 1.0;
    };
    s.orderChildAbove = [](void* c, PlugSDK_Window* parent, int32_t child)
    {
        if (SHostWindow* w = Self(c)->Find(parent))
        {
            // A child already listed is removed first, so it appears once and as the latest: 1001,
            // 1002 with 1001 ordered again becomes 1002, 1001. CLV2Editor::Open finds the editor's
            // window through this list.
            w->children.erase(std::remove(w->children.begin(), w->children.end(), child),
                              w->children.end());
            w->children.push_back(child);
        }
    };
    s.getNativeWindow = [](void* c, PlugSDK_Window* window) -> uint64_t
    {
        SHostWindow* w = Self(c)->Find(window);
        return w != nullptr ? w->nativeWindow : 0;
    };
    s.postKeyEvent = [](void* c, const PlugSDK_KeyEvent* event, int32_t)
    {
        CHostWindows* self = Self(c);
        if (event == nullptr || self->m_Windows.empty())
            return;
        // Keys go to the active (front) window.
        SHostWindow& w = *self->m_Windows.front();
        w.keys.push_back(*event);
        if (self->onKey)
            self->onKey(w, *event);
    };
}

} // namespace EditorHosting
} // namespace ZephalExt
