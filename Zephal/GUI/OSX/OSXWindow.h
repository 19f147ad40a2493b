#pragma once
// CWindowBase and CWindow: a portable window root on a platform window or panel made from a
// run-time subclass of the platform window class ("CWindow_NSWindow", "CWindow_NSPanel",
// "CGUIWindow_NSWindow" after the module prefix) that carries the window object in
// "m_GUIWindowBaseMember" and routes key, key-window, resize, close and dealloc calls back.
//
// Creation (CreateSystemWindow): the stored frame (top-left in framework screen coordinates)
// becomes a platform frame against the first screen (origin y = max(H-1,0) - top - max(h-1,0)),
// the content rectangle comes from the frame and the style; the window is bound, made a child of
// a parent window (raised to the parent's level when below it), and the events handler's
// OnCreate may refuse it (the window is destroyed again: false). Then the window observes its
// own resize and close, is released when closed, and gets the stored default button, shown
// flag, title and opacity.
//
// Teardown: DestroySystemObject closes the window (detached from its parent); closing may
// already run its dealloc (OnWindowDealloc: destroy events, OnNativeDestroy, general events,
// the platform's dealloc); otherwise the destroy events and OnNativeDestroy run here and the
// window is unbound. Either way the handle is cleared once, so a later DestroySystemObject does
// nothing. The destructor unbinds and closes a window still attached.
//
// Dispatch survives its handlers: the events handler, OnResized and every listener (system,
// size, focus, general events) may delete the window object. Creation (the destroy of a window
// it replaces included: a window object deleted there makes nothing, false), the dealloc, the
// destroy, the resize and the modal loop hold the object's liveness token across each call out
// and touch nothing of the object once it is dead; a dealloc whose object died on the way
// still reaches the platform window's superclass. Derived windows that do more after calling
// out check the same token (GetLiveness).
//
// CWindow: canBecomeKeyWindow answers YES (borderless windows included); Escape (key down,
// key code 4) closes the window when EnableDefaultButton(true) was called, else the key goes to
// the platform; RunModal runs the application's modal loop for the window until it closes.
//
// SetContent(widget, ownership): holds the widget through CWindowRoot::HoldContent (the same
// owned widget again only takes the new flag: it is never deleted while held); a widget with a
// view becomes the window's content view and the window takes the view's size.
//
// Threads: the UI thread that made the window; other threads hand work over with
// GetThreadInvoker.

#include "Platform/Kit/Runtime.h"
#include "Zephal/GUI/NativeKeyboardTarget.h"
#include "Zephal/GUI/NativeWidgetEventsHandler.h"
#include "Zephal/GUI/OSX/OSXNativeEvent.h"
#include "Zephal/GUI/OSX/OSXThreadInvoker.h"
#include "Zephal/GUI/OSX/OSXTimerProvider.h"
#include "Zephal/GUI/WindowRoot.h"

namespace Zephal
{
namespace GUI
{

class CWindowBase : public CWindowRoot
{
public:
    CWindowBase();
    ~CWindowBase() override;

    // The window object bound to a platform window, null when none.
    static CWindowBase* FromSystemWindow(NativeWindowHandle window);

    IWidget* GetContent() override;
    void SetContent(IWidget* content, int ownership) override;
    void DestroySystemObject() override;
    System::ITimerProvider& GetTimerProvider() override { return m_TimerProvider; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_ThreadInvoker; }

    virtual void CreateClass(::Platform::Kit::Class cls);
    virtual void StartObservingWindow();
    virtual void StopObservingWindow();
    virtual void OnWindowDealloc(Private::COSXNativeEvent& event);
    virtual void OnNativeEvent(Private::COSXNativeNSEvent& event);
    void CallNativeDefault(INativeEvent& event) override;
    virtual void OnNativeDestroy(Private::COSXNativeEvent& event);
    virtual void OnNativeKeyEvent(Private::COSXNativeNSEvent& event);
    virtual void OnResized() {}
    virtual void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event);
    virtual void OnCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event);
    virtual void OnWillClose() {}
    virtual void SetOwnerThread(::Platform::Kit::id thread);
    // Reaches the events handler (CWindow's).
    virtual IWidgetEventsTarget* GetWindowEventsHandler() { return nullptr; }

    // See above; true when the window exists afterwards.
    bool CreateSystemWindow(NativeWindowHandle parent, ::Platform::Kit::Class windowClass,
                            const char* baseName, unsigned long styleMask);
    void HandleResized();
    ::Platform::Kit::Class GetWindowClass() const { return m_WindowClass; }
    // Alive until the object is destroyed. Copy it before a call that may delete the object
    // and check it before touching the object again.
    const System::LivenessTokenPtr& GetLiveness() const { return m_Liveness; }

protected:
    ::Platform::Kit::Class GetOrCreateClass(::Platform::Kit::Class windowClass,
                                            const char* baseName);
    void NotifyEvents(const IEvent& event);

    ::Platform::Kit::Class m_WindowClass;
    COSXTimerProvider m_TimerProvider;
    COSXThreadInvoker m_ThreadInvoker;

private:
    friend struct SWindowMethods;
    System::LivenessTokenPtr m_Liveness;
};

class CWindow : public CWindowBase, public virtual ICreatableWindow
{
public:
    CWindow();
    ~CWindow() override;

    bool Create(ILightWidget& parent) override { return CreateInLightWidget(parent); }
    bool Create(IWidget& parent) override { return CreateInObject(parent); }
    bool Create(IWindow& parent) override { return CreateInWindow(parent); }
    bool Create(NativeWindowHandle parent) { return CreateNativeWindow(parent); }

    virtual bool CreateInLightWidget(ILightWidget& parent);
    virtual bool CreateInWindow(IWindow& parent);
    virtual bool CreateInObject(IObject& parent);
    virtual bool CreateNativeWindow(NativeWindowHandle parent) = 0;
    virtual IWidgetEventsTarget& GetEventsHandler() { return m_EventsHandler; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_KeyboardTarget; }
    IWidgetEventsTarget* GetWindowEventsHandler() override { return &GetEventsHandler(); }

    void CreateClass(::Platform::Kit::Class cls) override;
    void OnNativeDestroy(Private::COSXNativeEvent& event) override;
    void OnNativeKeyEvent(Private::COSXNativeNSEvent& event) override;
    void OnCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event) override;
    void OnWillClose() override;

    bool CreateStandardWindow(NativeWindowHandle parent);
    bool CreatePanel(NativeWindowHandle parent);
    void RunModal();
    bool IsModal() const { return m_Modal; }

    // Centres a window on the window it was made in (a dialog on its editor, on the editor's
    // monitor), or on the main screen when it was made in none.
    static void CenterOnOwner(IWindow& window);

protected:
    CNativeWidgetEventsHandler m_EventsHandler;
    CNativeKeyboardTarget m_KeyboardTarget;
    bool m_Modal;
};

} // namespace GUI
} // namespace Zephal
