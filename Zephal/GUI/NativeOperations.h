#pragma once
// The native operations that the portable widget and window roots, the cursors and the
// platform helpers call. Declared here, defined by the native layer (another windowing layer
// supplies its own definitions).
//
// Contract shared by every operation:
// - Handles are the opaque native handles of Object.h. A null handle, or one of the wrong kind,
//   turns an operation into nothing and its answer into false, null, zero or an empty
//   rectangle; only NativeView::IsVisible answers true for a null handle.
// - Coordinates are the framework's: whole pixels, origin top-left, y downwards. View positions
//   are in the superview, window positions and screen points from the top-left corner of the
//   first screen. Sizes are rounded to whole pixels.
//
// Definitions: NativeView::, NativeWindow::, Platform::IsWindowKey and Platform::ClientToScreen
// in Zephal/GUI/OSX/OSXNativeOperations.cpp; NativeCursor:: and Platform::GetSystemColor in
// Zephal/GUI/OSX/NativeServices.cpp.
//
// Also defined by the native layer, because they need its classes: CWidgetRoot::GetParent (the
// parent view's widget, an adapter for a foreign view), CWidgetRoot::CreateChildIterator,
// CWidgetRoot::FromSystemView and CWindowRoot::FromSystemWindow.
//
// Where the platform's own rule would give a plainly wrong result, these operations differ:
// NativeView::MoveBy moves down in a flipped superview too (dy is added there, subtracted in an
// unflipped one); NativeView::HitTest hands hitTest: the point in the superview's coordinates,
// as hitTest: expects; NativeView::PlaceAbove needs a sibling under the same superview.
//
// Note: inside namespace Zephal::GUI, the name Platform means Zephal::GUI::Platform below; the
// stand-ins of the platform folder are then reached as ::Platform.
//
// Threads: the UI thread only.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/GUI/Object.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace GUI
{

class IWidget;

namespace NativeView
{
// The view's window; null for a null view.
NativeWindowHandle GetWindow(NativeViewHandle view);
// The superview; null when the view is its window's content view.
NativeViewHandle GetParent(NativeViewHandle view);
bool IsOpaque(NativeViewHandle view);
// True unless the view or an ancestor is hidden (true for a null view).
bool IsVisible(NativeViewHandle view);
void SetVisible(NativeViewHandle view, bool visible);
// Only views that can be enabled change; a window handle is ignored.
void SetEnabled(NativeViewHandle view, bool enabled);
// The view is its window's focused view and the window is key.
bool HasFocus(NativeViewHandle view);
// Makes the view its window's focused view and the window key; nothing without a view.
void SetFocus(NativeViewHandle view);
void BringToFront(NativeViewHandle view);
void PlaceAbove(NativeViewHandle view, NativeViewHandle sibling);
void RemoveFromParent(NativeViewHandle view);
// Moves the view under the new parent keeping its position; nothing when it is there already.
void SetParent(NativeViewHandle view, NativeViewHandle parent);
// Top-left corner in the superview; (0, 0) for a window's content view.
Core::C2DPoint GetPosition(NativeViewHandle view);
Core::C2DPoint GetPositionInParent(NativeViewHandle view);
// Moves the view keeping its size and marks it for display; nothing for a content view.
void SetPosition(NativeViewHandle view, const Core::C2DPoint& position);
// Nothing for a zero offset.
void MoveBy(NativeViewHandle view, const Core::C2DPoint& offset);
Core::C2DSize GetSize(NativeViewHandle view);
Core::C2DSize GetClientSize(NativeViewHandle view);
// (0, 0, width, height); empty for a null view.
Core::C2DRectangle GetClientRect(NativeViewHandle view);
// Keeps the top-left corner; a window's content view resizes its window instead.
void SetSize(NativeViewHandle view, const Core::C2DSize& size);
// Some view of the view's subtree lies at the point (view coordinates).
bool HitTest(NativeViewHandle view, const Core::C2DPoint& point);
void Invalidate(NativeViewHandle view);
void InvalidateRect(NativeViewHandle view, const Core::C2DRectangle& rectangle);
// View coordinates to screen coordinates, in place.
void ClientToScreen(NativeViewHandle view, Core::C2DPoint& point);
Core::C2DPoint GetScreenPosition(NativeViewHandle view);
// Screen coordinates to view coordinates, in place; answers the view, or null (point
// unchanged) for a null view or a view in no window.
NativeViewHandle ScreenToClient(NativeViewHandle view, Core::C2DPoint& point);
} // namespace NativeView

namespace NativeWindow
{
bool IsKey(NativeWindowHandle window);
void MakeKey(NativeWindowHandle window);
// The window this one is a child of, or null.
NativeWindowHandle GetParent(NativeWindowHandle window);
bool IsVisible(NativeWindowHandle window);
// The window's alpha is exactly 1.
bool IsOpaque(NativeWindowHandle window);
// Orders the window to the front (true) or out (false).
void Show(NativeWindowHandle window, bool show);
// Front and key.
void BringToFront(NativeWindowHandle window);
void ShowTopMost(NativeWindowHandle window);
// Null is the empty title.
void SetTitle(NativeWindowHandle window, const char* title);
// Copies the native title into the string.
void GetTitle(NativeWindowHandle window, Core::CCharString& title);
void SetAlpha(NativeWindowHandle window, float alpha);
// Windows are not enabled or disabled natively: does nothing.
void SetEnabled(NativeWindowHandle window, bool enabled);
// Detaches the window from its parent window and closes it.
void Close(NativeWindowHandle window);
Core::C2DSize GetSize(NativeWindowHandle window);
// Keeps the window's top edge.
void SetSize(NativeWindowHandle window, const Core::C2DSize& size);
// Top-left corner at the screen point, keeping the size.
void SetPosition(NativeWindowHandle window, const Core::C2DPoint& position);
void MoveBy(NativeWindowHandle window, const Core::C2DPoint& offset);
Core::C2DPoint GetPosition(NativeWindowHandle window);
void ClientToScreen(NativeWindowHandle window, Core::C2DPoint& point);
void ScreenToClient(NativeWindowHandle window, Core::C2DPoint& point);
Core::C2DRectangle GetClientRect(NativeWindowHandle window);
Core::C2DSize GetClientSize(NativeWindowHandle window);
} // namespace NativeWindow

namespace NativeCursor
{
// The native cursor of a system cursor id (the arrow for unknown ids), retained once for the
// caller; null when the native layer has none.
NativeCursorHandle CreateSystemCursor(int id);
// Gives back one reference taken by CreateSystemCursor.
void Release(NativeCursorHandle cursor);
} // namespace NativeCursor

namespace Platform
{
// The native window that contains the object is the key window.
bool IsWindowKey(IObject& object);
// A point in the widget's coordinates to screen coordinates, in place.
void ClientToScreen(IWidget& widget, Core::C2DPoint& point);
// The kinds of GetSystemColor.
const int kSystemTextColor = 0;
const int kSystemTextFieldBackgroundColor = 1;
const int kSystemTextBackgroundColor = 2;
// 0 text colour, 1 and 2 text background colour; any other kind black.
Graphics::CColor GetSystemColor(int kind);
} // namespace Platform

} // namespace GUI
} // namespace Zephal
