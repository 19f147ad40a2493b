#pragma once
// The host's windows for plug-in editors, and the window services (PlugSDK_WindowServices)
// that plug-ins reach them through.
//
// A host window has a number (unique in the process: host numbers count from 1, the Kit's own
// windows from 1000), a title (the module's name), a content origin on the screen (top-left
// corner, y downwards), a content size (the plug-in view's rectangle), an alpha, the numbers
// of the windows ordered just above it as its children (latest last), a log of the keys handed
// back to it and one graphics port. Windows are listed front to back; activating one brings it
// to the front. Handles and ports are the records' own addresses, valid until Clear.
//
// Threads: the host's main (UI) thread only, as the window services are.

#include "Platform/HostSDK/HostInterface.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PlugHost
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
    int32_t hostToken = 0; // the instance whose view it shows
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
    void Clear();

    static PlugSDK_Port* PortOf(SHostWindow& window)
    {
        return reinterpret_cast<PlugSDK_Port*>(&window.port);
    }

    // Fills the window services of a host services record; the record's context must be this
    // object.
    void FillServices(PlugSDK_WindowServices& services);

    // A host services record of this object alone: its context, its window services, and no
    // other host callback (what a bench or a test needs to open an editor).
    PlugSDK_HostServices MakeServices();

    // Called for every key handed back (after it is logged).
    std::function<void(const SHostWindow&, const PlugSDK_KeyEvent&)> onKey;

private:
    SHostWindow* Find(PlugSDK_Window* handle);
    SHostWindow* FindPort(PlugSDK_Port* port);

    // Front to back.
    std::deque<std::unique_ptr<SHostWindow>> m_Windows;
    int m_NextNumber = 1;
};

} // namespace PlugHost
