/*
 * Creates the editor's native window above its parent and sends key downs that reach it back to
 * the host. The title set at creation matters later, because the key path walks the window list
 * from the front and skips windows bearing it. The time stamp kept between calls stops a reposted
 * event from circling.
 */
#include "ZephalExt/RTASPlugin/MyRTASWindow.h"

#include "Platform/Carbon/CarbonWindow.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

namespace ZephalExt
{
namespace RTASPlugin
{

namespace Kit = ::Platform::Kit;
namespace Carbon = ::Platform::Carbon;
using Zephal::GUI::OSXGUIUtils::AsNSEvent;
using Zephal::GUI::OSXGUIUtils::AsNSWindow;

namespace
{

// A host whose window list loops must not hang the key path.
const int kMaxHostWindows = 4096;

// The title of a host window differs from the given one (false when it cannot be read).
bool HasOtherTitle(Carbon::WindowRef window, const Kit::CNSString* own)
{
    Platform::Quartz::StringRef title = nullptr;
    // An unreadable title counts as no match, so the search moves on to the next window.
    if (Carbon::CopyWindowTitleAsCFString(window, &title) != Carbon::noErr || title == nullptr)
        return false;
    Kit::CNSString* text = Kit::CNSString::NewWithUTF8String(title->GetUTF8().c_str());
    // The copy belongs to this function; it can go now because the text was built from its UTF-8
    // form.
    Platform::Quartz::Release(title);
    const bool other = text != nullptr && !text->IsEqualToString(own);
    Kit::Release(text);
    return other;
}

} // namespace

bool CMyRTASWindow::CreateNativeWindow(Zephal::GUI::NativeWindowHandle parent)
{
    SetTitle(kRTASWindowTitle);
    if (!CreateSystemWindow(parent, Kit::CNSWindow::GetNSWindowClass(), "CGUIWindow", 0))
        return false;
    Kit::CNSWindow* window = AsNSWindow(static_cast<Kit::id>(GetSystemHandle()));
    Kit::CNSWindow* parentWindow = AsNSWindow(static_cast<Kit::id>(parent));
    if (window != nullptr)
    {
        window->SetExcludedFromWindowsMenu(true);
        window->SetHasShadow(false);
        // Without a parent the number is 0, which AppKit takes as above every window of the same
        // level.
        window->OrderWindow(Kit::kNSWindowAbove,
                            parentWindow != nullptr ? parentWindow->GetWindowNumber() : 0);
    }
    return true;
}

void CMyRTASWindow::OnNativeKeyEvent(Zephal::GUI::Private::COSXNativeNSEvent& event)
{
    Kit::CNSEvent* key = AsNSEvent(event.GetNSEvent());
    if (key == nullptr || key->GetType() != Kit::kNSKeyDown)
    {
        CWindow::OnNativeKeyEvent(event);
        return;
    }
    if (key->GetTimestamp() == m_LastKeyTimestamp)
        return;
    // Stored before the search, so a key that finds no target also counts as seen.
    m_LastKeyTimestamp = key->GetTimestamp();

    Kit::CNSString* own = Kit::CNSString::NewWithUTF8String(GetTitle());
    Carbon::WindowRef target = nullptr;
    Carbon::WindowRef candidate = Carbon::FrontNonFloatingWindow();
    for (int n = 0; n < kMaxHostWindows && Carbon::IsValidWindowPtr(candidate); ++n)
    {
        if (HasOtherTitle(candidate, own))
        {
            target = candidate;
            break;
        }
        // Only the first candidate may be of another class; from here on the walk takes visible
        // document windows.
        candidate = Carbon::GetNextWindowOfClass(candidate, Carbon::kDocumentWindowClass, true);
    }
    Kit::Release(own);
    if (target == nullptr)
        return;
    // Activation comes before posting, so that the key window has changed when the event is
    // dispatched.
    Carbon::ActivateWindow(target, true);
    Kit::NSApp()->PostEvent(key, true);
}

} // namespace RTASPlugin
} // namespace ZephalExt
