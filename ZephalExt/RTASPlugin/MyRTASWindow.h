#pragma once
// CMyRTASWindow: the framework window that carries an instance's editor inside the host's
// plug-in window.
//
// CreateNativeWindow(parent): titles the window "__VLMCMyRTASWindow" (every instance's window
// has that title; the key hook recognises them by it), creates a borderless platform window of
// the class named "CGUIWindow" as a child of the parent window, keeps it out of the windows
// menu and without a shadow, and orders it just above the parent. False when the platform
// window cannot be made.
//
// Keys: a key down is never handled by the window itself. It is handed back to the host: the
// frontmost valid document window of the host whose title is not this window's title is
// activated (which makes it the key window) and the event is posted again at the front of the
// application's queue. The posted event then reaches the host through its window; should it
// come back here instead (same time stamp as the last one passed on) it is dropped. Without
// such a host window the key is dropped. Other key events (up, modifier changes) take the
// framework's own path.
//
// Ownership: the view helper owns the window and destroys its native window; the parent
// window is not owned.
// Threads: the host's main (UI) thread.

#include "Zephal/GUI/OSX/OSXWindow.h"

namespace ZephalExt
{
namespace RTASPlugin
{

// The title every editor window of this product carries.
constexpr const char* kRTASWindowTitle = "__VLMCMyRTASWindow";

class CMyRTASWindow : public Zephal::GUI::CWindow
{
public:
    CMyRTASWindow() : m_LastKeyTimestamp(0.0) {}

    bool CreateNativeWindow(Zephal::GUI::NativeWindowHandle parent) override;
    void OnNativeKeyEvent(Zephal::GUI::Private::COSXNativeNSEvent& event) override;

    double GetLastKeyTimestamp() const { return m_LastKeyTimestamp; }

private:
    double m_LastKeyTimestamp;
};

} // namespace RTASPlugin
} // namespace ZephalExt
