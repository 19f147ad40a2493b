// The native view and window operations of NativeOperations.h over the Kit, the look-ups from
// native handles to framework objects and the child iterator.
//
// Coordinates: framework values are whole pixels from the top-left; platform values count from
// the bottom-left of the reference (the superview or the view itself unless flipped, the window
// frame, the first screen). Sizes read from the platform are rounded, positions truncated.

#include "Zephal/GUI/NativeOperations.h"

#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzContext.h"
#include "Zephal/Core/IntConversion.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXWidgetBase.h"
#include "Zephal/GUI/OSX/OSXWindow.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/OSX/WidgetIterator.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;
using Kit::id;
using Kit::NSPoint;
using Kit::NSRect;

namespace
{

// Gives null when the handle names no view; the operations below rely on that to do nothing or
// return a default.
Kit::CNSView* View(NativeViewHandle handle)
{
    return OSXGUIUtils::AsNSView(static_cast<id>(handle));
}

Kit::CNSWindow* Window(NativeWindowHandle handle)
{
    return OSXGUIUtils::AsNSWindow(static_cast<id>(handle));
}

// The content view's place and size belong to its window, so callers treat it as having no parent
// and position (0, 0), and resize the window in its stead.
bool IsContentView(Kit::CNSView* view)
{
    Kit::CNSWindow* window = view->GetWindow();
    return window && window->GetContentView() == view;
}

// Window positions and screen points are turned over against this one height. SetPosition,
// ClientToScreen and ScreenToClient must share it, or a position that was set would not read back
// the same.
double ScreenHeight()
{
    return OSXGUIUtils::GetMainScreenFrame().size.height;
}

} // namespace

