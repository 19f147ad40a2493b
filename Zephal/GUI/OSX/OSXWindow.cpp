/*
 * Drives native windows through run-time subclasses of the platform's window classes. The methods
 * added to such a class find their CWindowBase in a binding variable and pass each message to a
 * virtual hook, whose base version mostly runs the superclass's method. CreateSystemWindow makes
 * the class and the window, binds the two, asks the events handler for consent, then starts the
 * notifications and shows the window. Teardown runs through the window's dealloc, or through the
 * rest of DestroySystemObject when the window outlives its close. Handlers may delete the object
 * at many of these points, so the code copies the liveness token before calling out and checks it
 * afterwards.
 */
#include "Zephal/GUI/OSX/OSXWindow.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSThread.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/GUI/Button.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/OSXDispatchScope.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXKeyEvent.h"
#include "Zephal/GUI/OSX/OSXSizeEvent.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;
using Kit::BOOL;
using Kit::Class;
using Kit::id;
using Kit::SEL;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeNSEvent;

namespace
{
// CWindow::CreateClass adds the variable under this name, and every SetBinding and GetBinding must
// use the same one.
const char* const kWindowBaseMember = "m_GUIWindowBaseMember";

using Private::Sel;

using Private::SuperclassOfObject;
} // namespace

// Entry points called by the platform. Each looks the object up anew from self, because a window
// can still receive messages before it is bound and after it is unbound.
struct SWindowMethods
{
    // A key for an unbound window is dropped; it does not go on to the superclass.
    static void KeyDown(id self, SEL selector, id argument)
    {
        CWindowBase* window = CWindowBase::FromSystemWindow(self);
        if (!window)
            return;
        COSXNativeNSEvent event(self, selector, argument);
        window->OnNativeEvent(event);
    }

    // The hook leaves its answer in the event, which lives on this stack frame, so reading the
    // result stays valid even if the hook deleted the object.
    static BOOL AcceptsFirstResponder(id self, SEL selector)
    {
        CWindowBase* window = CWindowBase::FromSystemWindow(self);
        if (!window)
            return Kit::NO;
        COSXNativeBoolReturnEvent event(self, selector);
        window->OnAcceptsFirstResponder(event);
        return event.GetResult();
    }

    static BOOL CanBecomeKeyWindow(id self, SEL selector)
    {
        CWindowBase* window = CWindowBase::FromSystemWindow(self);
        if (!window)
            return Kit::NO;
        COSXNativeBoolReturnEvent event(self, selector);
        window->OnCanBecomeKeyWindow(event);
        return event.GetResult();
    }

    // Serves both becomeKeyWindow and resignKeyWindow; the selector decides which superclass
    // method runs. The object is looked up after that call, so one that was unbound during it is
    // not notified.
    static void KeyWindowChanged(id self, SEL selector)
    {
        if (!self)
            return;
        Kit::SendSuperVoid(SuperclassOfObject(self), self, selector);
        if (CWindowBase* window = CWindowBase::FromSystemWindow(self))
            window->m_FocusEvents.Notify();
    }

    // After the hook only self is used, since the hook may be the end of the object. The window
    // then leaves the parent it was attached to in CreateSystemWindow.
    static void WillClose(id self, SEL, id)
    {
        CWindowBase* window = CWindowBase::FromSystemWindow(self);
        if (!window)
            return;
        window->OnWillClose();
        Kit::CNSWindow* nsWindow = OSXGUIUtils::AsNSWindow(self);
        if (nsWindow && nsWindow->GetParentWindow())
            nsWindow->GetParentWindow()->RemoveChildWindow(nsWindow);
    }

    // Exactly one side must call the superclass's dealloc: this method for an unbound window,
    // OnWindowDealloc for a bound one.
    static void Dealloc(id self, SEL selector)
    {
        CWindowBase* window = CWindowBase::FromSystemWindow(self);
        if (!window)
        {
            Kit::SendSuperVoid(SuperclassOfObject(self), self, selector);
            return;
        }
        COSXNativeEvent event(self, selector);
        window->OnWindowDealloc(event);
    }

    static void Resized(id self, SEL, id)
    {
        if (CWindowBase* window = CWindowBase::FromSystemWindow(self))
            window->HandleResized();
    }
};

