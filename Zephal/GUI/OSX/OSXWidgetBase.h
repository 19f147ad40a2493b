#pragma once
// CWidgetBase: the native half of every widget that owns a platform view. It ties the portable
// widget root to its view: the view's run-time class calls back into the widget through the
// virtual hooks below (each call packed into a native call event), the view's frame is
// observed, a tracking area reports hover and cursor updates, focus is kept, redraws can be
// deferred to the widget's thread, and the view is let go of in a fixed order.
//
// Binding. A view made by a widget carries the widget in its variable "m_GUIWidgetBaseMember"
// (CWidget's classes add it); a view made by someone else and adopted (AdoptView, used by
// CWidgetAdapter) is found through the module's registry of adopted views. FromSystemView
// answers the widget of a view by those two ways, else null. A view whose widget cannot be
// found answers as "unbound" (nothing happens, fixed answers) and never calls a widget.
//
// View methods (CreateClass adds them; 25 selectors): the 13 mouse, key and scroll methods →
// OnNativeEvent then the general events (only when the argument is an event); hitTest: →
// OnHitTest (unbound: nil); acceptsFirstResponder (unbound NO), becomeFirstResponder and
// resignFirstResponder (unbound YES; bound: focus flag and focus event on a YES that changes
// it); canBecomeKeyView (the focusable flag; unbound YES); dealloc → OnViewDealloc (unbound:
// the superclass's dealloc); the frame-change notification; viewDidHide/viewDidUnhide (the
// shown flag and show event); setEnabled: (default, OnEnableChanged, enabled flag and event);
// vlmExtSetShouldNotMoveWhileResize: / vlmExtShouldNotMoveWhileResize (unbound YES).
//
// Edge cases:
// - Frame change: subviews of an unflipped view move by the height delta max(h-1,0) -
//   max(old h-1,0), so they keep their distance to the top edge; a move alone fires no size
//   event.
// - Deferred redraw: at most one display is pending per widget; one that cannot be posted
//   leaves the flag clear so that the next invalidation tries again.
// - Unbinding (DestroySystemObject, the view's dealloc, the destructor) clears every binding
//   variable of the view (UnbindView, which derived classes extend with their own) and the
//   tracking owner's, so a view that outlives its widget (held by someone else) never reaches
//   a deleted widget.
// - A tracking move onto a view covering the widget's view, while the mouse-over flag is set,
//   gives OnTrackingEvent once and then clears the flag (mouse-over event).
// - Dispatch survives its handlers: every target, handler or listener a view method calls may
//   delete the widget (a click that reloads the skin). The view methods and the event
//   translation hold the widget's liveness token across each such call and touch nothing of
//   the widget once it is dead. The same holds for the frame change (size and move targets,
//   size listeners, general events) and the view's dealloc (system listeners, the destroy
//   target, general events); a dealloc whose widget died on the way still reaches the view's
//   superclass. DestroySystemObject holds it too (the view's removal may delete an adapter
//   whose foreign view goes). Derived widgets that do more after calling out check the same
//   token (GetLiveness): it is the one record of the widget's life.
//
// Registries (module-wide, each with a recursive lock): adopted views (view → widget) and the
// list of live adapters (CObjectAdapterList, ObjectAdapterList.h).
//
// Ownership: the widget never owns its view beyond the creation reference its derived class
// gives up; it owns its tracking area and tracking owner (one reference each).
//
// Threads: the UI thread; the deferred display is handed to the widget's thread through its
// thread invoker; the registry is locked.

#include "Platform/Kit/Runtime.h"
#include "Zephal/Core/Command.h"
#include "Zephal/GUI/OSX/OSXNativeEvent.h"
#include "Zephal/GUI/OSX/OSXThreadInvoker.h"
#include "Zephal/GUI/OSX/OSXTimerProvider.h"
#include "Zephal/GUI/WidgetRoot.h"

namespace Zephal
{
namespace GUI
{

class CWidgetBase : public CWidgetRoot
{
public:
    CWidgetBase();
    ~CWidgetBase() override;