namespace NativeView
{

NativeWindowHandle GetWindow(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    return view ? view->GetWindow() : nullptr;
}

NativeViewHandle GetParent(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    // The content view does have a native superview, the window's frame view. Hiding it here makes
    // a walk up the parents end at the content view.
    if (!view || IsContentView(view))
        return nullptr;
    return view->GetSuperview();
}

bool IsOpaque(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    return view && view->IsOpaque();
}

bool IsVisible(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    // A missing view counts as visible. A hidden ancestor makes the view invisible whatever its
    // own flag says, so SetVisible(true) under a hidden parent still reads back false.
    return !view || !view->IsHiddenOrHasHiddenAncestor();
}

void SetVisible(NativeViewHandle handle, bool visible)
{
    if (Kit::CNSView* view = View(handle))
        view->SetHidden(!visible);
}

void SetEnabled(NativeViewHandle handle, bool enabled)
{
    Kit::CNSView* view = View(handle);
    // Controls have setEnabled: but a plain NSView does not, and sending an unknown selector
    // raises an exception. Views that do not answer it are left alone.
    Kit::SEL selector = Kit::RegisterSelector("setEnabled:");
    if (view && Kit::RespondsToSelector(view, selector))
        Kit::SendVoidBOOL(view, selector, enabled ? Kit::YES : Kit::NO);
}

bool HasFocus(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    Kit::CNSWindow* window = view ? view->GetWindow() : nullptr;
    // Each window keeps its own first responder, so being first responder is not enough: the
    // window must also be the one receiving keys.
    return window && window->GetFirstResponder() == view && window->IsKeyWindow();
}

void SetFocus(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    Kit::CNSWindow* window = view ? view->GetWindow() : nullptr;
    if (!window)
        return;
    // HasFocus needs both conditions, so both are requested: first responder within the window,
    // then key status for the window.
    window->MakeFirstResponder(view);
    window->MakeKeyWindow();
}

void BringToFront(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    Kit::CNSView* superview = view ? view->GetSuperview() : nullptr;
    if (!superview)
        return;
    // The superview's reference may be the last one, and removal drops it. The extra reference
    // keeps the view alive until it has been added again.
    Kit::Retain(view);
    view->RemoveFromSuperview();
    // With no reference view, "above" means in front of all the siblings.
    superview->AddSubview(view, Kit::kNSWindowAbove, nullptr);
    Kit::Release(view);
}

void PlaceAbove(NativeViewHandle handle, NativeViewHandle siblingHandle)
{
    Kit::CNSView* view = View(handle);
    Kit::CNSView* sibling = View(siblingHandle);
    // The view itself is refused as its own sibling, because it would already be out of the
    // superview when used as the reference.
    Kit::CNSView* superview = view ? view->GetSuperview() : nullptr;
    // Only a sibling under the same superview gives a place.
    if (!superview || !sibling || sibling == view || sibling->GetSuperview() != superview)
        return;
    Kit::Retain(view);
    view->RemoveFromSuperview();
    // The view lands directly in front of the sibling, not at the very front: with A, B, C from
    // back to front, placing A above B gives B, A, C.
    superview->AddSubview(view, Kit::kNSWindowAbove, sibling);
    Kit::Release(view);
}

void RemoveFromParent(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    if (!view)
        return;
    // Objects autoreleased during the removal are let go when this scope ends instead of waiting
    // for an outer pool.
    COSXAutoreleasePool pool;
    view->RemoveFromSuperview();
}

Core::C2DPoint GetPosition(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    if (!view || IsContentView(view))
        return Core::C2DPoint(0, 0);
    // The whole frame is converted, not just its origin, because in an unflipped superview the
    // distance from the top depends on the view's height as well.
    return OSXGUIUtils::RectFromNativeInView(view->GetSuperview(), view->GetFrame()).GetPosition();
}

Core::C2DPoint GetPositionInParent(NativeViewHandle handle)
{
    return GetPosition(handle);
}

void SetPosition(NativeViewHandle handle, const Core::C2DPoint& position)
{
    Kit::CNSView* view = View(handle);
    if (!view || IsContentView(view))
        return;
    const NSRect frame = view->GetFrame();
    // The size is rounded to whole pixels and written back with the new position, so a width of
    // 99.6 becomes 100 after a move.
    const Core::C2DRectangle rect(position,
                                  Core::C2DSize(Core::AddHalfAndTruncateToInt(frame.size.width),
                                                Core::AddHalfAndTruncateToInt(frame.size.height)));
    view->SetFrame(OSXGUIUtils::RectToNativeInView(view->GetSuperview(), rect));
    view->SetNeedsDisplay(true);
}

void MoveBy(NativeViewHandle handle, const Core::C2DPoint& offset)
{
    Kit::CNSView* view = View(handle);
    if (!view || (offset.x == 0 && offset.y == 0))
        return;
    const NSRect frame = view->GetFrame();
    // The framework's dy points down: up in an unflipped superview, down in a flipped one.
    Kit::CNSView* superview = view->GetSuperview();
    // With origin y at 40 and an offset of 5, the result is 35 in an unflipped superview and 45 in
    // a flipped one. A view without a superview moves as in an unflipped one.
    const double dy = superview && superview->IsFlipped() ? offset.y : -offset.y;
    // The offset is added to the native origin directly, so fractions in the frame survive, unlike
    // in SetPosition.
    view->SetFrameOrigin(Kit::NSMakePoint(frame.origin.x + offset.x, frame.origin.y + dy));
    view->SetNeedsDisplay(true);
}

Core::C2DSize GetSize(NativeViewHandle handle)
{
    Kit::CNSView* view = View(handle);
    if (!view)
        return Core::C2DSize(0, 0);
    const NSRect frame = view->GetFrame();
    // Adding a half before truncating rounds to the nearest pixel: 99.6 gives 100, 99.4 gives 99.
    return Core::C2DSize(Core::AddHalfAndTruncateToInt(frame.size.width),
                         Core::AddHalfAndTruncateToInt(frame.size.height));
}

Core::C2DSize GetClientSize(NativeViewHandle handle)
{
    return GetSize(handle);
}

Core::C2DRectangle GetClientRect(NativeViewHandle handle)
{
    if (!View(handle))
        return Core::C2DRectangle();
    return Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize(handle));
}