// Timers go to the run loop of the constructing thread, or to none if it has no run loop. The
// invoker's thread is set again by CreateSystemWindow.
CWindowBase::CWindowBase()
    : m_WindowClass(nullptr),
      m_TimerProvider(Kit::CNSRunLoop::GetCurrent() ? Kit::CNSRunLoop::GetCurrent()->GetCFRunLoop()
                                                    : nullptr),
      m_ThreadInvoker(Kit::CNSThread::CurrentThread()),
      m_Liveness(std::make_shared<System::CLivenessToken>())
{
    // Readies AppKit in a process whose main program is not itself a Cocoa application.
    Kit::NSApplicationLoad();
    InstallOSXDispatchScope();
}

// The token dies first, so callers further up the stack see the object as gone. The binding is
// cleared before the close, so a dealloc caused by it takes the unbound path instead of calling
// hooks on a half-destroyed object. StopObservingWindow reads m_Window and therefore has to run
// before that is nulled.
CWindowBase::~CWindowBase()
{
    m_Liveness->Kill();
    if (Kit::CNSWindow* window = OSXGUIUtils::AsNSWindow(static_cast<id>(m_Window)))
    {
        Private::SetBinding(window, kWindowBaseMember, nullptr);
        StopObservingWindow();
        m_Window = nullptr;
        m_WindowClass = nullptr;
        NativeWindow::Close(window);
    }
    m_Window = nullptr;
}

CWindowBase* CWindowBase::FromSystemWindow(NativeWindowHandle window)
{
    if (!window)
        return nullptr;
    return static_cast<CWindowBase*>(
        Private::GetBinding(static_cast<id>(window), kWindowBaseMember));
}

// Adds methods but not the binding variable; a derived class has to add that, as CWindow does.
void CWindowBase::CreateClass(Class cls)
{
    Private::AddVoidObjectMethod(cls, Sel("keyDown:"), &SWindowMethods::KeyDown);
    Private::AddBOOLMethod(cls, Sel("acceptsFirstResponder"),
                           &SWindowMethods::AcceptsFirstResponder);
    Private::AddBOOLMethod(cls, Sel("canBecomeKeyWindow"), &SWindowMethods::CanBecomeKeyWindow);
    Private::AddVoidMethod(cls, Sel("becomeKeyWindow"), &SWindowMethods::KeyWindowChanged);
    Private::AddVoidMethod(cls, Sel("resignKeyWindow"), &SWindowMethods::KeyWindowChanged);
    // This selector and CWindowBase_OnResized: are the notification targets named in
    // StartObservingWindow, so the spellings must agree.
    Private::AddVoidObjectMethod(cls, Sel("CWindowBase_OnWillClose:"), &SWindowMethods::WillClose);
    Private::AddVoidMethod(cls, Sel("dealloc"), &SWindowMethods::Dealloc);
    Private::AddVoidObjectMethod(cls, Sel("CWindowBase_OnResized:"), &SWindowMethods::Resized);
}

// The superclass is stored on each call, even if the class exists already, because every object
// needs it for its own superclass calls.
Class CWindowBase::GetOrCreateClass(Class windowClass, const char* baseName)
{
    m_WindowClass = windowClass;
    return Private::GetOrCreateSubclass(baseName, windowClass,
                                        [this](Class cls) { CreateClass(cls); });
}

// The window is both observer and observed object, so resizes and closes of other windows do not
// arrive here.
void CWindowBase::StartObservingWindow()
{
    id window = static_cast<id>(m_Window);
    if (!window)
        return;
    Kit::CNSNotificationCenter* center = Kit::CNSNotificationCenter::DefaultCenter();
    center->AddObserver(window, Sel("CWindowBase_OnResized:"), Kit::NSWindowDidResizeNotification,
                        window);
    center->AddObserver(window, Sel("CWindowBase_OnWillClose:"), Kit::NSWindowWillCloseNotification,
                        window);
}

// Must run while m_Window is still set; after that it does nothing and the registrations stay.
void CWindowBase::StopObservingWindow()
{
    id window = static_cast<id>(m_Window);
    if (!window)
        return;
    Kit::CNSNotificationCenter* center = Kit::CNSNotificationCenter::DefaultCenter();
    center->RemoveObserver(window, Kit::NSWindowDidResizeNotification, window);
    center->RemoveObserver(window, Kit::NSWindowWillCloseNotification, window);
}

void CWindowBase::NotifyEvents(const IEvent& event)
{
    m_Events.Notify(event);
}

