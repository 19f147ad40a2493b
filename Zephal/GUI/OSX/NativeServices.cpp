/*
 * Answers the toolkit's requests for system cursors, system colours, the pointer position and
 * message boxes through the Kit wrappers. Cursor ids become shared cursor objects in one switch,
 * used by both the borrowed and the retained lookup, and a handle that comes back is cast to an
 * object id again. Colours, coordinates and alerts are converted by OSXGUIUtils, so nothing here
 * keeps state of its own.
 */
#include "Zephal/GUI/OSX/NativeServices.h"

#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSScreen.h"
#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;

namespace
{
// The parameter converts a wrapper pointer to its CNSObject base before it becomes an id, so
// handles are made from one pointer type and FromHandle can cast them straight back.
Kit::id ToId(Kit::CNSObject* object)
{
    return object;
}

Kit::CNSCursor* CursorOf(int id)
{
    switch (id)
    {
    case SystemCursor::kHand:
        return Kit::CNSCursor::PointingHandCursor();
    case SystemCursor::kCross:
        return Kit::CNSCursor::CrosshairCursor();
    case SystemCursor::kUp:
        return Kit::CNSCursor::ResizeUpCursor();
    // kSize shares the left-right cursor with kSizeH, so both ids answer the same object.
    case SystemCursor::kSize:
    case SystemCursor::kSizeH:
        return Kit::CNSCursor::ResizeLeftRightCursor();
    case SystemCursor::kSizeV:
        return Kit::CNSCursor::ResizeUpDownCursor();
    case SystemCursor::kNo:
        return Kit::CNSCursor::OperationNotAllowedCursor();
    case SystemCursor::kIBeam:
        return Kit::CNSCursor::IBeamCursor();
    case SystemCursor::kOpenHand:
        return Kit::CNSCursor::OpenHandCursor();
    default:
        // "normal", "wait", the diagonal sizes, "working" and unknown ids.
        return Kit::CNSCursor::ArrowCursor();
    }
}

Kit::id FromHandle(void* handle)
{
    return static_cast<Kit::id>(handle);
}
} // namespace

// The handles are the cursors' ids (Quartz object pointers).

namespace NativeCursor
{
NativeCursorHandle GetSystemCursor(int id)
{
    return ToId(CursorOf(id));
}

NativeCursorHandle CreateSystemCursor(int id)
{
    Kit::id cursor = ToId(CursorOf(id));
    // The cursor is a shared object, so the retain pays for the caller's later Release; without it
    // that Release would drop a reference the caller never held.
    Kit::Retain(cursor);
    return cursor;
}

void Release(NativeCursorHandle cursor)
{
    if (cursor)
        Kit::Release(FromHandle(cursor));
}

NativeCursorHandle GetCurrent()
{
    return ToId(Kit::CNSCursor::CurrentCursor());
}

void Set(NativeCursorHandle cursor)
{
    Kit::CNSCursor* nsCursor = OSXGUIUtils::AsNSCursor(FromHandle(cursor));
    // The comparison is by pointer, which works because the handles are the objects themselves.
    if (!nsCursor || nsCursor == Kit::CNSCursor::CurrentCursor())
        return;
    nsCursor->Set();
}
} // namespace NativeCursor

namespace NativeColors
{
Graphics::CColor GetSystemColor(int kind)
{
    // The colour is fetched before ToColor opens its own pool, so this outer pool is the one that
    // covers it.
    COSXAutoreleasePool pool;
    switch (kind)
    {
    case 0:
        return OSXGUIUtils::ToColor(ToId(Kit::CNSColor::TextColor()));
    case 1:
    case 2:
        return OSXGUIUtils::ToColor(ToId(Kit::CNSColor::TextBackgroundColor()));
    default:
        return Graphics::CColor();
    }
}
} // namespace NativeColors

namespace NativeMouse
{
Core::C2DPoint GetScreenPosition()
{
    // The flip uses the first screen's height: at 900, a native y of 899 gives 0 and a native y of
    // 0 gives 899. With no screen the container is null and the position is only truncated, not
    // flipped.
    return OSXGUIUtils::PointFromNative(ToId(OSXGUIUtils::GetMainScreen()),
                                        Kit::CNSEvent::MouseLocation());
}
} // namespace NativeMouse

namespace NativeAlert
{
void ShowError(NativeWindowHandle owner, const char* text, const char* title)
{
    // ShowAlert runs the alert modally, so this returns only after the user has closed it.
    OSXGUIUtils::ShowAlert(FromHandle(owner), text, title, OSXGUIUtils::AlertStyle::kCritical);
}

void ShowWarning(NativeWindowHandle owner, const char* text, const char* title)
{
    OSXGUIUtils::ShowAlert(FromHandle(owner), text, title, OSXGUIUtils::AlertStyle::kWarning);
}

void ShowInfo(NativeWindowHandle owner, const char* text, const char* title)
{
    OSXGUIUtils::ShowAlert(FromHandle(owner), text, title, OSXGUIUtils::AlertStyle::kInformational);
}
} // namespace NativeAlert

namespace Platform
{
Graphics::CColor GetSystemColor(int kind)
{
    // This namespace is Zephal::GUI::Platform, which is why the Kit alias above starts from the
    // global ::Platform.
    return NativeColors::GetSystemColor(kind);
}
} // namespace Platform

} // namespace GUI
} // namespace Zephal