// Resizes in two stages. A content view is resized through its window, any other view through its
// own frame; then, for an unflipped view without a framework widget, the subviews are shifted so
// that they keep their distance from the top edge.
void SetSize(NativeViewHandle handle, const Core::C2DSize& size)
{
    Kit::CNSView* view = View(handle);
    if (!view)
        return;
    // Taken before anything is resized: both the window arithmetic and the later shift of the
    // subviews need the old size.
    const NSRect frame = view->GetFrame();
    const double oldTop = OSXGUIUtils::TopRow(frame.size.height);
    const double newTop = OSXGUIUtils::TopRow(size.height);
    if (IsContentView(view))
    {
        Kit::CNSWindow* window = view->GetWindow();
        const NSRect windowFrame = window->GetFrame();
        // The window gets the requested size plus what its frame adds around the content. Content
        // of 400x300 in a 400x322 window, asked for 500x200, gives a window of 500x222.
        NativeWindow::SetSize(
            window,
            Core::C2DSize(size.width + Core::AddHalfAndTruncateToInt(windowFrame.size.width) -
                              Core::AddHalfAndTruncateToInt(frame.size.width),
                          size.height + Core::AddHalfAndTruncateToInt(windowFrame.size.height) -
                              Core::AddHalfAndTruncateToInt(frame.size.height)));
    }
    else
    {
        // The position is read before the size changes, as it depends on the current height in an
        // unflipped superview.
        const Core::C2DRectangle rect(GetPosition(view), size);
        const NSRect target = OSXGUIUtils::RectToNativeInView(view->GetSuperview(), rect);
        // An optional method lets a view choose. When it is absent or answers other than NO, only
        // the size is written and the native origin stays; on NO the whole target frame is
        // written, which keeps the framework position. The query is sent only after the view is
        // known to answer it.
        Kit::SEL query = Kit::RegisterSelector("vlmExtShouldNotMoveWhileResize");
        if (!Kit::RespondsToSelector(view, query) || Kit::SendBOOL(view, query) != Kit::NO)
            view->SetFrameSize(target.size);
        else
            view->SetFrame(target);
    }
    // In an unflipped view the subviews count y from the bottom, so a change of height would alter
    // their distance from the top. Flipped views do not need the shift.
    if (!view->IsFlipped() && !CWidgetBase::FromSystemView(view))
    {
        // The fraction is cut off, so a change of less than one pixel moves nothing.
        const int dy = static_cast<int>(newTop - oldTop);
        if (dy != 0)
        {
            // The loop runs over a copy, so a subview list that changes while frames are being set
            // cannot invalidate the iteration.
            const std::vector<Kit::CNSView*> subviews = view->GetSubviewList();
            for (Kit::CNSView* subview : subviews)
            {
                const NSRect subFrame = subview->GetFrame();
                subview->SetFrameOrigin(
                    Kit::NSMakePoint(subFrame.origin.x, subFrame.origin.y + dy));
                subview->SetNeedsDisplay(true);
            }
        }
    }
    view->SetNeedsDisplay(true);
}

void SetParent(NativeViewHandle handle, NativeViewHandle parentHandle)
{
    Kit::CNSView* view = View(handle);
    Kit::CNSView* parent = View(parentHandle);
    // A view already under this parent keeps its place among its siblings. A null parent passes
    // this test and means detach only.
    if (!view || (parent && view->GetSuperview() == parent))
        return;
    // Must be read while the old superview is still in place, since the conversion uses it.
    // Setting it again under the new parent keeps the framework position, even if the native
    // origin comes out different.
    const Core::C2DPoint position = GetPosition(view);
    Kit::Retain(view);
    view->RemoveFromSuperview();
    if (parent)
    {
        parent->AddSubview(view);
        SetPosition(view, position);
        view->SetNeedsDisplay(true);
        parent->SetNeedsDisplay(true);
    }
    // Balances the Retain above. After a detach this may be the last reference, so the view is not
    // used past this point.
    Kit::Release(view);
}

