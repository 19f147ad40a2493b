#pragma once
// IWidget: a native widget (one native view), and ICreatableWidget, a widget that can create
// its native view under a parent.
//
// Contract:
// - GetSystemHandle is the native view, null before creation.
// - RedrawNow does nothing on this platform (redraws are asynchronous).
// - GetParent answers the framework widget of the parent native view (a foreign native view
//   gets an adapter widget), null at the top. SetParent and PlaceRelativeTo need a widget:
//   null does nothing.
// - CreateChildIterator answers a new iterator over the native child widgets; the caller
//   deletes it.
// - SetDrawingMode: 1 (default) paints directly, 2 through a kept off-screen bitmap.
// - SetDeferredRedraw: when on, every invalidation also posts one asynchronous redraw of the
//   view to the widget's UI thread, at most one pending at a time; off by default.
//
// Threads: the UI thread of the widget only.

#include "Zephal/Containers/Iterator.h"
#include "Zephal/GUI/ChildCreate.h"
#include "Zephal/GUI/SystemObject.h"
#include "Zephal/GUI/WidgetBase.h"

namespace Zephal
{
namespace GUI
{

class IWidget : public virtual IWidgetBase, public virtual ISystemObject
{
public:
    virtual NativeViewHandle GetSystemHandle() const = 0;
    virtual void RedrawNow(const Core::C2DRectangle& rectangle, bool now) = 0;
    virtual IWidget* GetParent() = 0;
    virtual void SetParent(IWidget* parent) = 0;
    virtual Containers::IIterator<IWidget>* CreateChildIterator() = 0;
    // Puts the native view just above that sibling.
    virtual void PlaceRelativeTo(IWidget* sibling) = 0;
    virtual bool IsFocusable() const = 0;
    virtual void SetFocusable(bool focusable) = 0;
    virtual Core::C2DPoint GetPositionInParent() const = 0;
    virtual Core::C2DPoint GetScreenPosition() const = 0;
    virtual void SetDrawingMode(int mode) = 0;
    virtual void SetDeferredRedraw(bool deferred) = 0;
};

class ICreatableWidget : public virtual IWidget, public virtual IChildCreate
{
};

} // namespace GUI
} // namespace Zephal
