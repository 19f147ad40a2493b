// The application classes, made with the Foundation classes on first use of the class table,
// the bridges of Quartz strings and fonts, string text access and the presenter hook.
#include "Platform/GL/NSOpenGLContext.h"
#include "Platform/GL/NSOpenGLPixelFormat.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSFont.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSPopUpButton.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Platform/Kit/NSScrollView.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTabView.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzString.h"

#include <atomic>

namespace Platform
{
namespace Kit
{
namespace
{
// Null until SetPresenter is called, so users of GetPresenter must expect null. The pointer is
// constant-initialised and can be read even while other statics are still being constructed.
std::atomic<IKitPresenter*> g_Presenter{nullptr};

// Every window is displayed after each pass of the UI thread's run loop, in every mode.
void DisplayAfterPass()
{
    CNSWindow::DisplayAllWindows();
}
} // namespace

namespace Internal
{

// The getters' results are dropped because the calls are made for their effect. The same function
// also ties Quartz strings to the NSString class and installs the display hook.
void DefineAppKitClasses()
{
    BridgeQuartzType(Platform::Quartz::StringGetTypeID(), CNSString::GetNSStringClass());
    CNSResponder::GetNSResponderClass();
    CNSEvent::GetNSEventClass();
    CNSView::GetNSViewClass();
    CNSTrackingArea::GetNSTrackingAreaClass();
    CNSGraphicsContext::GetNSGraphicsContextClass();
    CNSWindow::GetNSWindowClass();
    CNSWindow::GetNSPanelClass();
    CNSApplication::GetNSApplicationClass();
    CNSCursor::GetNSCursorClass();
    CNSColor::GetNSColorClass();
    CNSFont::GetNSFontClass();
    // Controls, menus, alerts and panels.
    CNSCell::GetNSCellClass();
    CNSControl::GetNSControlClass();
    CNSButton::GetNSButtonClass();
    CNSButton::GetNSButtonCellClass();
    CNSPopUpButton::GetNSPopUpButtonClass();
    CNSPopUpButtonCell::GetNSPopUpButtonCellClass();
    CNSTextField::GetNSTextFieldClass();
    CNSMenu::GetNSMenuClass();
    CNSMenuItem::GetNSMenuItemClass();
    CNSAlert::GetNSAlertClass();
    CNSSavePanel::GetNSSavePanelClass();
    CNSSavePanel::GetNSOpenPanelClass();
    // Passes a plain function that holds no state; it reaches the windows through CNSWindow's
    // static call.
    SetAfterPassHook(&DisplayAfterPass);
    // Tab, scroll and OpenGL views.
    CNSClipView::GetNSClipViewClass();
    CNSScrollView::GetNSScrollViewClass();
    CNSTabView::GetNSTabViewClass();
    CNSTabViewItem::GetNSTabViewItemClass();
    CNSOpenGLPixelFormat::GetNSOpenGLPixelFormatClass();
    CNSOpenGLContext::GetNSOpenGLContextClass();
}

// Puts shared state back step by step: the application object, deferred alerts, the current
// cursor, the pixel format policy (a default-constructed one replaces whatever was set) and the
// scripts.
void ResetAppKit()
{
    NSApp()->Reset();
    CNSAlert::DropDeferred();
    CNSCursor::ResetCurrent();
    SetPixelFormatPolicy(SPixelFormatPolicy());
    Scripts::ResetScripts();
}

// Reads the text of either kind of string, Quartz or Kit, into one UTF-8 std::string. On false,
// for null or an object of another kind, text keeps its old value; on success it is written
// through unchecked, so it must not be null.
bool GetStringText(id object, std::string* text)
{
    if (!object)
        return false;
    // The exact Quartz type is tested first, since the cast to StringRef is valid only for that
    // type.
    if (Platform::Quartz::GetTypeID(object) == Platform::Quartz::StringGetTypeID())
    {
        *text = static_cast<Platform::Quartz::StringRef>(object)->GetUTF8();
        return true;
    }
    // The class test alone does not suffice: the cast needs a Kit object behind the id, so a null
    // from AsKitObject ends in false.
    if (Kit::IsKindOfClass(object, CNSString::GetNSStringClass()) && AsKitObject(object))
    {
        *text = static_cast<CNSString*>(AsKitObject(object))->GetUTF8String();
        return true;
    }
    return false;
}

} // namespace Internal

// Stores the bare pointer and deletes neither the old nor the new presenter, so its lifetime is
// the caller's concern.
void SetPresenter(IKitPresenter* presenter)
{
    g_Presenter.store(presenter, std::memory_order_release);
}

IKitPresenter* GetPresenter()
{
    // Pairs with the release store: a thread that sees the pointer also sees what was written to
    // the presenter before it was set.
    return g_Presenter.load(std::memory_order_acquire);
}

} // namespace Kit
} // namespace Platform
