/*
 * Connects a platform view to its CWidgetBase through functions installed as methods of a run-time
 * subclass. A message to the view looks up the widget, wraps the arguments in an event and passes
 * it to a virtual hook; the base hooks for input, hit testing and focus forward to the
 * superclass's implementation. Cached state and listeners are updated around these hooks, and a
 * liveness token copied beforehand tells whether a call-out deleted the widget. Mouse tracking
 * arrives on a separate owner object that points back to the widget. A view is let go either in
 * its own dealloc or through DestroySystemObject, and both paths notify, unbind, stop observing
 * and forget it.
 */
#include "Zephal/GUI/OSX/OSXWidgetBase.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/Core/Lock.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/NativeServices.h"
#include "Zephal/GUI/OSX/OSXDispatchScope.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"
#include "Zephal/System/CriticalSection.h"

#include <unordered_map>

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;
using Kit::BOOL;
using Kit::Class;
using Kit::id;
using Kit::SEL;
using Private::COSXNativeBoolEvent;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeHitTestEvent;
using Private::COSXNativeNSEvent;

namespace
{

// Names of the instance variables that hold the back pointers. The first two sit in a view and are
// cleared together by UnbindView; the third sits in the tracking owner.
const char* const kBaseBindingMember = "m_GUIWidgetBaseMember";
const char* const kBaseWidgetMember = "m_GUIWidgetMember";
const char* const kTrackerMember = "m_GUIWidgetBaseDataMember";
// Mouse entered and exited, mouse moved, active in the active application, in the visible
// rectangle, enabled during mouse drag.
const unsigned long kTrackingOptions = 0x643;

using Private::Sel;

// Maps adopted views to their widgets. Changing the class of an existing object cannot give it
// room for another instance variable, so such a view needs this lookup beside the object.
struct SAdoptedViews
{
    System::CCriticalSection m_Lock;
    std::unordered_map<NativeViewHandle, CWidgetBase*> m_Views;

    // Makes room for 193 views up front, so the map does not rehash before it holds more than
    // that.
    SAdoptedViews() { m_Views.reserve(193); }
};

// The registry is built on first use, which keeps it independent of the initialization order of
// other globals.
SAdoptedViews& AdoptedViewRegistry()
{
    static SAdoptedViews registry;
    return registry;
}

} // namespace