    // The widget bound to a view: its "m_GUIWidgetBaseMember", else the registry of adopted
    // views; null when none.
    static CWidgetBase* FromSystemView(NativeViewHandle view);

    System::ITimerProvider& GetTimerProvider() override { return m_TimerProvider; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_ThreadInvoker; }
    COSXThreadInvoker& GetOSXThreadInvoker() { return m_ThreadInvoker; }

    // Adds the view methods to a freshly allocated view class.
    virtual void CreateClass(::Platform::Kit::Class cls);
    virtual void StartObservingView();
    virtual void StopObservingView();
    virtual void OnViewDealloc(Private::COSXNativeEvent& event);
    void CallNativeDefault(INativeEvent& event) override;
    virtual void OnNativeEvent(Private::COSXNativeNSEvent& event);
    virtual void OnTrackingEvent(Private::COSXNativeNSEvent& event);
    virtual void OnNativeDestroy(Private::COSXNativeEvent& event);
    virtual void OnFrameChanged();
    virtual void OnHitTest(Private::COSXNativeHitTestEvent& event);
    virtual void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event);
    virtual void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event);
    virtual void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& event);
    virtual void OnEnableChanged(Private::COSXNativeBoolEvent& event);

    // Alive until the widget is destroyed. Copy it before a call that may delete the widget
    // and check it before touching the widget again.
    const System::LivenessTokenPtr& GetLiveness() const { return m_Liveness; }

    bool HasFocus() const override { return m_HasFocus; }
    void SetOpacity(float opacity) override;
    void InvalidateRect(const Core::C2DRectangle& rectangle) override;
    void Invalidate() override;
    void RedrawNow(const Core::C2DRectangle&, bool) override {}
    bool IsFocusable() const override;
    void SetFocusable(bool focusable) override { m_Focusable = focusable; }
    void SetDeferredRedraw(bool deferred) override { m_DeferredRedraw = deferred; }
    void DestroySystemObject() override;

    // The run-time class prefix + baseName + "_" + the superclass's name (made with CreateClass
    // on first use); stores the superclass first.
    ::Platform::Kit::Class GetOrCreateClass(::Platform::Kit::Class superclass,
                                            const char* baseName);
    // Makes this widget the framework object of a view made by someone else.
    void AdoptView(NativeViewHandle view);

    ::Platform::Kit::Class GetSuperclass() const { return m_Superclass; }
    bool IsObserving() const { return m_Observing; }
    bool IsRedrawPending() const { return m_RedrawPending; }
    bool ShouldNotMoveWhileResize() const { return m_ShouldNotMoveWhileResize; }

    // The registry of adopted views.
    static void InsertAdoptedView(NativeViewHandle view, CWidgetBase* widget);
    static CWidgetBase* FindAdoptedView(NativeViewHandle view);
    static void EraseAdoptedView(NativeViewHandle view);

protected:
    // Clears the view's binding variables; derived classes clear their own too.
    virtual void UnbindView(::Platform::Kit::id view);
    // The frame-change handling (also run once by a creation); false when a handler deleted
    // the widget.
    bool HandleFrameChanged();
    // Forgets the view after a release or a dealloc.
    void ForgetView();
    void NotifyEvents(const IEvent& event);

    ::Platform::Kit::Class m_Superclass;
    COSXTimerProvider m_TimerProvider;
    COSXThreadInvoker m_ThreadInvoker;
    ::Platform::Kit::id m_TrackingArea;
    ::Platform::Kit::id m_TrackingOwner;
    bool m_HasFocus;
    bool m_Observing;
    Core::C2DSize m_LastSize;
    bool m_Focusable;
    bool m_ShouldNotMoveWhileResize;
    bool m_RedrawPending;
    bool m_DeferredRedraw;
    Core::TCommand<CWidgetBase> m_RedrawCommand;

private:
    System::LivenessTokenPtr m_Liveness;
    friend struct SWidgetBaseMethods;
    void Redraw();
    void PostDeferredRedraw();
};

} // namespace GUI
} // namespace Zephal
