/*
 * Lets tests run window-service calls without real windows. Tests add windows and edit the public
 * fields, Services hands out a table whose callbacks come back to the same object through the
 * context pointer, and the calls are then read from the log vectors. The callbacks turn an address
 * into an index by arithmetic and never dereference it. The object must outlive the table's use
 * and stay at its address, since the context is a raw pointer to it.
 */
#pragma once
// A scripted host for the window services: host windows (number, title, content origin, alpha,
// validity, visibility), one port per window with its bounds, a front-to-back order, and logs of
// what the plug-in asked (activations, child ordering, alpha changes, keys, messages). Handles
// are fixed fake addresses (window i: 0x1000 + 16 i, its port: 0x8000 + 16 i), so they stay
// the same from test to test.
//
// Threads: the test's own thread only.

#include "Platform/HostSDK/HostInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace CarbonTest
{

// valid is read only by isValidWindow, so a window with valid false still answers its title,
// origin and alpha; visible is read only by the two calls that walk the front list.
struct SFakeWindow
{
    int number = 0;
    std::string title;
    double x = 0;
    double y = 0;
    double alpha = 1.0;
    bool valid = true;
    bool visible = true;
    PlugSDK_Rect bounds = {0, 0, 0, 0};
};

class CFakeWindowServices
{
public:
    std::vector<SFakeWindow> windows;
    // Add appends, so the first window added is frontmost until a test reorders the list. Entries
    // index windows with no range check, and a window missing here is skipped by the walks yet
    // still found by its handle.
    std::vector<int> front; // indices, front to back
    std::vector<int> activations;
    std::vector<std::pair<int, int>> childOrders; // (parent index, child number)
    std::vector<std::pair<int, double>> alphas;   // (window index, alpha)
    std::vector<PlugSDK_KeyEvent> keys;
    std::vector<std::vector<unsigned char>> messages;
    std::vector<int32_t> messageTokens;

    // The returned index gives everything else: the third window has index 2, number 102, handle
    // 0x1020 and port 0x8020. Erasing from the middle of windows would shift the later ones onto
    // other handles.
    int Add(const std::string& title, double x, double y, PlugSDK_Rect bounds)
    {
        SFakeWindow w;
        w.number = 100 + static_cast<int>(windows.size());
        w.title = title;
        w.x = x;
        w.y = y;
        w.bounds = bounds;
        windows.push_back(w);
        front.push_back(static_cast<int>(windows.size()) - 1);
        return static_cast<int>(windows.size()) - 1;
    }

    static PlugSDK_Window* Handle(int index)
    {
        return reinterpret_cast<PlugSDK_Window*>(static_cast<uintptr_t>(0x1000 + 16 * index));
    }
    static PlugSDK_Port* Port(int index)
    {
        return reinterpret_cast<PlugSDK_Port*>(static_cast<uintptr_t>(0x8000 + 16 * index));
    }
    // Undoes Handle: 0x1010 gives 1, while null, 0x1008 and an address past the last window give
    // -1. A port address is refused too while there are at most 1792 windows, as port 0 equals the
    // handle of index 1792.
    int IndexOf(PlugSDK_Window* handle) const
    {
        const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
        if (v < 0x1000 || (v - 0x1000) % 16 != 0)
            return -1;
        const size_t i = (v - 0x1000) / 16;
        return i < windows.size() ? static_cast<int>(i) : -1;
    }
    int IndexOfPort(PlugSDK_Port* port) const
    {
        const uintptr_t v = reinterpret_cast<uintptr_t>(port);
        if (v < 0x8000 || (v - 0x8000) % 16 != 0)
            return -1;
        const size_t i = (v - 0x8000) / 16;
        return i < windows.size() ? static_cast<int>(i) : -1;
    }

    // Windows may be added after the table is taken, because the callbacks look them up at call
    // time. Callbacks not set here stay null.
    PlugSDK_HostServices Services()
    {
        PlugSDK_HostServices s = {};
        s.version = PLUGSDK_INTERFACE_VERSION;
        s.context = this;
        s.postMessage = [](void* c, int32_t token, const void* record, int32_t length) -> int32_t
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            const unsigned char* bytes = static_cast<const unsigned char*>(record);
            self->messages.emplace_back(bytes, bytes + length);
            self->messageTokens.push_back(token);
            return PlugSDK_NoError;
        };
        PlugSDK_WindowServices& w = s.window;
        w.windowFromPort = [](void* c, PlugSDK_Port* port) -> PlugSDK_Window*
        {
            int i = static_cast<CFakeWindowServices*>(c)->IndexOfPort(port);
            return i >= 0 ? Handle(i) : nullptr;
        };
        w.getPortBounds = [](void* c, PlugSDK_Port* port, PlugSDK_Rect* bounds) -> int32_t
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            int i = self->IndexOfPort(port);
            if (i < 0)
                return PlugSDK_ErrBadArgument;
            *bounds = self->windows[static_cast<size_t>(i)].bounds;
            return PlugSDK_NoError;
        };
        w.frontNonFloatingWindow = [](void* c) -> PlugSDK_Window*
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            for (int i : self->front)
                if (self->windows[static_cast<size_t>(i)].visible)
                    return Handle(i);
            return nullptr;
        };
        // Finds the given window in front order, then answers the next one that qualifies: with
        // front indices {2, 0, 1} and window 2 it is 0, or 1 when 0 is hidden and visibleOnly is
        // set. A window that is last or not in the list gives null.
        w.nextWindowOfClass = [](void* c, PlugSDK_Window* window, int32_t windowClass,
                                 int32_t visibleOnly) -> PlugSDK_Window*
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            if (windowClass != 6)
                return nullptr;
            bool after = false;
            for (int i : self->front)
            {
                // Tested before the match below, so that a window is not returned as its own
                // successor.
                if (after && (!visibleOnly || self->windows[static_cast<size_t>(i)].visible))
                    return Handle(i);
                if (Handle(i) == window)
                    after = true;
            }
            return nullptr;
        };
        w.isValidWindow = [](void* c, PlugSDK_Window* window) -> int32_t
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            int i = self->IndexOf(window);
            return i >= 0 && self->windows[static_cast<size_t>(i)].valid ? 1 : 0;
        };
        // Answers the full title length, not the copied one, so a caller can see a cut: "Mixer"
        // with size 4 stores "Mix" and its terminator and answers 5.
        w.copyWindowTitle = [](void* c, PlugSDK_Window* window, char* title,
                               int32_t size) -> int32_t
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            int i = self->IndexOf(window);
            if (i < 0 || title == nullptr || size <= 0)
                return -1;
            const std::string& text = self->windows[static_cast<size_t>(i)].title;
            // One byte is kept for the terminator; the size check above keeps size - 1 from going
            // negative.
            const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
            std::memcpy(title, text.data(), n);
            title[n] = '\0';
            return static_cast<int32_t>(text.size());
        };
        w.activateWindow = [](void* c, PlugSDK_Window* window, int32_t activate)
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            // Deactivations leave no entry; an unknown handle is logged as -1.
            if (activate)
                self->activations.push_back(self->IndexOf(window));
        };
        w.getWindowNumber = [](void* c, PlugSDK_Window* window) -> int32_t
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            int i = self->IndexOf(window);
            return i >= 0 ? self->windows[static_cast<size_t>(i)].number : 0;
        };
        w.getContentOrigin = [](void* c, PlugSDK_Window* window, double* x, double* y) -> int32_t
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            int i = self->IndexOf(window);
            if (i < 0)
                return PlugSDK_ErrBadArgument;
            *x = self->windows[static_cast<size_t>(i)].x;
            *y = self->windows[static_cast<size_t>(i)].y;
            return PlugSDK_NoError;
        };
        w.setWindowAlpha = [](void* c, PlugSDK_Window* window, double alpha)
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            int i = self->IndexOf(window);
            if (i < 0)
                return;
            self->windows[static_cast<size_t>(i)].alpha = alpha;
            self->alphas.emplace_back(i, alpha);
        };
        w.getWindowAlpha = [](void* c, PlugSDK_Window* window) -> double
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            int i = self->IndexOf(window);
            return i >= 0 ? self->windows[static_cast<size_t>(i)].alpha : 1.0;
        };
        // The child is a window number, not a handle, and is logged unchecked; the front list does
        // not change.
        w.orderChildAbove = [](void* c, PlugSDK_Window* parent, int32_t child)
        {
            auto* self = static_cast<CFakeWindowServices*>(c);
            self->childOrders.emplace_back(self->IndexOf(parent), child);
        };
        w.postKeyEvent = [](void* c, const PlugSDK_KeyEvent* event, int32_t)
        { static_cast<CFakeWindowServices*>(c)->keys.push_back(*event); };
        return s;
    }
};

} // namespace CarbonTest
