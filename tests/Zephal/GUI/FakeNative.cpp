/*
 * Implements the native view, window and platform functions and a few root members without any
 * real window system, so that the GUI roots can run in tests. Each of them first appends its name
 * to one shared call list; those that keep state then read or write a plain record found by
 * handle. Tests create the records with NewView and NewWindow and check the result through Count
 * or State. An unknown handle is no error: writes are dropped and reads give a default. The state
 * lasts as long as the process, so call Reset where earlier calls must not count.
 */
#include "FakeNative.h"

#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/WidgetRoot.h"
#include "Zephal/GUI/WindowRoot.h"

using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace FakeNative
{

CState& State()
{
    // Built on first use, so it is ready even when a static initialiser elsewhere calls in.
    static CState state;
    return state;
}

void Reset()
{
    // The handle counter is left alone on purpose of lookup: a handle from before the reset finds
    // no record instead of matching a new one.
    CState& state = State();
    state.calls.clear();
    state.views.clear();
    state.windows.clear();
}

// Counts exact matches of the full logged name, such as "NativeView::SetSize"; a misspelt name
// simply gives 0.
int Count(const std::string& call)
{
    int count = 0;
    for (const std::string& made : State().calls)
    {
        if (made == call)
        {
            ++count;
        }
    }
    return count;
}

namespace
{
// Shared by views and windows. It starts at 1 so that the first handle is not null.
int g_NextHandle = 1;

void Log(const char* call)
{
    State().calls.push_back(call);
}

// Gives null for a null or unknown handle, which is why each caller checks the result. The pointer
// stays valid while other views are added, because a map does not move its elements, but Reset
// ends it.
CView* View(void* handle)
{
    auto it = State().views.find(handle);
    return it != State().views.end() ? &it->second : nullptr;
}

// Windows have their own map, so the handle of a view finds nothing here.
CWindow* Window(void* handle)
{
    auto it = State().windows.find(handle);
    return it != State().windows.end() ? &it->second : nullptr;
}
} // namespace

// The handle is only a key and must never be dereferenced: counter 1 gives 0x1000, counter 2 gives
// 0x2000. Indexing the map creates the record, and the fields not set here keep their defaults.
void* NewView(const C2DPoint& position, const C2DSize& size)
{
    void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 * g_NextHandle++));
    CView& view = State().views[handle];
    view.position = position;
    view.size = size;
    return handle;
}

void* NewWindow(const C2DPoint& position, const C2DSize& size, const C2DSize& decorations)
{
    // The added 8 sets window handles apart from view handles, which are multiples of 0x1000:
    // counter 3 gives 0x3008.
    void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 * g_NextHandle++ + 8));
    CWindow& window = State().windows[handle];
    window.position = position;
    window.size = size;
    window.decorations = decorations;
    return handle;
}

} // namespace FakeNative

using FakeNative::Log;
using FakeNative::View;
using FakeNative::Window;

