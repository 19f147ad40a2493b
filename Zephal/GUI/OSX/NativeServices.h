#pragma once
// The native side of the platform services: system cursors by identifier and the current
// cursor, system colours, the mouse position on screen and modal message boxes. The ::Platform::
// helpers of the toolkit wrap them; NativeCursor::CreateSystemCursor and Release and
// ::Platform::GetSystemColor of NativeOperations.h are defined over them.
//
// Cursors (ids of SystemCursor:: in Cursor.h): 0 arrow, 1 pointing hand, 2 crosshair, 3 arrow
// ("wait" has no cursor of its own), 4 resize up, 5 and 6 resize left-right, 7 resize up-down,
// 8 and 9 arrow, 10 operation not allowed, 11 arrow, 12 I-beam, 13 open hand; any other id the
// arrow.
// - GetSystemCursor(id): that shared cursor, not retained.
// - CreateSystemCursor(id): the same, retained once for the caller, who gives it back with
//   Release (a null handle is ignored).
// - GetCurrent: the current cursor, not retained.
// - Set(handle): makes a cursor current; nothing when the handle is not a cursor or is the
//   current cursor already (so hovering does not send "set" again and again).
//
// Colours: NativeColors::GetSystemColor(kind): 0 the text colour, 1 and 2 the text background
// colour, as 8-bit RGB; any other kind black.
//
// NativeMouse::GetScreenPosition: the pointer in framework screen coordinates (from the
// top-left corner of the first screen, y down).
//
// NativeAlert::ShowError, ShowWarning, ShowInfo(owner, text, title): the modal alert of
// OSXGUIUtils::ShowAlert with style 2, 0, 1, the title as its message text and the text as its
// informative text.
//
// Threads: the UI thread.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace GUI
{

namespace NativeCursor
{
NativeCursorHandle GetSystemCursor(int id);
NativeCursorHandle GetCurrent();
void Set(NativeCursorHandle cursor);
} // namespace NativeCursor

namespace NativeColors
{
Graphics::CColor GetSystemColor(int kind);
} // namespace NativeColors

namespace NativeMouse
{
Core::C2DPoint GetScreenPosition();
} // namespace NativeMouse

namespace NativeAlert
{
void ShowError(NativeWindowHandle owner, const char* text, const char* title);
void ShowWarning(NativeWindowHandle owner, const char* text, const char* title);
void ShowInfo(NativeWindowHandle owner, const char* text, const char* title);
} // namespace NativeAlert

} // namespace GUI
} // namespace Zephal
