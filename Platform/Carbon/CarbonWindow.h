#pragma once
// The Carbon window calls of the editor embedding, over the host's window services
// (PlugSDK_WindowServices, handed to the module with NewMachOPlugIn).
//
// A host window is seen as a CCarbonWindow (WindowRef): one object per host window handle for
// the life of the module, kept in a table that holds one reference; CFRetain / CFRelease count
// further references (the Cocoa wrapper made over a window keeps one, as initWithWindowRef:
// does). The object is also the Kit's foreign window source for that window:
// - GetWindowNumber, alpha and title go to the host's services (a title cannot be set: the
//   host owns it).
// - GetContentRect: the content origin (top-left corner in global screen coordinates, y
//   downwards) plus the bounds of the port the window was last found through: x + left,
//   y + top, right - left by bottom - top.
// - OrderWindow with place 1 (above) asks the host to order that window just above this one;
//   other places have no host service and do nothing.
// - PostKeyEvent hands the key back to the host (postKeyEvent, not at the start of its queue).
// - GetNativeWindow: the host's getNativeWindow (0 without it).
//
// The calls (a service the host did not offer answers as a missing window does):
// - GetWindowFromPort: the window of a port, or null (also for a null port).
// - GetPortBounds: the port's bounds; all 0 when the host cannot tell. Answers bounds.
// - FrontNonFloatingWindow, GetNextWindowOfClass (class 6: document windows): host windows in
//   front-to-back order, or null.
// - IsValidWindowPtr: false for null and for a window the host no longer knows.
// - CopyWindowTitleAsCFString: a new Quartz string (UTF-8 checked) the caller releases, or
//   an error with null; titles are cut at 65,535 bytes.
// - ActivateWindow: asks the host to activate the window; activating also runs the activation
//   handler (the Kit side sets it to make the window's foreign Kit window key, so that keys
//   posted to the application reach the host).
//
// Threads: the UI thread only (the host's window services are called on it).
#include "Platform/Carbon/ForeignWindowSource.h"
#include "Platform/HostSDK/HostInterface.h"
#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzString.h"

#include <cstdint>

namespace Platform
{
namespace Carbon
{

typedef int32_t OSStatus;
typedef PlugSDK_Port* CGrafPtr;

enum : OSStatus
{
    noErr = 0,
    paramErr = -50,
    errInvalidWindowRef = -5600,
};

// Window classes of GetNextWindowOfClass.
enum : int32_t
{
    kDocumentWindowClass = 6,
};

struct Rect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

class CCarbonWindow : public Quartz::CObject, public IForeignWindowSource
{
public:
    // The window object of a host window handle (made on first use); null for null.
    static CCarbonWindow* ForHandle(PlugSDK_Window* handle);

    PlugSDK_Window* GetHandle() const { return m_Handle; }
    // The port the window was last found through (its bounds size the content rectangle).
    void SetPort(CGrafPtr port) { m_Port = port; }
    CGrafPtr GetPort() const { return m_Port; }

    // IForeignWindowSource
    int GetWindowNumber() const override;
    SForeignRect GetContentRect() const override;
    double GetAlpha() const override;
    void SetAlpha(double alpha) override;
    std::string GetTitle() const override;
    void SetTitle(const std::string& title) override;
    void OrderWindow(int windowNumber, int place) override;
    void PostKeyEvent(int type, unsigned short keyCode, const std::string& characters,
                      unsigned long modifierFlags) override;
    unsigned long GetNativeWindow() const override;

    static Quartz::TypeID GetCarbonWindowTypeID();

    // Made by ForHandle only.
    explicit CCarbonWindow(PlugSDK_Window* handle);

private:
    PlugSDK_Window* m_Handle;
    CGrafPtr m_Port;
};

typedef CCarbonWindow* WindowRef;

WindowRef GetWindowFromPort(CGrafPtr port);
Rect* GetPortBounds(CGrafPtr port, Rect* bounds);
WindowRef FrontNonFloatingWindow();
bool IsValidWindowPtr(WindowRef window);
OSStatus CopyWindowTitleAsCFString(WindowRef window, Quartz::StringRef* title);
WindowRef GetNextWindowOfClass(WindowRef window, int32_t windowClass, bool mustBeVisible);
OSStatus ActivateWindow(WindowRef window, bool activate);
// Reference counting of window objects (null-tolerant; CFRetain answers its argument).
WindowRef CFRetain(WindowRef window);
void CFRelease(WindowRef window);

// What ActivateWindow runs after the host activated a window (null: nothing).
typedef void (*ActivationHandler)(WindowRef window);
void SetActivationHandler(ActivationHandler handler);

} // namespace Carbon
} // namespace Platform