// The method implementations of the view classes and of the tracking owner.
struct SWidgetBaseMethods
{
    // Shared implementation of the mouse, key, flags and wheel selectors; the selector travels in
    // the event and tells them apart. A call without a platform event is dropped before the hook
    // sees it.
    static void Event(id self, SEL selector, id argument)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return;
        COSXNativeNSEvent event(self, selector, argument);
        if (!event.GetNSEvent())
            return;
        // The copy shares ownership of the token, so it can still be asked after the hook has
        // deleted the widget that held it.
        const System::LivenessTokenPtr alive = widget->m_Liveness;
        widget->OnNativeEvent(event);
        if (alive->IsAlive())
            widget->NotifyEvents(event);
    }

    // Without a widget the answer is nil, so the view takes no clicks.
    static id HitTest(id self, SEL selector, Kit::NSPoint point)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return nullptr;
        COSXNativeHitTestEvent event(self, selector, point);
        widget->OnHitTest(event);
        return event.GetResult();
    }

    static BOOL AcceptsFirstResponder(id self, SEL selector)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return Kit::NO;
        COSXNativeBoolReturnEvent event(self, selector);
        widget->OnAcceptsFirstResponder(event);
        return event.GetResult();
    }

    // The hook decides first. The focus flag changes and listeners hear of it only when the result
    // is yes and the flag was still false, so a refusal or a repeated call notifies nobody.
    static BOOL BecomeFirstResponder(id self, SEL selector)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return Kit::YES;
        COSXNativeBoolReturnEvent event(self, selector);
        const System::LivenessTokenPtr alive = widget->m_Liveness;
        widget->OnBecomeFirstResponder(event);
        if (!alive->IsAlive())
            return event.GetResult();
        if (event.GetResult() && !widget->m_HasFocus)
        {
            widget->m_HasFocus = true;
            widget->m_FocusEvents.Notify();
        }
        return event.GetResult();
    }

    // Mirror of BecomeFirstResponder: a refused resignation leaves the focus flag set. If the hook
    // deletes the widget, the result is still returned from the event, which lives on this stack.
    static BOOL ResignFirstResponder(id self, SEL selector)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return Kit::YES;
        COSXNativeBoolReturnEvent event(self, selector);
        const System::LivenessTokenPtr alive = widget->m_Liveness;
        widget->OnResignFirstResponder(event);
        if (!alive->IsAlive())
            return event.GetResult();
        if (event.GetResult() && widget->m_HasFocus)
        {
            widget->m_HasFocus = false;
            widget->m_FocusEvents.Notify();
        }
        return event.GetResult();
    }

    // Answers from the widget's own flag and does not ask the superclass; AdoptView therefore
    // fills that flag before it changes the view's class.
    static BOOL CanBecomeKeyView(id self, SEL)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return Kit::YES;
        return widget->m_Focusable ? Kit::YES : Kit::NO;
    }

    static void Dealloc(id self, SEL selector)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
        {
            // With no widget there is no m_Superclass to read, so the superclass comes from the
            // view's current class. The call must still be made, or the platform's part of the
            // view would never be torn down.
            Kit::SendSuperVoid(Kit::GetSuperclass(Kit::GetObjectClass(self)), self, selector);
            return;
        }
        COSXNativeEvent event(self, selector);
        widget->OnViewDealloc(event);
    }

    // Receives the frame notification that StartObservingView subscribes to. The widget may be
    // gone when HandleFrameChanged returns, so nothing follows it.
    static void FrameChanged(id self, SEL, id)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (widget)
            widget->HandleFrameChanged();
    }

    // Serves both viewDidHide and viewDidUnhide by reading the view's state afresh. Comparing it
    // with m_Shown drops calls that leave the view's own hidden flag as it was, as when an
    // ancestor is hidden.
    static void HideChanged(id self, SEL)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return;
        Kit::CNSView* view = OSXGUIUtils::AsNSView(self);
        const bool shown = view && !view->IsHidden();
        if (shown != widget->m_Shown)
        {
            widget->m_Shown = shown;
            widget->m_ShowEvents.Notify();
        }
    }

    // The superclass applies the new state before the hook runs, while m_Enabled keeps the old
    // value until after the hook. Listeners are told only when the value differs, so enabling an
    // enabled view still reaches the hook but not them.
    static void SetEnabled(id self, SEL selector, BOOL enabled)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return;
        COSXNativeBoolEvent event(self, selector, enabled);
        const System::LivenessTokenPtr alive = widget->m_Liveness;
        widget->CallNativeDefault(event);
        widget->OnEnableChanged(event);
        if (!alive->IsAlive())
            return;
        const bool value = enabled != Kit::NO;
        if (widget->m_Enabled != value)
        {
            widget->m_Enabled = value;
            widget->m_EnableEvents.Notify();
        }
    }

    static void SetShouldNotMoveWhileResize(id self, SEL, BOOL)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (widget)
            widget->m_ShouldNotMoveWhileResize = true;
    }

    static BOOL GetShouldNotMoveWhileResize(id self, SEL)
    {
        CWidgetBase* widget = CWidgetBase::FromSystemView(self);
        if (!widget)
            return Kit::YES;
        return widget->m_ShouldNotMoveWhileResize ? Kit::YES : Kit::NO;
    }

    // Here self is the tracking owner, not the view, so the widget comes from the tracker variable
    // and the event is built with the widget's view as its receiver.
    static void Tracking(id self, SEL selector, id argument)
    {
        CWidgetBase* widget = static_cast<CWidgetBase*>(Private::GetBinding(self, kTrackerMember));
        if (!widget)
            return;
        COSXNativeNSEvent event(widget->m_View ? static_cast<id>(widget->m_View) : nullptr,
                                selector, argument);
        Kit::CNSEvent* nsEvent = OSXGUIUtils::AsNSEvent(event.GetNSEvent());
        Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(widget->m_View));
        const int type = nsEvent ? nsEvent->GetType() : 0;
        if (nsEvent && view && (type == Kit::kNSMouseMoved || type == Kit::kNSMouseEntered))
        {
            // Hit testing starts at the topmost superview, so that a sibling or other view lying
            // over this one is found too.
            Kit::CNSView* root = view;
            while (root->GetSuperview())
                root = root->GetSuperview();
            // A null source view means window coordinates, which is what the event's location is
            // given in.
            const Kit::NSPoint point =
                root->ConvertPointFromView(nsEvent->GetLocationInWindow(), nullptr);
            // Another view is under the pointer, so neither the cursor nor the listeners are
            // touched. A move while the widget still counts as hovered goes to the hook once more,
            // so that it can leave; if the flag is still set afterwards, it is cleared here and
            // reported. An enter is just dropped.
            if (root->HitTest(point) != view)
            {
                if (type == Kit::kNSMouseMoved && widget->IsMouseOver())
                {
                    const System::LivenessTokenPtr alive = widget->m_Liveness;
                    widget->OnTrackingEvent(event);
                    if (alive->IsAlive() && widget->m_MouseOver)
                    {
                        widget->m_MouseOver = false;
                        widget->m_MouseOverEvents.Notify();
                    }
                }
                return;
            }
        }
        if (!nsEvent)
            return;
        if (type == Kit::kNSMouseMoved || type == Kit::kNSMouseEntered)
        {
            if (ICursor* cursor = widget->GetCursor())
            {
                NativeCursor::Set(cursor->GetSystemHandle());
            }
            else
            {
                // Without a cursor of its own the widget shows the normal arrow, which replaces
                // whatever the previous view had set. This handle is created here and so released
                // here, while the handle of a widget's cursor stays with that cursor.
                NativeCursorHandle arrow = NativeCursor::CreateSystemCursor(SystemCursor::kNormal);
                NativeCursor::Set(arrow);
                NativeCursor::Release(arrow);
            }
        }
        const System::LivenessTokenPtr alive = widget->m_Liveness;
        widget->OnTrackingEvent(event);
        if (alive->IsAlive())
            widget->NotifyEvents(event);
    }
};

