#pragma once
// Cursors ("NSCursor"): the system cursors by kind and the current cursor.
//
// Contract: each class accessor answers the same shared cursor every time (Kit-owned, never
// freed); Set makes a cursor current (and tells the presenter); CurrentCursor answers the current
// one (the arrow until another is set).
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"

namespace Platform
{
namespace Kit
{

enum ECursorKind : int
{
    kCursorArrow = 0,
    kCursorPointingHand,
    kCursorCrosshair,
    kCursorResizeUp,
    kCursorResizeLeftRight,
    kCursorResizeUpDown,
    kCursorOperationNotAllowed,
    kCursorIBeam,
    kCursorOpenHand,
    kCursorKindCount
};

class CNSCursor : public CNSObject
{
public:
    static Class GetNSCursorClass();
    static CNSCursor* ArrowCursor();
    static CNSCursor* PointingHandCursor();
    static CNSCursor* CrosshairCursor();
    static CNSCursor* ResizeUpCursor();
    static CNSCursor* ResizeLeftRightCursor();
    static CNSCursor* ResizeUpDownCursor();
    static CNSCursor* OperationNotAllowedCursor();
    static CNSCursor* IBeamCursor();
    static CNSCursor* OpenHandCursor();
    static CNSCursor* CurrentCursor();
    void Set();
    // The arrow becomes current again without telling anyone (Kit shutdown).
    static void ResetCurrent();
    ECursorKind GetKind() const { return m_Kind; }
    static CNSObject* Create(Class cls);

private:
    explicit CNSCursor(Class cls) : CNSObject(cls), m_Kind(kCursorArrow) {}
    static CNSCursor* Get(ECursorKind kind, const char* selector);
    ECursorKind m_Kind;
};

} // namespace Kit
} // namespace Platform
