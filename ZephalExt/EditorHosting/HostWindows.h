#pragma once
// The host's windows for plug-in editors, and the window services (PlugSDK_WindowServices)
// that plug-ins reach them through: what makes an editor's window a child of a host's, for
// plughost (its own host windows) and for the LV2 editor (a record standing for the window the
// LV2 host gives the editor, ui:parent).
//
// A host window has a number (unique in the process: host numbers count from 1, the Kit's own
// windows from 1000), a title (the module's name), a content origin on the screen (top-left
// corner, y downwards), a content size (the plug-in view's rectangle), an alpha, the numbers
// of the windows ordered just above it as its children (latest last), a log of the keys handed
// back to it and one graphics port. Windows are listed front to back; activating one brings it
// to the front. Handles and ports are the records' own addresses, valid until Clear. A
// window the host shows on the display itself has its X window (nativeWindow): the editor's
// window is made its child there (getNativeWindow). A window removed is kept for the next one
// added (its handle, and what the plug-in keeps of a handle, serve again: opening and closing
// editors does not grow the process).
//
// Threads: the UI thread only (the Kit's: plughost's main thread, the LV2 editor's own thread),
// as the window services are.

#include "Platform/HostSDK/HostInterface.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZephalExt
{
namespace EditorHosting
{

struct SHostWindow
{
    int number = 0;
    std::string title;
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
    double alpha = 1.0;
    std::vector<int> children;
    std::vector<PlugSDK_KeyEvent> keys;
    int activations = 0;
    int32_t hostToken = 0;     // the instance whose view it shows
    uint64_t nativeWindow = 0; // the X window that shows it (0: none)
    // Its graphics port: only its address is used.
    char port = 0;
};

class CHostWindows
{
public:
    CHostWindows() = default;
    CHostWindows(const CHostWindows&) = delete;
    CHostWindows& operator=(const CHostWindows&) = delete;

    // A new window in front of the others.
    SHostWindow& Add(const std::string& title, double x, double y, int width, int height,
                     int32_t hostToken);
    // The window that shows an instance's view, or null.
    SHostWindow* FindByToken(int32_t hostToken);
    // The window of a number, or null.
    SHostWindow* FindByNumber(int number);
    // Takes a window away (kept for the next Add).
    void Remove(SHostWindow& window);
    void Clear();
    size_t GetCount() const { return m_Windows.size(); }

    static PlugSDK_Port* PortOf(SHostWindow& window)
    {
        return reinterpret_cast<PlugSDK_Port*>(&window.port);
    }

    // Fills the window services of a host services record; the record's context must be this
    // object.
    void FillServices(PlugSDK_WindowServices& services);

    // Fills window services that reach the process's shared windows (Shared) whatever their
    // context: for a module whose host services' context is its own.
    static void FillSharedServices(PlugSDK_WindowServices& services);
    // The process's windows that stand for the windows of a host that is not this program
    // (the LV2 hosts' plug-in windows).
    static CHostWindows& Shared();

    // A host services record of this object alone: its context, its window services, and no
    // other host callback (what a bench or a test needs to open an editor).
    PlugSDK_HostServices MakeServices();

    // Called for every key handed back (after it is logged).
    std::function<void(const SHostWindow&, const PlugSDK_KeyEvent&)> onKey;

private:
    template <CHostWindows* (*Resolve)(void*)> static void Fill(PlugSDK_WindowServices& services);
    SHostWindow* Find(PlugSDK_Window* handle);
    SHostWindow* FindPort(PlugSDK_Port* port);

    // Front to back.
    std::deque<std::unique_ptr<SHostWindow>> m_Windows;
    std::vector<std::unique_ptr<SHostWindow>> m_Spare;
    int m_NextNumber = 1;
};

} // namespace EditorHosting
} // namespace ZephalExt