namespace
{

// Builds the class of the tracking owner, a plain object with no view superclass. "^v" is the
// Objective-C encoding of a void pointer: the variable holds the widget without retaining it.
Class GetTrackerClass()
{
    return Private::GetOrCreateClass(
        "CWidgetBase_ObjCAreaTrackerClass", nullptr,
        [](Class cls)
        {
            Private::AddVoidObjectMethod(cls, Sel("mouseMoved:"), &SWidgetBaseMethods::Tracking);
            Private::AddVoidObjectMethod(cls, Sel("mouseEntered:"), &SWidgetBaseMethods::Tracking);
            Private::AddVoidObjectMethod(cls, Sel("mouseExited:"), &SWidgetBaseMethods::Tracking);
            Private::AddVoidObjectMethod(cls, Sel("cursorUpdate:"), &SWidgetBaseMethods::Tracking);
            Private::AddBindingVariable(cls, kTrackerMember, "^v");
        });
}

} // namespace

// The timer provider is tied to the run loop of the constructing thread, or to null when there is
// none. The tracking owner is made once here and serves whichever view the widget has later.
CWidgetBase::CWidgetBase()
    : m_Superclass(nullptr),
      m_TimerProvider(Kit::CNSRunLoop::GetCurrent() ? Kit::CNSRunLoop::GetCurrent()->GetCFRunLoop()
                                                    : nullptr),
      m_ThreadInvoker(nullptr), m_TrackingArea(nullptr), m_TrackingOwner(nullptr),
      m_HasFocus(false), m_Observing(false), m_Focusable(false), m_ShouldNotMoveWhileResize(false),
      m_RedrawPending(false), m_DeferredRedraw(false), m_RedrawCommand(this, &CWidgetBase::Redraw),
      m_Liveness(std::make_shared<System::CLivenessToken>())
{
    Kit::NSApplicationLoad();
    InstallOSXDispatchScope();
    if (Class tracker = GetTrackerClass())
    {
        m_TrackingOwner = Kit::CreateInstance(tracker);
        Private::SetBinding(m_TrackingOwner, kTrackerMember, this);
    }
}

