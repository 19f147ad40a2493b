#pragma once
// What the LV2 tests' own hosts send the editor as the X server would: a click of the pointer at
// a point of a window (the test program's host and the exiting host program alike).
//
// Threads: the thread that owns the display connection.

#include <X11/Xlib.h>

#include <initializer_list>

namespace LV2Testing
{

// A press and a release of the first button at x, y of the window, flushed.
inline void ClickWindow(Display* display, Window window, int x, int y)
{
    for (int type : {ButtonPress, ButtonRelease})
    {
        XEvent event = {};
        event.type = type;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.button = 1;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, False,
                   type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XFlush(display);
    }
}

} // namespace LV2Testing