void CWindowBase::OnWindowDealloc(COSXNativeEvent& event)
{
    // A destroy handler or listener may delete this window object; the platform window still
    // reaches its superclass's dealloc, and nothing of the object is touched once it is gone.
    const System::LivenessTokenPtr alive = m_Liveness;
    // Copied up front so that the superclass's dealloc can still be called if a handler deletes
    // the object.
    Class windowClass = m_WindowClass;
    m_SystemEvents.Notify();
    if (alive->IsAlive())
        OnNativeDestroy(event);
    if (alive->IsAlive())
    {
        StopObservingWindow();
        NotifyEvents(event);
    }
    if (alive->IsAlive())
    {
        windowClass = m_WindowClass;
        // Cleared before the superclass's dealloc, so messages sent to the window during it find
        // no object.
        Private::SetBinding(static_cast<id>(m_Window), kWindowBaseMember, nullptr);
        m_Window = nullptr;
        m_WindowClass = nullptr;
    }
    if (windowClass)
        event.CallSuper(windowClass);
}

void CWindowBase::OnNativeEvent(COSXNativeNSEvent& event)
{
    if (event.GetNSEvent())
        OnNativeKeyEvent(event);
}

// m_WindowClass is the superclass of the run-time class. Starting the lookup there avoids
// re-entering the method that called the hook. Without a window, or while one is still being made,
// this does nothing.
void CWindowBase::CallNativeDefault(INativeEvent& event)
{
    if (m_Window && m_WindowClass)
        event.CallSuper(m_WindowClass);
}

// Drops deferred calls still waiting for the window. A later CreateSystemWindow gives the invoker
// a thread again, so the object can be reused.
void CWindowBase::OnNativeDestroy(COSXNativeEvent&)
{
    m_ThreadInvoker.SetTargetThread(nullptr);
    m_ThreadInvoker.CancelAll();
}

void CWindowBase::OnNativeKeyEvent(COSXNativeNSEvent& event)
{
    CallNativeDefault(event);
}

void CWindowBase::OnAcceptsFirstResponder(COSXNativeBoolReturnEvent& event)
{
    CallNativeDefault(event);
}

void CWindowBase::OnCanBecomeKeyWindow(COSXNativeBoolReturnEvent& event)
{
    CallNativeDefault(event);
}

void CWindowBase::SetOwnerThread(id thread)
{
    m_ThreadInvoker.SetTargetThread(thread);
}

// The content view may not come from a widget, so the answer goes through an adapter lookup; null
// without a window.
IWidget* CWindowBase::GetContent()
{
    Kit::CNSWindow* window = OSXGUIUtils::AsNSWindow(static_cast<id>(m_Window));
    if (!window)
        return nullptr;
    return CWidgetAdapter::GetOrCreate(window->GetContentView());
}

void CWindowBase::SetContent(IWidget* content, int ownership)
{
    HoldContent(content, ownership);
    Kit::CNSWindow* window = OSXGUIUtils::AsNSWindow(static_cast<id>(m_Window));
    Kit::CNSView* view =
        content ? OSXGUIUtils::AsNSView(static_cast<id>(content->GetSystemHandle())) : nullptr;
    if (window && view)
    {
        // The frame is read first because AppKit resizes a content view to fit its window. Setting
        // the content size afterwards makes the window follow the view: a 300 by 200 view gives a
        // 300 by 200 content area.
        const Kit::NSRect frame = view->GetFrame();
        window->SetContentView(view);
        window->SetContentSize(frame.size);
    }
}