// The token is killed first, so that callers further up the stack holding a copy stop touching the
// widget. The view is unbound and m_View cleared before the removal from the parent, because that
// removal may free the view, and its dealloc must not come back through the bound variable to a
// half-destroyed widget.
CWidgetBase::~CWidgetBase()
{
    m_Liveness->Kill();
    if (Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View)))
    {
        UnbindView(view);
        if (m_Observing)
        {
            Kit::CNSNotificationCenter::DefaultCenter()->RemoveObserver(
                view, Kit::NSViewFrameDidChangeNotification, view);
            if (Kit::CNSTrackingArea* area =
                    dynamic_cast<Kit::CNSTrackingArea*>(Kit::AsKitObject(m_TrackingArea)))
                view->RemoveTrackingArea(area);
        }
        m_Observing = false;
        m_View = nullptr;
        NativeView::RemoveFromParent(view);
    }
    m_View = nullptr;
    // Drops the widget's own reference; taking the area off the view above does not do that.
    if (m_TrackingArea)
    {
        Kit::Release(m_TrackingArea);
        m_TrackingArea = nullptr;
    }
    if (m_TrackingOwner)
    {
        // A tracking call still on its way finds no widget.
        Private::SetBinding(m_TrackingOwner, kTrackerMember, nullptr);
        Kit::Release(m_TrackingOwner);
        m_TrackingOwner = nullptr;
    }
}

// Tries the view's bound variable first, which needs no lock, and then the registry of adopted
// views. Null comes back for a null view or one without a widget.
CWidgetBase* CWidgetBase::FromSystemView(NativeViewHandle view)
{
    if (!view)
        return nullptr;
    if (void* bound = Private::GetBinding(static_cast<id>(view), kBaseBindingMember))
        return static_cast<CWidgetBase*>(bound);
    return FindAdoptedView(view);
}

// An entry already present for the same view is kept: emplace does not overwrite it.
void CWidgetBase::InsertAdoptedView(NativeViewHandle view, CWidgetBase* widget)
{
    SAdoptedViews& registry = AdoptedViewRegistry();
    Core::CAutoLock lock(registry.m_Lock);
    registry.m_Views.emplace(view, widget);
}

CWidgetBase* CWidgetBase::FindAdoptedView(NativeViewHandle view)
{
    SAdoptedViews& registry = AdoptedViewRegistry();
    Core::CAutoLock lock(registry.m_Lock);
    auto found = registry.m_Views.find(view);
    return found == registry.m_Views.end() ? nullptr : found->second;
}

// Erasing a view that was never entered does nothing.
void CWidgetBase::EraseAdoptedView(NativeViewHandle view)
{
    SAdoptedViews& registry = AdoptedViewRegistry();
    Core::CAutoLock lock(registry.m_Lock);
    registry.m_Views.erase(view);
}

// Installs the dispatch functions on a new run-time class. They override the platform's methods,
// whose originals stay reachable through m_Superclass and CallNativeDefault. A derived widget
// overrides this to add methods of its own.
void CWidgetBase::CreateClass(Class cls)
{
    static const char* const eventSelectors[] = {
        "mouseDown:",         "mouseDragged:", "mouseUp:",        "rightMouseDown:",
        "rightMouseDragged:", "rightMouseUp:", "otherMouseDown:", "otherMouseDragged:",
        "otherMouseUp:",      "keyDown:",      "keyUp:",          "flagsChanged:",
        "scrollWheel:"};
    for (const char* selector : eventSelectors)
        Private::AddVoidObjectMethod(cls, Sel(selector), &SWidgetBaseMethods::Event);
    Private::AddObjectPointMethod(cls, Sel("hitTest:"), &SWidgetBaseMethods::HitTest);
    Private::AddBOOLMethod(cls, Sel("acceptsFirstResponder"),
                           &SWidgetBaseMethods::AcceptsFirstResponder);
    Private::AddBOOLMethod(cls, Sel("becomeFirstResponder"),
                           &SWidgetBaseMethods::BecomeFirstResponder);
    Private::AddBOOLMethod(cls, Sel("resignFirstResponder"),
                           &SWidgetBaseMethods::ResignFirstResponder);
    Private::AddBOOLMethod(cls, Sel("canBecomeKeyView"), &SWidgetBaseMethods::CanBecomeKeyView);
    Private::AddVoidMethod(cls, Sel("dealloc"), &SWidgetBaseMethods::Dealloc);
    Private::AddVoidObjectMethod(cls, Sel("CWidgetBase_OnFrameChanged:"),
                                 &SWidgetBaseMethods::FrameChanged);
    Private::AddVoidMethod(cls, Sel("viewDidHide"), &SWidgetBaseMethods::HideChanged);
    Private::AddVoidMethod(cls, Sel("viewDidUnhide"), &SWidgetBaseMethods::HideChanged);
    Private::AddVoidBOOLMethod(cls, Sel("setEnabled:"), &SWidgetBaseMethods::SetEnabled);
    Private::AddVoidBOOLMethod(cls, Sel("vlmExtSetShouldNotMoveWhileResize:"),
                               &SWidgetBaseMethods::SetShouldNotMoveWhileResize);
    Private::AddBOOLMethod(cls, Sel("vlmExtShouldNotMoveWhileResize"),
                           &SWidgetBaseMethods::GetShouldNotMoveWhileResize);
}

