#pragma once
// CWidgetRoot: the portable half of a native widget. It holds the native view handle and the
// state that needs no platform (position, size, opacity, flags, cursor, event providers); each
// operation answers from that state or calls one native view operation on the handle. The
// native layer derives its widget classes from it, creates and destroys the view, sets and
// clears the handle, delivers native events and supplies the operations left pure here
// (InvalidateRect, RedrawNow, focusability, drawing mode, deferred redraw, timers, thread
// invoker, CallNativeDefault and, in its creatable widgets, the three Create).
//
// Before the view exists (and after DestroySystemObject) the root keeps position, size, shown,
// enabled and opacity in its cache; the native layer creates the view with the cached frame and
// applies the rest. With a view, GetPosition and GetSize read the view and refresh the cache.
//
// Contract, where it is easy to get wrong:
// - Enable and Show: an unchanged value does nothing; a new one is stored, handed to the view
//   and notified once, also without a view.
// - SetOpacity clamps: a value that is not at most 1 (NaN included) becomes 1, then a value
//   below 0 becomes 0; only a changed value is stored, invalidates and notifies.
// - SetPosition stores the point, reloads the position (from the view when there is one),
//   moves the view only when the reloaded position differs, and stores the point again.
// - Invalidate does something only with a visible view: InvalidateRect(GetClientRect()).
// - Without a view IsVisible and IsTransparent answer true; GetClientSize is the cached size,
//   GetClientRect (0, 0, cached size), GetScreenPosition the cached position.
// - SetSize stores; with a view it resizes it when its size differs. Size events come from the
//   native layer, not from here.
// - SetCursor holds a clone of the given cursor (null: none); the caller keeps its own, and the
//   root's own cursor may be given back (SetCursor(GetCursor())).
// - SetParent and PlaceRelativeTo with null do nothing.
// - SetFocus(false) on the focused view hands the native focus operation no view, which does
//   nothing: the focus stays where it was.
//
// Lifetime: destruction notifies GetDestroyEvents first, while the root's own state and
// providers are all still there (derived classes are already gone: listeners use only what the
// root itself implements); then the handle is forgotten (the root never destroys a native view
// itself), the cursor deleted and the providers destroyed.
//
// Threads: the UI thread that created the native view; nothing is locked. Other threads reach
// the widget through GetThreadInvoker.

#include "Zephal/Core/Ownership.h"
#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/Event.h"
#include "Zephal/GUI/Widget.h"
#include "Zephal/GUI/WindowProc.h"

namespace Zephal
{
namespace GUI
{

class CWidgetRoot : public virtual IWidget, public virtual IWindowProc
{
public:
    CWidgetRoot();
    CWidgetRoot(const CWidgetRoot&) = delete;
    CWidgetRoot& operator=(const CWidgetRoot&) = delete;
    ~CWidgetRoot() override;

    // IEnable
    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableEvents; }
    void Enable(bool enable) override;

    // I2DSize
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeEvents() override { return m_SizeEvents; }
    void SetSize(const Core::C2DSize& size) override;

    // IObject
    NativeWindowHandle GetParentSystemWindow() const override;
    void Show(bool show) override;
    bool IsShown() const override { return m_Shown; }
    bool IsVisible() const override;
    Core::IEventProvider& GetShowEvents() override { return m_ShowEvents; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusEvents() override { return m_FocusEvents; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_Opacity; }
    Core::IEventProvider& GetOpacityEvents() override { return m_OpacityEvents; }
    Core::TIArgEventProvider<const IEvent&>& GetEvents() override { return m_Events; }

    // IWidgetBase
    void SetAutoFocus(bool autoFocus) override { m_AutoFocus = autoFocus; }
    bool IsAutoFocus() const override { return m_AutoFocus; }
    bool IsMouseOver() const override { return m_MouseOver; }
    bool HitTest(const Core::C2DPoint& point) const override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMousePositionEvents() override
    {
        return m_MousePositionEvents;
    }
    Core::IEventProvider& GetMouseOverEvents() override { return m_MouseOverEvents; }
    void SetMouseSensitive(bool sensitive) override { m_MouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_MouseSensitive; }
    void Invalidate() override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() const override { return const_cast<ICursor*>(m_Cursor.Get()); }
    Core::C2DPoint GetPositionInSystemParent() const override;

    // ISystemObject
    void DestroySystemObject() override;
    Core::IEventProvider& GetSystemEvents() override { return m_SystemEvents; }
    bool IsCreated() const override { return m_View != nullptr; }
    Core::C2DSize GetClientSize() const override;
    Core::C2DRectangle GetClientRect() const override;

    // IWidget
    NativeViewHandle GetSystemHandle() const override { return m_View; }
    // Defined by the native layer (it adopts foreign parent views).
    IWidget* GetParent() override;
    void SetParent(IWidget* parent) override;
    // Defined by the native layer; the caller deletes the iterator.
    Containers::IIterator<IWidget>* CreateChildIterator() override;
    void PlaceRelativeTo(IWidget* sibling) override;
    Core::C2DPoint GetPositionInParent() const override;
    Core::C2DPoint GetScreenPosition() const override;

    virtual Core::IEventProvider& GetDestroyEvents() { return m_DestroyEvents; }

    // The framework widget bound to a native view, null when none (defined by the native
    // layer).
    static IWidget* FromSystemView(NativeViewHandle view);

    // Opacity as both roots store it: not at most 1 (NaN too) → 1, then below 0 → 0.
    static float ClampOpacity(float opacity);

protected:
    NativeViewHandle m_View;                // set and cleared by the native layer
    Core::TOwnership<ICursor> m_Cursor;     // a clone, owned
    Core::CEventProvider m_MouseOverEvents; // notified by the native layer
    bool m_MouseOver;                       // kept by the native layer's mouse tracking
    Core::CEventProvider m_DestroyEvents;
    Core::CEventProvider m_SystemEvents; // the native view is destroyed
    Core::CEventProvider m_SizeEvents;   // view created, view size changed
    Core::CEventProvider m_FocusEvents;
    Core::TArgEventProvider<const Core::C2DPoint&> m_MousePositionEvents;
    Core::TArgEventProvider<const IEvent&> m_Events; // tracked mouse moves, enters, exits
    Core::CEventProvider m_OpacityEvents;
    Core::CEventProvider m_EnableEvents;
    Core::CEventProvider m_ShowEvents;
    bool m_Enabled;
    mutable Core::C2DSize m_Size; // cache, refreshed from the view
    bool m_Shown;
    mutable Core::C2DPoint m_Position; // cache, refreshed from the view
    float m_Opacity;                   // within 0 to 1
    bool m_MouseSensitive;
    bool m_AutoFocus;
};

} // namespace GUI
} // namespace Zephal