bool HitTest(NativeViewHandle handle, const Core::C2DPoint& point)
{
    Kit::CNSView* view = View(handle);
    if (!view)
        return false;
    NSPoint local = OSXGUIUtils::PointToNativeInView(view, point);
    // hitTest: takes the point in the superview's coordinates.
    NSPoint outer;
    // Without a superview the frame origin is added by hand: a local point (3, 4) in a view at
    // (10, 20) becomes (13, 24).
    if (Kit::CNSView* superview = view->GetSuperview())
        outer = view->ConvertPointToView(local, superview);
    else
        outer = Kit::NSMakePoint(local.x + view->GetFrame().origin.x,
                                 local.y + view->GetFrame().origin.y);
    // A hit on any descendant counts as well, since hitTest: answers the deepest view under the
    // point.
    return view->HitTest(outer) != nullptr;
}

void Invalidate(NativeViewHandle handle)
{
    if (Kit::CNSView* view = View(handle))
        view->SetNeedsDisplay(true);
}

void InvalidateRect(NativeViewHandle handle, const Core::C2DRectangle& rectangle)
{
    // The rectangle is in the view's own coordinates, so the view itself is the reference here,
    // not its superview as with frames.
    if (Kit::CNSView* view = View(handle))
        view->SetNeedsDisplayInRect(OSXGUIUtils::RectToNativeInView(view, rectangle));
}

void ClientToScreen(NativeViewHandle handle, Core::C2DPoint& point)
{
    Kit::CNSView* view = View(handle);
    Kit::CNSWindow* window = view ? view->GetWindow() : nullptr;
    if (!window)
        return;
    // A null target view means the window's base coordinates. The point then goes back to
    // framework form, because the window version below expects that; without a window it is left
    // untouched.
    const NSPoint base =
        view->ConvertPointToView(OSXGUIUtils::PointToNativeInView(view, point), nullptr);
    point = OSXGUIUtils::PointFromNative(window, base);
    NativeWindow::ClientToScreen(window, point);
}

Core::C2DPoint GetScreenPosition(NativeViewHandle handle)
{
    // This is the view's top-left corner. It stays (0, 0) when the view has no window.
    Core::C2DPoint point(0, 0);
    ClientToScreen(handle, point);
    return point;
}

NativeViewHandle ScreenToClient(NativeViewHandle handle, Core::C2DPoint& point)
{
    Kit::CNSView* view = View(handle);
    Kit::CNSWindow* window = view ? view->GetWindow() : nullptr;
    if (!window)
        return nullptr;
    // Runs the steps of ClientToScreen backwards, on a copy. A null return tells the caller that
    // there was no window and the point was not converted.
    Core::C2DPoint inWindow = point;
    NativeWindow::ScreenToClient(window, inWindow);
    const NSPoint base = OSXGUIUtils::PointToNative(window, inWindow);
    point = OSXGUIUtils::PointFromNativeInView(view, view->ConvertPointFromView(base, nullptr));
    return view;
}

} // namespace NativeView

namespace NativeWindow
{

bool IsKey(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    return window && window->IsKeyWindow();
}

void MakeKey(NativeWindowHandle handle)
{
    if (Kit::CNSWindow* window = Window(handle))
        window->MakeKeyWindow();
}

NativeWindowHandle GetParent(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    return window ? window->GetParentWindow() : nullptr;
}

bool IsVisible(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    return window && window->IsVisible();
}

bool IsOpaque(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    // Judged by the alpha value alone, so anything below full alpha set through SetAlpha makes
    // this false.
    return window && window->GetAlphaValue() == 1.0;
}

void Show(NativeWindowHandle handle, bool show)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    // Ordering front shows the window without making it key; BringToFront does both.
    if (show)
        window->OrderFront(nullptr);
    else
        window->OrderOut(nullptr);
}

