#pragma once
// Real Kit windows and views for widget and window roots under test (no fake of the native
// operations): CKitHost makes a window whose content view hosts plain views at framework
// rectangles; a widget root under test is given one of them as its native view. Views belong to
// their superviews; the host releases the window (and with it every view) when it goes, so it
// must go before the Kit shuts down. Count(selector) reads the Kit's selector counters.
//
// AddView(rect, parent, enableable): an enableable view's class answers setEnabled: and keeps
// the value (IsViewEnabled), as a control would.
//
// Threads: the test's own thread only.

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Kit/Runtime.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

namespace GUITest
{

namespace Kit = ::Platform::Kit;

inline Kit::Class GetEnableableViewClass()
{
    static const char* const name = "GUITest_EnableableView";
    if (Kit::Class cls = Kit::LookUpClass(name))
        return cls;
    Kit::Class cls = Kit::AllocateClassPair(Kit::CNSView::GetNSViewClass(), name);
    Kit::AddIvar(cls, "enabled", sizeof(void*), 3, "^v");
    Kit::AddMethod(cls, Kit::RegisterSelector("setEnabled:"),
                   static_cast<Kit::ImpVoidBOOL>(
                       [](Kit::id self, Kit::SEL, Kit::BOOL value) {
                           Kit::SetInstanceVariable(self, "enabled",
                                                    reinterpret_cast<void*>(value ? 2 : 1));
                       }));
    Kit::RegisterClassPair(cls);
    return cls;
}

// 1 disabled, 2 enabled, 0 never told.
inline int IsViewEnabled(void* view)
{
    void* value = nullptr;
    Kit::GetInstanceVariable(static_cast<Kit::id>(view), "enabled", &value);
    return static_cast<int>(reinterpret_cast<intptr_t>(value));
}

inline uint64_t Count(const char* selector)
{
    return Kit::GetSelectorCount(selector);
}

class CKitHost
{
public:
    // A window of that content size whose frame origin is at (x, y) in Kit screen coordinates.
    explicit CKitHost(const Zephal::Core::C2DSize& content = Zephal::Core::C2DSize(200, 150),
                      unsigned long style = Kit::kNSTitledWindowMask, double x = 100,
                      double y = 100)
    {
        window = Kit::CNSWindow::New(Kit::CNSWindow::GetNSWindowClass(),
                                     Kit::NSMakeRect(x, y, content.width, content.height), style);
        window->SetReleasedWhenClosed(false);
        contentView = window->GetContentView();
    }
    ~CKitHost()
    {
        window->Close();
        Kit::Release(window);
    }
    CKitHost(const CKitHost&) = delete;
    CKitHost& operator=(const CKitHost&) = delete;

    // A new view at a framework rectangle of the parent (the content view by default), owned
    // by the parent.
    Kit::CNSView* AddView(const Zephal::Core::C2DRectangle& rect, Kit::CNSView* parent = nullptr,
                          bool enableable = false)
    {
        Kit::CNSView* into = parent ? parent : contentView;
        Kit::CNSView* view = Kit::CNSView::New(
            enableable ? GetEnableableViewClass() : Kit::CNSView::GetNSViewClass(),
            Zephal::GUI::OSXGUIUtils::RectToNativeInView(into, rect));
        into->AddSubview(view);
        Kit::Release(view);
        return view;
    }

    Kit::CNSWindow* window;
    Kit::CNSView* contentView;
};

} // namespace GUITest