// Answers true only if the window still exists at the end; a handler may have closed it on the
// way.
bool CWindowBase::CreateSystemWindow(NativeWindowHandle parent, Class windowClass,
                                     const char* baseName, unsigned long styleMask)
{
    if (m_Window)
    {
        // The old window's destroy calls out (its handler may delete this object): a window
        // that went makes nothing.
        const System::LivenessTokenPtr alive = m_Liveness;
        DestroySystemObject();
        if (!alive->IsAlive())
            return false;
    }
    const Core::C2DPoint top = m_Position;
    const Core::C2DSize size = m_Size;
    Class cls = GetOrCreateClass(windowClass, baseName);
    if (!cls)
    {
        // GetOrCreateClass has already stored the superclass; a failed creation must not leave it
        // behind without a window.
        m_WindowClass = nullptr;
        return false;
    }
    const double screenHeight = OSXGUIUtils::GetMainScreenFrame().size.height;
    // Portable positions count down from the top, AppKit's count up from the bottom. A window as
    // tall as the screen with top.y 0 gets TopRow(h) - 0 - TopRow(h) = 0; with top.y 30 it gets
    // -30, which is 30 lower.
    const Kit::NSRect frame = Kit::NSMakeRect(
        top.x, OSXGUIUtils::TopRow(screenHeight) - top.y - OSXGUIUtils::TopRow(size.height),
        size.width, size.height);
    // m_Size is the outer size, title bar included, while a window is created from its content
    // rectangle.
    const Kit::NSRect content = Kit::CNSWindow::ContentRectForFrameRect(frame, styleMask);
    Kit::CNSWindow* window = Kit::CNSWindow::New(cls, content, styleMask, 2, true);
    if (!window)
    {
        m_WindowClass = nullptr;
        return false;
    }
    // Messages sent during New found no object and got the unbound answers; from here on they
    // reach the hooks.
    Private::SetBinding(window, kWindowBaseMember, this);
    window->SetAutorecalculatesKeyViewLoop(true);
    if (Kit::CNSWindow* parentWindow = OSXGUIUtils::AsNSWindow(static_cast<id>(parent)))
    {
        parentWindow->AddChildWindow(window, Kit::kNSWindowAbove);
        // A child is raised to its parent's level but never lowered: 0 under a parent at 3 becomes
        // 3, while 3 under a parent at 0 stays.
        if (window->GetLevel() < parentWindow->GetLevel())
            window->SetLevel(parentWindow->GetLevel());
    }
    m_Window = window;
    SetOwnerThread(Kit::CNSThread::CurrentThread());
    // OnCreate, the destroy of a refused window and showing it (the key-window change) call
    // out, and any of them may delete this object: creation then answers false and touches
    // nothing of it again.
    const System::LivenessTokenPtr alive = m_Liveness;
    Private::COSXOpenEvent openEvent(Core::C2DRectangle(top, size));
    IWidgetEventsTarget* handler = GetWindowEventsHandler();
    // Without a handler, creation goes ahead. A handler answering false has the new window
    // destroyed before it was shown here.
    if (handler && !handler->OnCreate(openEvent))
    {
        if (!alive->IsAlive())
            return false;
        DestroySystemObject();
        if (alive->IsAlive())
            m_Window = nullptr;
        return false;
    }
    if (!alive->IsAlive())
        return false;
    // OnCreate may have destroyed the window yet kept the object.
    if (m_Window)
    {
        // Observing starts after OnCreate, so a resize made inside it does not reach
        // HandleResized.
        StartObservingWindow();
        // The close then gives up the creation reference, and with no other holder the dealloc
        // follows at once.
        window->SetReleasedWhenClosed(true);
        window->RecalculateKeyViewLoop();
        if (IButton* button = m_DefaultButtons.GetDefaultButton())
            m_DefaultButtons.SetDefaultButton(button);
        NativeWindow::Show(m_Window, m_Shown);
        if (!alive->IsAlive())
            return false;
        if (m_Window)
        {
            // Values set on the object while there was no window are applied to the new one.
            NativeWindow::SetEnabled(m_Window, m_Enabled);
            NativeWindow::SetTitle(m_Window, m_Title.GetString());
            NativeWindow::SetAlpha(m_Window, m_Opacity);
        }
    }
    return m_Window != nullptr;
}

// If the close frees the window, OnWindowDealloc has done the teardown and cleared m_Window, so
// the rest is skipped. If someone else still holds the window, the listeners, the destroy hook and
// the unbinding run here, and its later dealloc takes the unbound path.
void CWindowBase::DestroySystemObject()
{
    if (!m_Window)
        return;
    // The close ends the edit in the window and runs its dealloc; they, the system listeners
    // and the destroy handler may delete this object.
    const System::LivenessTokenPtr alive = m_Liveness;
    NativeWindow::Close(m_Window);
    if (!alive->IsAlive() || !m_Window)
        return; // deleted, or the close released the window and its dealloc let go of it
    m_SystemEvents.Notify();
    if (!alive->IsAlive())
        return;
    // No native message stands behind this destroy, so the event carries neither receiver nor
    // selector.
    COSXNativeEvent event(nullptr, nullptr);
    OnNativeDestroy(event);
    if (!alive->IsAlive())
        return;
    if (m_Window)
    {
        Private::SetBinding(static_cast<id>(m_Window), kWindowBaseMember, nullptr);
        StopObservingWindow();
    }
    m_Window = nullptr;
    m_WindowClass = nullptr;
}

void CWindowBase::HandleResized()
{
    // OnResized and each listener may delete this object.
    const System::LivenessTokenPtr alive = m_Liveness;
    // Updated before anyone is told, so handlers and listeners read the new size.
    m_Size = NativeWindow::GetSize(m_Window);
    OnResized();
    if (!alive->IsAlive())
        return;
    m_SizeEvents.Notify();
    if (!alive->IsAlive())
        return;
    Private::CDummyEvent dummy;
    NotifyEvents(dummy);
}

CWindow::CWindow() : m_EventsHandler(*this), m_KeyboardTarget(*this), m_Modal(false) {}

