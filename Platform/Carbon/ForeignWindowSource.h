#pragma once
// The host's window services behind a "foreign window": a window that the host application
// owns (its plug-in window) and that the Kit shows as one of its own windows, so that the
// editor's window can be ordered above it as its child and key events can go back to the host.
//
// Contract (what the Kit asks of the host):
// - GetWindowNumber: the host window's number, unique among the process's windows (> 0).
// - GetContentRect: the content area in global screen coordinates as the host counts them:
//   origin at the top-left corner of the main screen, y downwards (its content origin plus its
//   port bounds).
// - Alpha, title: read and written through the host.
// - OrderWindow: order the window with number windowNumber above (place 1) or below (place -1)
//   the host window, or take it out of its ordering (place 0); the Kit calls it when a Kit
//   window is ordered relative to the host window or becomes or stops being its child.
// - PostKeyEvent: a key event that reached the host window while it was key (type 10 down,
//   11 up, 12 modifiers), handed back to the host.
// - GetNativeWindow: the X window that shows the host window's content, where the host has one
//   on the display (a plug-in window of another toolkit); 0 when there is none. A Kit window
//   that is its child is then shown inside it (embedded) rather than as a window of its own.
//
// Ownership: the source outlives every Kit window made over it; the Kit never deletes it.
// Threads: called on the UI thread only.
#include <string>

namespace Platform
{
namespace Carbon
{

struct SForeignRect
{
    double X;
    double Y;
    double Width;
    double Height;
};

class IForeignWindowSource
{
public:
    virtual int GetWindowNumber() const = 0;
    virtual SForeignRect GetContentRect() const = 0;
    virtual double GetAlpha() const = 0;
    virtual void SetAlpha(double alpha) = 0;
    virtual std::string GetTitle() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void OrderWindow(int windowNumber, int place) = 0;
    virtual void PostKeyEvent(int type, unsigned short keyCode, const std::string& characters,
                              unsigned long modifierFlags) = 0;
    virtual unsigned long GetNativeWindow() const { return 0; }

protected:
    virtual ~IForeignWindowSource() = default;
};

} // namespace Carbon
} // namespace Platform
