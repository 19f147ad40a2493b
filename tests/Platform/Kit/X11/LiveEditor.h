#pragma once
// What the tests of plughost's live runs share: the preferences that show the one-colour test
// skin, finding the editor's window on the test's display, and asking it to close as a window
// manager's close button does.
//
// Threads: the test's own thread only.

#include "Support/TestData.h"

// gtest before Xlib, whose macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace Testing
{

// The preferences folder given, whose global settings name the one-colour test skin.
inline void WriteSolidSkinPreferences(const std::string& folder)
{
    const std::string plugin = folder + "/Velmora Audio/QuorvaneMono";
    mkdir((folder + "/Velmora Audio").c_str(), 0700);
    mkdir(plugin.c_str(), 0700);
    std::string skin;
    char path[PATH_MAX];
    if (realpath((TestSupport::TestDataFolder() + "/Skins/solid.xml").c_str(), path))
        skin = path;
    std::ofstream pref(plugin + "/global.pref");
    pref << "<GlobalSettings><version>3</version><skinFile>" << skin
         << "</skinFile></GlobalSettings>";
}

// Whether a mapped window of that title is on the display (under the root, no window manager).
inline bool HasWindow(Display* display, const char* title, Window* found)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool has = false;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    for (unsigned i = 0; i < count && !has; ++i)
    {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && XFetchName(display, children[i], &name) &&
            name != nullptr && std::string(name) == title)
        {
            *found = children[i];
            has = true;
        }
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return has;
}

inline void AskToClose(Display* display, Window window)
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

inline int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Polls (real time, bounded against a hang: the sanitized program may lag far behind).
template <class F> bool WaitUntil(F condition, double seconds = 60)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace Testing
