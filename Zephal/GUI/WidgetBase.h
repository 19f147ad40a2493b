#pragma once
// IWidgetBase: what native widgets and window-less light widgets share beyond IObject: focus on
// mouse entry, mouse-over state, hit testing, invalidation and the mouse cursor.
//
// Contract:
// - HitTest and InvalidateRect take the widget's own coordinates ((0, 0) is its top-left).
// - A widget that is not mouse sensitive takes no part in mouse hit testing.
// - SetCursor keeps a clone of the given cursor (the caller keeps its own); null removes the
//   cursor. GetCursor answers the held cursor, still owned by the widget, or null.
// - GetPositionInSystemParent is the top-left corner in the coordinates of the nearest
//   native widget.
// - EWidgetState is the visual state that light widgets keep and skin widgets draw: disabled,
//   normal, focused, mouse over (mouse over wins over focused).
//
// Threads: the UI thread of the widget only.

#include "Zephal/GUI/Object.h"

namespace Zephal
{
namespace GUI
{

class ICursor;

class IWidgetBase : public virtual IObject
{
public:
    enum EWidgetState : int
    {
        eDisabled = 0,
        eNormal = 1,
        eFocus = 2,
        eMouseOver = 3
    };

    // Take the keyboard focus when the mouse enters.
    virtual void SetAutoFocus(bool autoFocus) = 0;
    virtual bool IsAutoFocus() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool HitTest(const Core::C2DPoint& point) const = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMousePositionEvents() = 0;
    // Mouse entered or left.
    virtual Core::IEventProvider& GetMouseOverEvents() = 0;
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual bool IsMouseSensitive() const = 0;
    virtual void InvalidateRect(const Core::C2DRectangle& rectangle) = 0;
    virtual void Invalidate() = 0;
    virtual void SetCursor(const ICursor* cursor) = 0;
    virtual ICursor* GetCursor() const = 0;
    virtual Core::C2DPoint GetPositionInSystemParent() const = 0;
};

} // namespace GUI
} // namespace Zephal