void BringToFront(NativeWindowHandle handle)
{
    if (Kit::CNSWindow* window = Window(handle))
        window->MakeKeyAndOrderFront(nullptr);
}

void ShowTopMost(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    // The level is set first, so that the window is then ordered to the front within its new
    // level. It keeps that level afterwards.
    window->SetLevel(::Platform::Quartz::WindowLevelForKey(13));
    window->MakeKeyAndOrderFront(nullptr);
}

void SetTitle(NativeWindowHandle handle, const char* title)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    COSXAutoreleasePool pool;
    // The string is owned here and released once the window has taken the title.
    Kit::CNSString* text = OSXGUIUtils::NewNSString(title);
    window->SetTitle(text);
    Kit::Release(text);
}

void GetTitle(NativeWindowHandle handle, Core::CCharString& title)
{
    // Without a window the caller's string keeps its old contents.
    if (Kit::CNSWindow* window = Window(handle))
        title = window->GetTitleText().c_str();
}

void SetAlpha(NativeWindowHandle handle, float alpha)
{
    if (Kit::CNSWindow* window = Window(handle))
        window->SetAlphaValue(alpha);
}

// Does nothing: NSWindow has no enabled state to set.
void SetEnabled(NativeWindowHandle, bool) {}

void Close(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    COSXAutoreleasePool pool;
    // Detached first, so that the parent does not go on listing a closed window as its child.
    if (Kit::CNSWindow* parent = window->GetParentWindow())
        parent->RemoveChildWindow(window);
    // Closing can release the window, so nothing may use it after this call.
    window->Close();
}

Core::C2DSize GetSize(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return Core::C2DSize(0, 0);
    const NSRect frame = window->GetFrame();
    return Core::C2DSize(Core::AddHalfAndTruncateToInt(frame.size.width),
                         Core::AddHalfAndTruncateToInt(frame.size.height));
}

void SetSize(NativeWindowHandle handle, const Core::C2DSize& size)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    const NSRect frame = window->GetFrame();
    // Native frames are anchored at the bottom-left. Moving y down by as much as the height grows
    // keeps the top edge where it was; an equal height leaves y unchanged.
    const double y =
        frame.origin.y + OSXGUIUtils::TopRow(frame.size.height) - OSXGUIUtils::TopRow(size.height);
    window->SetFrame(Kit::NSMakeRect(frame.origin.x, y, size.width, size.height), true);
}

void SetPosition(NativeWindowHandle handle, const Core::C2DPoint& position)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    const NSRect frame = window->GetFrame();
    const int width = Core::AddHalfAndTruncateToInt(frame.size.width);
    const int height = Core::AddHalfAndTruncateToInt(frame.size.height);
    // Turns the distance from the top of the screen into the native y of the bottom edge, which is
    // why the window's own height is taken off too.
    const double y = OSXGUIUtils::TopRow(ScreenHeight()) - position.y - OSXGUIUtils::TopRow(height);
    window->SetFrame(Kit::NSMakeRect(position.x, y, width, height), true);
}

void MoveBy(NativeWindowHandle handle, const Core::C2DPoint& offset)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    const NSRect frame = window->GetFrame();
    // The framework's y points down and the screen's points up: an offset of (5, 10) takes an
    // origin of (100, 200) to (105, 190).
    window->SetFrameOrigin(Kit::NSMakePoint(frame.origin.x + offset.x, frame.origin.y - offset.y));
}

Core::C2DPoint GetPosition(NativeWindowHandle handle)
{
    Core::C2DPoint point(0, 0);
    // The position is the window's own point (0, 0) taken to the screen, so it follows the same
    // conversion as any other point.
    if (Window(handle))
        ClientToScreen(handle, point);
    return point;
}