namespace Zephal
{
namespace GUI
{

namespace NativeView
{
// Records hold no link to a window or parent, so both lookups answer null for every view.
NativeWindowHandle GetWindow(NativeViewHandle) { Log("NativeView::GetWindow"); return nullptr; }
NativeViewHandle GetParent(NativeViewHandle) { Log("NativeView::GetParent"); return nullptr; }
bool IsOpaque(NativeViewHandle view)
{
    Log("NativeView::IsOpaque");
    FakeNative::CView* record = View(view);
    return record != nullptr && record->opaque;
}
bool IsVisible(NativeViewHandle view)
{
    Log("NativeView::IsVisible");
    FakeNative::CView* record = View(view);
    // An unknown view counts as visible, while IsOpaque and HasFocus answer false for one.
    return record == nullptr || record->visible;
}
void SetVisible(NativeViewHandle view, bool visible)
{
    Log("NativeView::SetVisible");
    if (FakeNative::CView* record = View(view))
        record->visible = visible;
}
void SetEnabled(NativeViewHandle view, bool enabled)
{
    Log("NativeView::SetEnabled");
    if (FakeNative::CView* record = View(view))
        record->enabled = enabled;
}
bool HasFocus(NativeViewHandle view)
{
    Log("NativeView::HasFocus");
    FakeNative::CView* record = View(view);
    return record != nullptr && record->focused;
}
// Marks this record only; the flag of a view focused earlier stays set.
void SetFocus(NativeViewHandle view)
{
    Log("NativeView::SetFocus");
    if (FakeNative::CView* record = View(view))
        record->focused = true;
}
// Stacking order and parentage are not modelled: these four leave nothing but their log entry.
void BringToFront(NativeViewHandle) { Log("NativeView::BringToFront"); }
void PlaceAbove(NativeViewHandle, NativeViewHandle) { Log("NativeView::PlaceAbove"); }
void RemoveFromParent(NativeViewHandle) { Log("NativeView::RemoveFromParent"); }
void SetParent(NativeViewHandle, NativeViewHandle) { Log("NativeView::SetParent"); }
C2DPoint GetPosition(NativeViewHandle view)
{
    Log("NativeView::GetPosition");
    FakeNative::CView* record = View(view);
    return record != nullptr ? record->position : C2DPoint();
}
C2DPoint GetPositionInParent(NativeViewHandle view)
{
    Log("NativeView::GetPositionInParent");
    FakeNative::CView* record = View(view);
    // Without a parent in the record this is the same value as GetPosition; only the logged name
    // differs.
    return record != nullptr ? record->position : C2DPoint();
}
void SetPosition(NativeViewHandle view, const C2DPoint& position)
{
    Log("NativeView::SetPosition");
    if (FakeNative::CView* record = View(view))
        record->position = position;
}
void MoveBy(NativeViewHandle view, const C2DPoint& offset)
{
    Log("NativeView::MoveBy");
    if (FakeNative::CView* record = View(view))
        record->position += offset;
}
C2DSize GetSize(NativeViewHandle view)
{
    Log("NativeView::GetSize");
    FakeNative::CView* record = View(view);
    return record != nullptr ? record->size : C2DSize();
}
C2DSize GetClientSize(NativeViewHandle view)
{
    Log("NativeView::GetClientSize");
    FakeNative::CView* record = View(view);
    // A fake view has no border, so its client size is its full size.
    return record != nullptr ? record->size : C2DSize();
}
C2DRectangle GetClientRect(NativeViewHandle view)
{
    Log("NativeView::GetClientRect");
    FakeNative::CView* record = View(view);
    // The rectangle starts at the origin wherever the view lies, as client coordinates are
    // relative to the view.
    return record != nullptr ? C2DRectangle(C2DPoint(), record->size) : C2DRectangle();
}
void SetSize(NativeViewHandle view, const C2DSize& size)
{
    Log("NativeView::SetSize");
    if (FakeNative::CView* record = View(view))
        record->size = size;
}
bool HitTest(NativeViewHandle view, const C2DPoint& point)
{
    Log("NativeView::HitTest");
    FakeNative::CView* record = View(view);
    // The point is in the view's own coordinates. For a 10 by 10 view placed at (50, 50), the
    // point (5, 5) is inside and (55, 55) is not.
    return record != nullptr && C2DRectangle(C2DPoint(), record->size).Contains(point);
}
void Invalidate(NativeViewHandle) { Log("NativeView::Invalidate"); }
void InvalidateRect(NativeViewHandle, const C2DRectangle&) { Log("NativeView::InvalidateRect"); }
// The point comes back unchanged, so client and screen coordinates coincide here.
void ClientToScreen(NativeViewHandle, C2DPoint&) { Log("NativeView::ClientToScreen"); }
C2DPoint GetScreenPosition(NativeViewHandle view)
{
    Log("NativeView::GetScreenPosition");
    FakeNative::CView* record = View(view);
    return record != nullptr ? record->position : C2DPoint();
}
// Leaves the point as it is and names no view under it.
NativeViewHandle ScreenToClient(NativeViewHandle, C2DPoint&)
{
    Log("NativeView::ScreenToClient");
    return nullptr;
}
} // namespace NativeView

namespace NativeWindow
{
bool IsKey(NativeWindowHandle window)
{
    Log("NativeWindow::IsKey");
    FakeNative::CWindow* record = Window(window);
    return record != nullptr && record->key;
}
// Sets the flag of this window only; other windows keep theirs.
void MakeKey(NativeWindowHandle window)
{
    Log("NativeWindow::MakeKey");
    if (FakeNative::CWindow* record = Window(window))
        record->key = true;
}
NativeWindowHandle GetParent(NativeWindowHandle) { Log("NativeWindow::GetParent"); return nullptr; }
bool IsVisible(NativeWindowHandle window)
{
    Log("NativeWindow::IsVisible");
    FakeNative::CWindow* record = Window(window);
    return record != nullptr && record->visible;
}
bool IsOpaque(NativeWindowHandle window)
{
    Log("NativeWindow::IsOpaque");
    FakeNative::CWindow* record = Window(window);
    // Opacity follows from alpha instead of a flag of its own. The exact comparison works because
    // SetAlpha stores the value untouched: 1.0f, the default, is opaque and 0.5f is not.
    return record != nullptr && record->alpha == 1.0f;
}
void Show(NativeWindowHandle window, bool show)
{
    Log("NativeWindow::Show");
    if (FakeNative::CWindow* record = Window(window))
        record->visible = show;
}
void BringToFront(NativeWindowHandle) { Log("NativeWindow::BringToFront"); }
void ShowTopMost(NativeWindowHandle) { Log("NativeWindow::ShowTopMost"); }
void SetTitle(NativeWindowHandle window, const char* title)
{
    Log("NativeWindow::SetTitle");
    // A std::string must not be assigned from a null pointer, so a null title is stored as an
    // empty one.
    if (FakeNative::CWindow* record = Window(window))
        record->title = title != nullptr ? title : "";
}
void GetTitle(NativeWindowHandle window, Core::CCharString& title)
{
    Log("NativeWindow::GetTitle");
    // For an unknown window the caller's title keeps its old text.
    if (FakeNative::CWindow* record = Window(window))
        title = record->title.c_str();
}
void SetAlpha(NativeWindowHandle window, float alpha)
{
    Log("NativeWindow::SetAlpha");
    if (FakeNative::CWindow* record = Window(window))
        record->alpha = alpha;
}
void SetEnabled(NativeWindowHandle, bool) { Log("NativeWindow::SetEnabled"); }
// The record stays after a close, with its visible flag unchanged, so a test detects the close by
// its log entry.
void Close(NativeWindowHandle) { Log("NativeWindow::Close"); }
// This is the size of the whole frame, decorations included; GetClientRect takes them off.
C2DSize GetSize(NativeWindowHandle window)
{
    Log("NativeWindow::GetSize");
    FakeNative::CWindow* record = Window(window);
    return record != nullptr ? record->size : C2DSize();
}
void SetSize(NativeWindowHandle window, const C2DSize& size)
{
    Log("NativeWindow::SetSize");
    if (FakeNative::CWindow* record = Window(window))
        record->size = size;
}
void SetPosition(NativeWindowHandle window, const C2DPoint& position)
{
    Log("NativeWindow::SetPosition");
    if (FakeNative::CWindow* record = Window(window))
        record->position = position;
}
void MoveBy(NativeWindowHandle window, const C2DPoint& offset)
{
    Log("NativeWindow::MoveBy");
    if (FakeNative::CWindow* record = Window(window))
        record->position += offset;
}
C2DPoint GetPosition(NativeWindowHandle window)
{
    Log("NativeWindow::GetPosition");
    FakeNative::CWindow* record = Window(window);
    return record != nullptr ? record->position : C2DPoint();
}
void ClientToScreen(NativeWindowHandle, C2DPoint&) { Log("NativeWindow::ClientToScreen"); }
void ScreenToClient(NativeWindowHandle, C2DPoint&) { Log("NativeWindow::ScreenToClient"); }
C2DRectangle GetClientRect(NativeWindowHandle window)
{
    Log("NativeWindow::GetClientRect");
    FakeNative::CWindow* record = Window(window);
    if (record == nullptr)
        return C2DRectangle();
    // A 200 by 120 frame with decorations of 10 by 30 leaves a client area of 190 by 90. Nothing
    // is clamped, so decorations larger than the frame give negative extents.
    return C2DRectangle(0, 0, record->size.width - record->decorations.width,
                        record->size.height - record->decorations.height);
}
C2DSize GetClientSize(NativeWindowHandle window)
{
    Log("NativeWindow::GetClientSize");
    // Goes through the logging GetClientRect, so one call adds two entries, and a test that counts
    // GetClientRect sees this one as well.
    return GetClientRect(window).GetSize();
}
} // namespace NativeWindow

namespace Platform
{
// Does not look at the key flags of the window records: the answer is false even after MakeKey.
bool IsWindowKey(IObject&)
{
    Log("Platform::IsWindowKey");
    return false;
}
void ClientToScreen(IWidget&, C2DPoint&) { Log("Platform::ClientToScreen"); }
} // namespace Platform

IWidget* CWidgetRoot::GetParent()
{
    Log("CWidgetRoot::GetParent");
    return nullptr;
}

// Returns null instead of an empty iterator, so the caller has to check before iterating.
Containers::IIterator<IWidget>* CWidgetRoot::CreateChildIterator()
{
    Log("CWidgetRoot::CreateChildIterator");
    return nullptr;
}

// No handle is ever mapped back to a widget here, not even one from NewView.
IWidget* CWidgetRoot::FromSystemView(NativeViewHandle)
{
    Log("CWidgetRoot::FromSystemView");
    return nullptr;
}

// As with views, a window handle does not lead back to its object.
IWindow* CWindowRoot::FromSystemWindow(NativeWindowHandle)
{
    Log("CWindowRoot::FromSystemWindow");
    return nullptr;
}

} // namespace GUI
} // namespace Zephal