Class CWidgetBase::GetOrCreateClass(Class superclass, const char* baseName)
{
    // Stored for this widget as well as used for the class, because CallNativeDefault and the
    // dealloc path forward to it.
    m_Superclass = superclass;
    return Private::GetOrCreateSubclass(baseName, superclass,
                                        [this](Class cls) { CreateClass(cls); });
}

// The view observes its own frame, so its class must already carry CWidgetBase_OnFrameChanged:,
// which CreateClass adds. Calling this again replaces the tracking area.
void CWidgetBase::StartObservingView()
{
    Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View));
    if (!view)
        return;
    Kit::CNSNotificationCenter::DefaultCenter()->AddObserver(
        view, Sel("CWidgetBase_OnFrameChanged:"), Kit::NSViewFrameDidChangeNotification, view);
    // A view posts frame notifications only while this is switched on.
    view->SetPostsFrameChangedNotifications(true);
    if (m_TrackingArea)
    {
        if (Kit::CNSTrackingArea* old =
                dynamic_cast<Kit::CNSTrackingArea*>(Kit::AsKitObject(m_TrackingArea)))
        {
            // The old area may belong to an earlier view, and a view may only be asked to remove
            // an area that is its own.
            if (old->GetView() == view)
                view->RemoveTrackingArea(old);
        }
        Kit::Release(m_TrackingArea);
        m_TrackingArea = nullptr;
    }
    // With the visible-rectangle option the platform ignores the bounds passed here and follows
    // the view's visible part, so a resize needs no new area.
    Kit::CNSTrackingArea* area =
        Kit::CNSTrackingArea::New(view->GetBounds(), kTrackingOptions, m_TrackingOwner, nullptr);
    m_TrackingArea = area;
    if (area)
        view->AddTrackingArea(area);
    m_Observing = true;
}

// May be called without a view or when not observing: the area is still released and the flag
// cleared, so a second call does no harm.
void CWidgetBase::StopObservingView()
{
    Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View));
    if (m_Observing && view)
    {
        Kit::CNSNotificationCenter::DefaultCenter()->RemoveObserver(
            view, Kit::NSViewFrameDidChangeNotification, view);
        if (Kit::CNSTrackingArea* area =
                dynamic_cast<Kit::CNSTrackingArea*>(Kit::AsKitObject(m_TrackingArea)))
        {
            if (area->GetView() == view)
                view->RemoveTrackingArea(area);
        }
    }
    if (m_TrackingArea)
    {
        Kit::Release(m_TrackingArea);
        m_TrackingArea = nullptr;
    }
    m_Observing = false;
}

void CWidgetBase::UnbindView(id view)
{
    Private::SetBinding(view, kBaseBindingMember, nullptr);
    Private::SetBinding(view, kBaseWidgetMember, nullptr);
}

// Once m_Superclass is gone CallNativeDefault does nothing, so a caller that still has to reach
// the superclass must copy it first.
void CWidgetBase::ForgetView()
{
    m_View = nullptr;
    m_Superclass = nullptr;
    m_ShouldNotMoveWhileResize = false;
}

void CWidgetBase::NotifyEvents(const IEvent& event)
{
    m_Events.Notify(event);
}

