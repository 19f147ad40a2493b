/*
 * Hands out shared cursor objects, one for each kind, and remembers which was set last. The named
 * getters differ in the kind and selector they pass to a common cache, which makes an object the
 * first time its kind is wanted. Setting a cursor records it in a file-wide pointer and then tells
 * the presenter, if there is one. Until something is set, the arrow counts as current.
 */
#include "Platform/Kit/NSCursor.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitPresenter.h"

namespace Platform
{
namespace Kit
{
namespace
{
// Not retained; null means that no cursor has been set since the start or the last reset.
CNSCursor* g_Current = nullptr;
}

Class CNSCursor::GetNSCursorClass()
{
    static const Class cls =
        DefineBuiltInClass("NSCursor", CNSObject::GetNSObjectClass(), &CNSCursor::Create);
    return cls;
}

CNSObject* CNSCursor::Create(Class cls)
{
    return new CNSCursor(cls);
}

// The kind indexes the table directly, so it must be below kCursorKindCount. A null selector skips
// the usage note, for lookups that no one asked for by name.
CNSCursor* CNSCursor::Get(ECursorKind kind, const char* selector)
{
    static CNSCursor* s_Cursors[kCursorKindCount] = {};
    if (selector)
        NoteOperation(GetNSCursorClass(), RegisterSelector(selector), true);
    if (!s_Cursors[kind])
    {
        CNSCursor* cursor = static_cast<CNSCursor*>(CNSObject::Alloc(GetNSCursorClass()));
        cursor->m_Kind = kind;
        cursor->MarkKitOwned();
        // The table keeps the reference from Alloc and does not give it up, so asking for the same
        // kind twice yields the same pointer and cursors can be compared by address.
        s_Cursors[kind] = cursor;
    }
    return s_Cursors[kind];
}

CNSCursor* CNSCursor::ArrowCursor()
{
    return Get(kCursorArrow, "arrowCursor");
}
CNSCursor* CNSCursor::PointingHandCursor()
{
    return Get(kCursorPointingHand, "pointingHandCursor");
}
CNSCursor* CNSCursor::CrosshairCursor()
{
    return Get(kCursorCrosshair, "crosshairCursor");
}
CNSCursor* CNSCursor::ResizeUpCursor()
{
    return Get(kCursorResizeUp, "resizeUpCursor");
}
CNSCursor* CNSCursor::ResizeLeftRightCursor()
{
    return Get(kCursorResizeLeftRight, "resizeLeftRightCursor");
}
CNSCursor* CNSCursor::ResizeUpDownCursor()
{
    return Get(kCursorResizeUpDown, "resizeUpDownCursor");
}
CNSCursor* CNSCursor::OperationNotAllowedCursor()
{
    return Get(kCursorOperationNotAllowed, "operationNotAllowedCursor");
}
CNSCursor* CNSCursor::IBeamCursor()
{
    return Get(kCursorIBeam, "IBeamCursor");
}
CNSCursor* CNSCursor::OpenHandCursor()
{
    return Get(kCursorOpenHand, "openHandCursor");
}

// Falling back to the arrow neither records it as current nor informs the presenter; it is just
// the answer.
CNSCursor* CNSCursor::CurrentCursor()
{
    NoteOperation(GetNSCursorClass(), RegisterSelector("currentCursor"), true);
    return g_Current ? g_Current : Get(kCursorArrow, nullptr);
}

// Forgets the cursor without telling the presenter, so what is on screen is not changed from here.
void CNSCursor::ResetCurrent()
{
    g_Current = nullptr;
}

void CNSCursor::Set()
{
    NoteOperation(GetNSCursorClass(), RegisterSelector("set"), true);
    // Recorded before the presenter is called, so a presenter that asks for CurrentCursor gets the
    // new one. Setting the same cursor again still notifies.
    g_Current = this;
    if (IKitPresenter* presenter = GetPresenter())
        presenter->OnCursorChanged(this);
}

} // namespace Kit
} // namespace Platform