// m_Window stays set, as the base destructor needs it to close the window.
CWindow::~CWindow()
{
    // Nothing reaches the derived parts from the window while the base closes it.
    if (m_Window)
        Private::SetBinding(static_cast<id>(m_Window), kWindowBaseMember, nullptr);
}

void CWindow::CreateClass(Class cls)
{
    // The Objective-C runtime accepts instance variables only until a class is registered, so this
    // belongs in CreateClass. "^v" is the type encoding of a plain pointer.
    Private::AddBindingVariable(cls, kWindowBaseMember, "^v");
    CWindowBase::CreateClass(cls);
}

// A light widget's child window is created in the host widget instead, so it is first moved by the
// parent's position within that host's system parent.
bool CWindow::CreateInLightWidget(ILightWidget& parent)
{
    IWidget* host = parent.GetHostWidget();
    if (!host)
        return false;
    MoveBy(parent.GetPositionInSystemParent());
    return CreateInObject(*host);
}

bool CWindow::CreateInWindow(IWindow& parent)
{
    return CreateNativeWindow(parent.GetSystemHandle());
}

bool CWindow::CreateInObject(IObject& parent)
{
    return CreateNativeWindow(parent.GetParentSystemWindow());
}

// The handler runs while the binding and the invoker are still in place. It may delete the window,
// so the base part needs the check.
void CWindow::OnNativeDestroy(COSXNativeEvent& event)
{
    const System::LivenessTokenPtr alive = GetLiveness();
    GetEventsHandler().OnDestroy(event);
    if (alive->IsAlive())
        CWindowBase::OnNativeDestroy(event);
}

void CWindow::OnNativeKeyEvent(COSXNativeNSEvent& event)
{
    if (Private::IsNSEventKeyDown(event.GetNSEvent(), KeyCode::kEscape) && IsEscapeClosing())
    {
        // The destroy may delete this object, so the key is not passed on and nothing follows.
        DestroySystemObject();
        return;
    }
    CallNativeDefault(event);
}

// Does not ask the superclass: AppKit refuses key status to windows without a title bar or resize
// bar.
void CWindow::OnCanBecomeKeyWindow(COSXNativeBoolReturnEvent& event)
{
    event.SetResult(Kit::YES);
}

// Ends the loop started by RunModal, which would otherwise keep running for a closed window.
void CWindow::OnWillClose()
{
    if (m_Modal)
        Kit::NSApp()->StopModal();
}

bool CWindow::CreateStandardWindow(NativeWindowHandle parent)
{
    return CreateSystemWindow(parent, Kit::CNSWindow::GetNSWindowClass(), "CWindow",
                              Kit::kNSTitledWindowMask | Kit::kNSClosableWindowMask);
}

bool CWindow::CreatePanel(NativeWindowHandle parent)
{
    if (!CreateSystemWindow(parent, Kit::CNSWindow::GetNSPanelClass(), "CWindow",
                            Kit::kNSTitledWindowMask | Kit::kNSUtilityWindowMask))
        return false;
    Kit::CNSWindow* panel = OSXGUIUtils::AsNSWindow(static_cast<id>(m_Window));
    if (panel)
    {
        if (Kit::CNSView* zoom = panel->StandardWindowButton(2))
            zoom->SetHidden(true);
        if (Kit::CNSView* miniaturize = panel->StandardWindowButton(1))
            miniaturize->SetHidden(true);
        // The parent was needed for creation only; the level taken from it is not reset here.
        panel->SetParentWindow(nullptr);
    }
    return true;
}

void CWindow::RunModal()
{
    COSXAutoreleasePool pool;
    Kit::CNSWindow* window = OSXGUIUtils::AsNSWindow(static_cast<id>(m_Window));
    if (!window)
        return;
    // Set before the loop starts, since OnWillClose reads it to stop the loop.
    m_Modal = true;
    // What runs inside the loop may delete this object (a handler of its close).
    const System::LivenessTokenPtr alive = GetLiveness();
    // The window releases itself on closing; this reference keeps it valid until the loop has
    // returned.
    Kit::Retain(window);
    Kit::NSApp()->RunModalForWindow(window);
    if (alive->IsAlive())
        m_Modal = false;
    Kit::Release(window);
}

// Moves the window passed in, not this one; AppKit's center places it relative to the screen.
void CWindow::CenterOnOwner(IWindow& window)
{
    if (Kit::CNSWindow* nsWindow =
            OSXGUIUtils::AsNSWindow(static_cast<id>(window.GetSystemHandle())))
        nsWindow->Center();
}

} // namespace GUI
} // namespace Zephal