void CWidgetBase::OnViewDealloc(COSXNativeEvent& event)
{
    // A destroy handler or listener may delete this widget; the view still reaches its
    // superclass's dealloc, and nothing of the widget is touched once it is gone.
    const System::LivenessTokenPtr alive = m_Liveness;
    // Copied before the first call-out, since the superclass's dealloc must be called even when a
    // handler deletes the widget.
    Class superclass = m_Superclass;
    m_SystemEvents.Notify();
    if (alive->IsAlive())
        OnNativeDestroy(event);
    if (alive->IsAlive())
    {
        StopObservingView();
        NotifyEvents(event);
    }
    if (alive->IsAlive())
    {
        // Read again because a handler may have changed it, and before ForgetView clears it.
        superclass = m_Superclass;
        // Nothing reaches this widget from the view once its own dealloc runs.
        UnbindView(static_cast<id>(m_View));
        ForgetView();
    }
    // Must come last: the superclass's dealloc frees the view.
    if (superclass)
        event.CallSuper(superclass);
}

// Does nothing without a view or superclass; the event then keeps the result it already has.
void CWidgetBase::CallNativeDefault(INativeEvent& event)
{
    if (m_View && m_Superclass)
        event.CallSuper(m_Superclass);
}

void CWidgetBase::OnNativeEvent(COSXNativeNSEvent& event)
{
    CallNativeDefault(event);
}

void CWidgetBase::OnTrackingEvent(COSXNativeNSEvent&) {}

// Cancels a queued redraw so that it cannot run for a view that is gone. The pending flag has to
// be reset too: left true, it would keep PostDeferredRedraw from posting for a later view.
void CWidgetBase::OnNativeDestroy(COSXNativeEvent&)
{
    m_ThreadInvoker.SetTargetThread(nullptr);
    m_ThreadInvoker.CancelAll();
    m_RedrawPending = false;
}

void CWidgetBase::OnFrameChanged() {}

void CWidgetBase::OnHitTest(COSXNativeHitTestEvent& event)
{
    CallNativeDefault(event);
}

void CWidgetBase::OnAcceptsFirstResponder(COSXNativeBoolReturnEvent& event)
{
    CallNativeDefault(event);
}

void CWidgetBase::OnBecomeFirstResponder(COSXNativeBoolReturnEvent& event)
{
    CallNativeDefault(event);
}

void CWidgetBase::OnResignFirstResponder(COSXNativeBoolReturnEvent& event)
{
    CallNativeDefault(event);
}

void CWidgetBase::OnEnableChanged(COSXNativeBoolEvent&) {}

// Keeps subviews at their distance from the top edge when an unflipped view, whose y axis starts
// at the bottom, changes height. From height 100 to 150 the tops are 99 and 149, so each subview's
// y grows by 50. Then the hook, the size listeners (only on a changed size) and the event
// listeners run. Returns false when the widget was deleted on the way.
bool CWidgetBase::HandleFrameChanged()
{
    // Every step below calls out (a subview's own frame handling, the size and move targets,
    // the listeners), and any of them may delete this widget.
    const System::LivenessTokenPtr alive = m_Liveness;
    const Core::C2DSize size = GetSize();
    const bool changed = size != m_LastSize;
    // The top is the last row, never below 0, so heights 0 and 1 count alike: growing from 0 to
    // 100 gives tops 0 and 99 and a shift of 99.
    const int newTop = size.height - 1 > 0 ? size.height - 1 : 0;
    const int oldTop = m_LastSize.height - 1 > 0 ? m_LastSize.height - 1 : 0;
    const int delta = newTop - oldTop;
    Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View));
    if (delta != 0 && view && !view->IsFlipped())
    {
        // Held over the moves: a handler that removes a sibling does not free it under us.
        const std::vector<Kit::CNSView*> subviews = view->GetSubviewList();
        for (Kit::CNSView* subview : subviews)
            Kit::Retain(subview);
        for (Kit::CNSView* subview : subviews)
        {
            if (!alive->IsAlive())
                break;
            const Kit::NSRect frame = subview->GetFrame();
            subview->SetFrameOrigin(Kit::NSMakePoint(frame.origin.x, frame.origin.y + delta));
        }
        // Runs even when the loop above stopped early, so that each retain is matched.
        for (Kit::CNSView* subview : subviews)
            Kit::Release(subview);
        if (!alive->IsAlive())
            return false;
    }
    // Read again, because moving the subviews may have resized this view. It is stored before the
    // hook, so that a nested call compares with the new size and does not shift the subviews
    // twice.
    m_LastSize = GetSize();
    OnFrameChanged();
    if (!alive->IsAlive())
        return false;
    if (changed)
    {
        m_SizeEvents.Notify();
        if (!alive->IsAlive())
            return false;
    }
    // Sent for every frame change that gets this far, so listeners also learn of a move that
    // leaves the size alone.
    Private::CDummyEvent dummy;
    NotifyEvents(dummy);
    return alive->IsAlive();
}