void ClientToScreen(NativeWindowHandle handle, Core::C2DPoint& point)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    const NSPoint base = OSXGUIUtils::PointToNative(window, point);
    const NSPoint screen = window->ConvertBaseToScreen(base);
    // The height is turned over before truncating, so the fraction is cut from the final framework
    // value and not from the native one.
    point = Core::C2DPoint(Core::TruncateToInt(screen.x),
                           Core::TruncateToInt(OSXGUIUtils::TopRow(ScreenHeight()) - screen.y));
}

void ScreenToClient(NativeWindowHandle handle, Core::C2DPoint& point)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return;
    // Undoes the turn made in ClientToScreen by the same subtraction, before the point enters the
    // window's base coordinates.
    const NSPoint screen = Kit::NSMakePoint(point.x, OSXGUIUtils::TopRow(ScreenHeight()) - point.y);
    point = OSXGUIUtils::PointFromNative(window, window->ConvertScreenToBase(screen));
}

Core::C2DRectangle GetClientRect(NativeWindowHandle handle)
{
    Kit::CNSWindow* window = Window(handle);
    if (!window)
        return Core::C2DRectangle();
    // Takes the title bar and borders off the frame, so GetClientSize can be smaller than GetSize.
    const NSRect content = window->GetContentRectForFrameRect(window->GetFrame());
    return Core::C2DRectangle(Core::TruncateToInt(content.origin.x),
                              Core::TruncateToInt(content.origin.y),
                              Core::AddHalfAndTruncateToInt(content.size.width),
                              Core::AddHalfAndTruncateToInt(content.size.height));
}

Core::C2DSize GetClientSize(NativeWindowHandle handle)
{
    return GetClientRect(handle).GetSize();
}

} // namespace NativeWindow

namespace Platform
{

bool IsWindowKey(IObject& object)
{
    return NativeWindow::IsKey(object.GetParentSystemWindow());
}

void ClientToScreen(IWidget& widget, Core::C2DPoint& point)
{
    NativeView::ClientToScreen(widget.GetSystemHandle(), point);
}

} // namespace Platform

IWidget* CWidgetRoot::GetParent()
{
    // The parent is looked up in the native view tree on each call, so it follows a view that was
    // moved natively. For a content view the handle passed on is null.
    return CWidgetAdapter::GetOrCreate(NativeView::GetParent(m_View));
}

Containers::IIterator<IWidget>* CWidgetRoot::CreateChildIterator()
{
    // The iterator is created with new and handed over, so deleting it falls to the caller.
    return new CWidgetIterator(*this);
}

IWidget* CWidgetRoot::FromSystemView(NativeViewHandle view)
{
    return CWidgetBase::FromSystemView(view);
}

IWindow* CWindowRoot::FromSystemWindow(NativeWindowHandle window)
{
    return CWindowBase::FromSystemWindow(window);
}

void CWidgetIterator::Step(int index)
{
    // The index is stored even when out of range, while the current widget is cleared first, so
    // stepping past either end leaves null. The index refers to the subview list as it is now:
    // with A, B, C, removing A while at 0 and then stepping to 1 gives C.
    m_Index = index;
    m_Current = nullptr;
    Kit::CNSView* view = View(m_Widget->GetSystemHandle());
    if (!view)
        return;
    const std::vector<Kit::CNSView*>& subviews = view->GetSubviewList();
    if (index >= 0 && index < static_cast<int>(subviews.size()))
        m_Current = CWidgetAdapter::GetOrCreate(subviews[index]);
}

void CWidgetIterator::Last()
{
    Kit::CNSView* view = View(m_Widget->GetSystemHandle());
    // The count is cast before subtracting, so an empty list gives -1 instead of a huge unsigned
    // number. Step then leaves no current widget, as it does without a view.
    Step(view ? static_cast<int>(view->GetSubviewList().size()) - 1 : -1);
}

} // namespace GUI
} // namespace Zephal
