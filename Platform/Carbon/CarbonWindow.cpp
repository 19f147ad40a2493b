/*
 * Turns the host's table of window functions into Carbon-style window calls. A call fetches the
 * table and the host's context, checks that the function it needs is there, and otherwise answers
 * with a fallback such as null, 0 or an error code. Host handles that come back go through
 * CCarbonWindow::ForHandle into one shared table, so the same handle gives the same object and
 * pointers can be compared. The content rectangle depends on order: its size comes from the port
 * that GetWindowFromPort last stored in the window.
 */
#include "Platform/Carbon/CarbonWindow.h"

#include "Platform/HostSDK/HostServices.h"

#include <cstring>
#include <map>
#include <vector>

namespace Platform
{
namespace Carbon
{

namespace
{

// Asked for anew at each call rather than kept, so no caller holds on to an older set of services.
const PlugSDK_WindowServices& Services()
{
    return HostSDK::GetHostServices().window;
}

void* Context()
{
    return HostSDK::GetHostServices().context;
}

// One window object per host handle for the life of the module; the table holds one
// reference of each and gives it back when the module goes.
class CWindowTable
{
public:
    // Gives back the table's reference only: a window someone else still retains outlives the
    // table.
    ~CWindowTable()
    {
        for (auto& entry : m_Windows)
            entry.second->Release();
    }
    // Entries are not erased while the module runs, so a WindowRef still points to a live object
    // after the host has closed its window, provided that retains and releases balance.
    // IsValidWindowPtr relies on this to read the handle.
    CCarbonWindow* Find(PlugSDK_Window* handle)
    {
        auto it = m_Windows.find(handle);
        if (it != m_Windows.end())
            return it->second;
        // The reference the new object starts with is the one the table keeps; callers get a
        // borrowed pointer and must call CFRetain to hold one of their own.
        CCarbonWindow* window = new CCarbonWindow(handle);
        m_Windows.emplace(handle, window);
        return window;
    }

private:
    std::map<PlugSDK_Window*, CCarbonWindow*> m_Windows;
};

// Made at first use, and destroyed with the module's other statics, which is when the windows are
// released.
CWindowTable& Table()
{
    static CWindowTable table;
    return table;
}

ActivationHandler g_ActivationHandler = nullptr;

// Without the terminating zero, for which the buffer gets one byte more.
const int32_t kMaxTitleBytes = 65535;

} // namespace

Quartz::TypeID CCarbonWindow::GetCarbonWindowTypeID()
{
    static const Quartz::TypeID type = Quartz::RegisterType("CarbonWindow");
    return type;
}

CCarbonWindow::CCarbonWindow(PlugSDK_Window* handle)
    : Quartz::CObject(GetCarbonWindowTypeID()), m_Handle(handle), m_Port(nullptr)
{
}

// Null is stopped here and never becomes a key of the table, so callers can pass on a host's null
// answer unchecked.
CCarbonWindow* CCarbonWindow::ForHandle(PlugSDK_Window* handle)
{
    return handle != nullptr ? Table().Find(handle) : nullptr;
}

int CCarbonWindow::GetWindowNumber() const
{
    const PlugSDK_WindowServices& s = Services();
    return s.getWindowNumber != nullptr ? s.getWindowNumber(Context(), m_Handle) : 0;
}

// With an origin of (100, 50) and port bounds of left 0, top 22, right 400, bottom 322, the answer
// is x 100, y 72, 400 wide and 300 high. A window not yet found through a port has a null one, so
// its size is 0 by 0 at the origin.
SForeignRect CCarbonWindow::GetContentRect() const
{
    const PlugSDK_WindowServices& s = Services();
    double x = 0.0, y = 0.0;
    // A failed call may have written one of the two, so both are set back to 0.
    if (s.getContentOrigin == nullptr || s.getContentOrigin(Context(), m_Handle, &x, &y) != 0)
        x = y = 0.0;
    Rect bounds;
    GetPortBounds(m_Port, &bounds);
    return SForeignRect{x + bounds.left, y + bounds.top,
                        static_cast<double>(bounds.right - bounds.left),
                        static_cast<double>(bounds.bottom - bounds.top)};
}

double CCarbonWindow::GetAlpha() const
{
    const PlugSDK_WindowServices& s = Services();
    return s.getWindowAlpha != nullptr ? s.getWindowAlpha(Context(), m_Handle) : 1.0;
}

void CCarbonWindow::SetAlpha(double alpha)
{
    const PlugSDK_WindowServices& s = Services();
    if (s.setWindowAlpha != nullptr)
        s.setWindowAlpha(Context(), m_Handle, alpha);
}

std::string CCarbonWindow::GetTitle() const
{
    Quartz::StringRef title = nullptr;
    if (CopyWindowTitleAsCFString(const_cast<CCarbonWindow*>(this), &title) != noErr)
        return std::string();
    // noErr comes only with a string that is not null, and that string is ours: its text is copied
    // out before the release.
    std::string text = title->GetUTF8();
    Quartz::Release(title);
    return text;
}

void CCarbonWindow::SetTitle(const std::string&)
{
    // The host owns its window's title.
}

void CCarbonWindow::OrderWindow(int windowNumber, int place)
{
    const PlugSDK_WindowServices& s = Services();
    if (place == 1 && s.orderChildAbove != nullptr)
        s.orderChildAbove(Context(), m_Handle, windowNumber);
}

void CCarbonWindow::PostKeyEvent(int type, unsigned short keyCode, const std::string& characters,
                                 unsigned long modifierFlags)
{
    const PlugSDK_WindowServices& s = Services();
    if (s.postKeyEvent == nullptr)
        return;
    // Zeroed first, so that copying at most one byte less than the array holds always leaves a
    // terminating zero.
    PlugSDK_KeyEvent event = {};
    event.type = type;
    event.keyCode = keyCode;
    event.modifiers = static_cast<uint32_t>(modifierFlags);
    event.timestamp = 0.0;
    std::strncpy(event.characters, characters.c_str(), sizeof(event.characters) - 1);
    s.postKeyEvent(Context(), &event, 0);
}

unsigned long CCarbonWindow::GetNativeWindow() const
{
    const PlugSDK_WindowServices& s = Services();
    return s.getNativeWindow != nullptr
               ? static_cast<unsigned long>(s.getNativeWindow(Context(), m_Handle))
               : 0;
}

WindowRef GetWindowFromPort(CGrafPtr port)
{
    const PlugSDK_WindowServices& s = Services();
    if (port == nullptr || s.windowFromPort == nullptr)
        return nullptr;
    // Storing the port is a needed side effect: nothing else here sets it, and GetContentRect
    // measures by it.
    CCarbonWindow* window = CCarbonWindow::ForHandle(s.windowFromPort(Context(), port));
    if (window != nullptr)
        window->SetPort(port);
    return window;
}

Rect* GetPortBounds(CGrafPtr port, Rect* bounds)
{
    if (bounds == nullptr)
        return nullptr;
    *bounds = Rect{0, 0, 0, 0};
    // The rectangle is already zeroed, so a null port, a missing service or a failed call leaves
    // it empty. Rect's fields run top, left, bottom, right, the order the values are given in
    // below.
    const PlugSDK_WindowServices& s = Services();
    PlugSDK_Rect r = {0, 0, 0, 0};
    if (port != nullptr && s.getPortBounds != nullptr &&
        s.getPortBounds(Context(), port, &r) == PlugSDK_NoError)
        *bounds = Rect{r.top, r.left, r.bottom, r.right};
    return bounds;
}

WindowRef FrontNonFloatingWindow()
{
    const PlugSDK_WindowServices& s = Services();
    if (s.frontNonFloatingWindow == nullptr)
        return nullptr;
    return CCarbonWindow::ForHandle(s.frontNonFloatingWindow(Context()));
}

bool IsValidWindowPtr(WindowRef window)
{
    const PlugSDK_WindowServices& s = Services();
    return window != nullptr && s.isValidWindow != nullptr &&
           s.isValidWindow(Context(), window->GetHandle()) != 0;
}

OSStatus CopyWindowTitleAsCFString(WindowRef window, Quartz::StringRef* title)
{
    if (title == nullptr)
        return paramErr;
    *title = nullptr;
    if (window == nullptr)
        return errInvalidWindowRef;
    const PlugSDK_WindowServices& s = Services();
    if (s.copyWindowTitle == nullptr)
        return errInvalidWindowRef;
    // Most titles fit the first buffer. The length answered is taken as the whole title's: 255
    // bytes fit with their zero, while 256 or more ask for a second call with a larger buffer.
    std::vector<char> text(256, '\0');
    int32_t length = s.copyWindowTitle(Context(), window->GetHandle(), text.data(),
                                       static_cast<int32_t>(text.size()));
    if (length < 0)
        return errInvalidWindowRef;
    if (length >= static_cast<int32_t>(text.size()))
    {
        // A length of 300 gives 301 bytes, one of 100000 gives 65536. Cutting before adding 1 also
        // keeps the largest int32_t from overflowing.
        const int32_t room = (length < kMaxTitleBytes ? length : kMaxTitleBytes) + 1;
        text.assign(static_cast<size_t>(room), '\0');
        if (s.copyWindowTitle(Context(), window->GetHandle(), text.data(), room) < 0)
            return errInvalidWindowRef;
    }
    // Ends the text whatever the host wrote, since the string is made from a zero-terminated
    // buffer.
    text.back() = '\0';
    *title = Quartz::StringCreateWithCString(text.data(), Quartz::kStringEncodingUTF8);
    return *title != nullptr ? noErr : paramErr;
}

WindowRef GetNextWindowOfClass(WindowRef window, int32_t windowClass, bool mustBeVisible)
{
    const PlugSDK_WindowServices& s = Services();
    if (window == nullptr || s.nextWindowOfClass == nullptr)
        return nullptr;
    return CCarbonWindow::ForHandle(
        s.nextWindowOfClass(Context(), window->GetHandle(), windowClass, mustBeVisible ? 1 : 0));
}

OSStatus ActivateWindow(WindowRef window, bool activate)
{
    if (window == nullptr)
        return errInvalidWindowRef;
    const PlugSDK_WindowServices& s = Services();
    if (s.activateWindow != nullptr)
        s.activateWindow(Context(), window->GetHandle(), activate ? 1 : 0);
    // Runs after the host's call, and also where the host has no such service; deactivating never
    // runs it.
    if (activate && g_ActivationHandler != nullptr)
        g_ActivationHandler(window);
    return noErr;
}

WindowRef CFRetain(WindowRef window)
{
    if (window != nullptr)
        window->Retain();
    return window;
}

void CFRelease(WindowRef window)
{
    if (window != nullptr)
        window->Release();
}

void SetActivationHandler(ActivationHandler handler)
{
    g_ActivationHandler = handler;
}

} // namespace Carbon
} // namespace Platform