void CWidgetBase::Invalidate()
{
    NativeView::Invalidate(m_View);
    PostDeferredRedraw();
}

void CWidgetBase::InvalidateRect(const Core::C2DRectangle& rectangle)
{
    NativeView::InvalidateRect(m_View, rectangle);
    PostDeferredRedraw();
}

// Keeps at most one redraw queued, however many invalidations come before it runs. If the post
// fails the flag stays false, and the next invalidation tries again.
void CWidgetBase::PostDeferredRedraw()
{
    if (!m_RedrawPending && m_DeferredRedraw && m_View)
        m_RedrawPending = m_ThreadInvoker.InvokeAsync(&m_RedrawCommand, 0);
}

void CWidgetBase::Redraw()
{
    // Cleared before drawing, so that an invalidation made while painting can queue another
    // redraw.
    m_RedrawPending = false;
    if (Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View)))
        view->DisplayIfNeeded();
}

void CWidgetBase::SetOpacity(float opacity)
{
    float value = opacity;
    // The negated comparisons also catch NaN, which compares false and becomes 0. So 1.5 gives 1,
    // -2 gives 0 and 0.4 stays. The limited value is stored in the root even without a view.
    if (!(value > 0.0f))
        value = 0.0f;
    else if (!(value < 1.0f))
        value = 1.0f;
    if (Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(m_View)))
        view->SetAlphaValue(value);
    CWidgetRoot::SetOpacity(value);
}

// Asks the view when there is one, so that a view class with its own canBecomeKeyView has the say;
// otherwise the cached flag answers.
bool CWidgetBase::IsFocusable() const
{
    if (m_View)
        return Kit::SendBOOL(static_cast<id>(m_View), Sel("canBecomeKeyView")) != Kit::NO;
    return m_Focusable;
}

void CWidgetBase::DestroySystemObject()
{
    if (!m_View)
        return;
    // Every call-out below may delete this widget (an adapter whose foreign view goes deletes
    // itself with it; a handler may delete its own widget): one token tells.
    const System::LivenessTokenPtr alive = m_Liveness;
    // If the superview held the last reference, the view's dealloc runs inside this call, and
    // OnViewDealloc does the notifying and clears m_View. The steps further down are for a view
    // that something else keeps alive.
    NativeView::RemoveFromParent(m_View);
    if (!alive->IsAlive())
        return;
    if (!m_View)
        return; // the view's dealloc ran and let go of it
    m_SystemEvents.Notify();
    // The event has no receiver, since no platform call is being answered here.
    COSXNativeEvent event(nullptr, nullptr);
    if (alive->IsAlive())
        OnNativeDestroy(event);
    if (!alive->IsAlive())
        return;
    // A handler may have let go of the view in the meantime, so m_View is checked again. Unbinding
    // keeps later messages to the surviving view from finding the widget through its variables.
    if (m_View)
    {
        UnbindView(static_cast<id>(m_View));
        StopObservingView();
    }
    ForgetView();
}

// Takes over a view made elsewhere by changing its class to a run-time subclass of its present
// one, so its former behaviour becomes the superclass default. A view that already has a widget is
// left alone.
void CWidgetBase::AdoptView(NativeViewHandle handle)
{
    if (FromSystemView(handle))
        return;
    Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(handle));
    m_View = view;
    if (view)
    {
        // Must be read before the class changes; afterwards the view would answer from m_Focusable
        // itself.
        m_Focusable = view->CanBecomeKeyView();
        Class adopted = GetOrCreateClass(Kit::GetObjectClass(view), "GUIWidgetAdapter");
        if (adopted)
            Private::SetObjectClass(view, adopted);
        // Deferred redraws are to run on the thread that adopts the view.
        m_ThreadInvoker.SetTargetThread(Kit::CNSThread::CurrentThread());
    }
    // Comes after the class change, which gives the view the frame-change method that the
    // notification calls. A null view returns from it at once.
    StartObservingView();
    if (view)
        InsertAdoptedView(view, this);
}

} // namespace GUI
} // namespace Zephal
