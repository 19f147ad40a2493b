#pragma once
// The platform services portable code asks for that are no widget or window of its own: system
// cursors, the mouse position, modal message boxes, window opacity, a view's screen position
// and parent, the preferences folder and opening a text with its default application. (System
// colours, IsWindowKey and ClientToScreen are in NativeOperations.h.) Defined by the native
// layer.
//
// - GetSystemCursor(id): the native cursor of a system cursor id, retained once for the caller
//   (NativeCursor::Release gives it back). LoadCursorFromName: always null (cursors are not
//   loaded by name on this platform). SetCursor: makes a cursor current unless it is current
//   already or no cursor; GetCursor: the current cursor, not retained.
// - GetMousePosition: the pointer in framework screen coordinates (the window is not used).
// - Show*Message(owner, text, title): a modal alert (critical, warning, informational) with
//   the title as headline and the text below; null texts show as empty; owner not used.
// - IsWindowOpaque, SetWindowOpacity, GetViewScreenPosition: a handle bound to a framework
//   window or widget goes through that object; a foreign handle is handled natively.
//   SetViewParent: through the widgets when both handles are bound, natively otherwise.
// - ScreenToClient(view, point): screen to the view's coordinates in place; unchanged when the
//   handle is no view or the view is in no window.
// - GetPreferencesFolder(path): the user's preferences folder (Platform/System's) as a new[]
//   array the caller frees, or null when there is none.
// - OpenWithDefaultApplication(text): a text enclosed in double quotes loses them; the rest is
//   handed, as it is, to the system's opener. True when the opener started; false for null or
//   empty text, a text starting with "-" (after unquoting) and a failed start. It never waits
//   for the opener, and how the opener ends is not told.
// - OpenAndWatch(text, ended): opens the text as OpenWithDefaultApplication does and watches
//   the opener from the calling thread's run loop (in every mode, so also while an alert or a
//   menu is up), never waiting for it: when it has ended, the watch stops and ended is called
//   there, once, with how it ended. The answer is the watch, or null when nothing was started
//   (ended is not called then). Destroying the watch stops it (ended is never called), closes
//   the opener's pipe and leaves the opener to end by itself. The watch is destroyed on the
//   thread that made it, and may be destroyed from inside ended.
//
// Threads: the UI thread.
#include "Platform/System/Opener.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/GUI/Object.h"

#include <functional>
#include <memory>

namespace Zephal
{
namespace GUI
{
namespace Platform
{

NativeCursorHandle GetSystemCursor(int id);
NativeCursorHandle LoadCursorFromName(const char* name);
Core::C2DPoint GetMousePosition(NativeWindowHandle window);
void SetCursor(NativeCursorHandle cursor);
NativeCursorHandle GetCursor();
void ShowErrorMessage(NativeWindowHandle owner, const char* text, const char* title);
void ShowWarningMessage(NativeWindowHandle owner, const char* text, const char* title);
void ShowInfoMessage(NativeWindowHandle owner, const char* text, const char* title);
bool IsWindowOpaque(NativeWindowHandle window);
void SetWindowOpacity(NativeWindowHandle window, float opacity);
Core::C2DPoint GetViewScreenPosition(NativeViewHandle view);
void SetViewParent(NativeViewHandle view, NativeViewHandle parent);
void ScreenToClient(NativeViewHandle view, Core::C2DPoint& point);
void GetPreferencesFolder(char*& path);
bool OpenWithDefaultApplication(const char* text);

class IOpenerWatch
{
public:
    virtual ~IOpenerWatch() = default;
};
typedef std::function<void(const ::Platform::System::SOpenerEnd& end)> FOpenerEnded;
std::unique_ptr<IOpenerWatch> OpenAndWatch(const char* text, FOpenerEnded ended);

} // namespace Platform
} // namespace GUI
} // namespace Zephal
