/*
 * Keeps the editor's window placed over the host's window and carries the editor's size and
 * opacity changes to the host. The host side drives it through GetViewSize, which may build the
 * editor early, and Attach; the editor side drives it through two command members registered in
 * the constructor and removed in the destructor. Attach sets m_HostWindow, m_Attached and
 * m_LastSize, and the event handlers test them to decide whether there is anything to pass on. An
 * existing native child window is unparented or destroyed before the wrapper it hangs from is
 * released.
 */
#include "ZephalExt/RTASPlugin/RTASPluginViewHelper.h"

#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/PlatformServices.h"
#include "Zephal/GUI/Widget.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ZephalExt
{
namespace RTASPlugin
{

namespace Kit = ::Platform::Kit;
namespace Carbon = ::Platform::Carbon;
using Platform::HostSDK::MakeFourCharCode;
using Platform::HostSDK::SViewRect;
using Zephal::Core::C2DPoint;
using Zephal::Core::C2DSize;
using Zephal::GUI::COSXAutoreleasePool;
using Zephal::GUI::IWidget;
using Zephal::GUI::OSXGUIUtils::AsNSWindow;

namespace
{

// Activating a host window makes its Cocoa wrapper the key window, so that a key event posted
// to the application goes to the host through it.
void MakeForeignWindowKey(Carbon::WindowRef window)
{
    // Converted first, so that the comparison below is between two pointers of the same type; a
    // window with no wrapper in the list leaves the key window as it is.
    const Platform::Carbon::IForeignWindowSource* source = window;
    for (Kit::CNSWindow* candidate : Kit::CNSWindow::GetAllWindows())
        if (candidate->IsForeign() && candidate->GetForeignSource() == source)
        {
            candidate->MakeKeyWindow();
            return;
        }
}

// Copies the four bytes in native order; memcpy puts no alignment demand on the target address.
void Put32(unsigned char* at, int32_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

// A height of 40000 becomes 32767, where a bare cast to 16 bits would give -25536; a negative size
// becomes 0.
SViewRect RectOfSize(const C2DSize& size)
{
    SViewRect rect;
    rect.top = 0;
    rect.left = 0;
    // The host counts in 16 bits: a size beyond is held to the range, never wrapped to negative.
    rect.bottom = static_cast<int16_t>(std::min(std::max(size.height, 0), 32767));
    rect.right = static_cast<int16_t>(std::min(std::max(size.width, 0), 32767));
    return rect;
}

} // namespace

void MakeResizeRecord(int32_t hostReference, unsigned char (&record)[kResizeRecordLength])
{
    // The parameter is a reference to the array, so sizeof gives its 38 bytes and not a pointer's
    // size. Nothing below writes bytes 24 to 35, so their zeros come from here.
    std::memset(record, 0, sizeof(record));
    Put32(record + 0, hostReference);
    Put32(record + 4, static_cast<int32_t>(MakeFourCharCode("SETV")));
    Put32(record + 8, static_cast<int32_t>(MakeFourCharCode("WNRS")));
    Put32(record + 12, static_cast<int32_t>(MakeFourCharCode("DGDN")));
    Put32(record + 16, static_cast<int32_t>(MakeFourCharCode("Proc")));
    Put32(record + 20, hostReference);
    const int16_t number = 38;
    // Two bytes from byte 36 end exactly at kResizeRecordLength; a longer field here would write
    // past the array.
    std::memcpy(record + 36, &number, sizeof(number));
}

CRTASPluginViewHelper::CRTASPluginViewHelper(Zephal::Audio::Plugin::IPluginGUI* editor,
                                             CRTASEffectProcess* process)
    : m_ResizeCommand(this, &CRTASPluginViewHelper::OnEditorResized), m_Editor(editor),
      m_Process(process), m_OwnView(nullptr), m_Window(nullptr), m_HostWindow(nullptr),
      m_LastSize(0, 0), m_OpacityCommand(this, &CRTASPluginViewHelper::OnEditorOpacityChanged),
      m_Attached(false), m_CarbonWindow(nullptr), m_EditorOpened(false), m_ToldCut(false)
{
    // The handler is a free function without helper state, so it does not depend on this helper's
    // lifetime; the destructor leaves it installed.
    Carbon::SetActivationHandler(MakeForeignWindowKey);
    {
        // The pool lives only for this block. The view stays, because the helper holds its own
        // reference until the destructor releases it.
        COSXAutoreleasePool pool;
        m_OwnView = Kit::CNSView::New(Kit::CNSView::GetNSViewClass());
    }
    m_Window = new CMyRTASWindow();
    m_Editor->GetSizeChangedEvents().AddListener(m_ResizeCommand);
    m_Editor->GetOpacityChangedEvents().AddListener(m_OpacityCommand);
}

CRTASPluginViewHelper::~CRTASPluginViewHelper()
{
    {
        COSXAutoreleasePool pool;
        // The editor's view sits in one of the views that go now.
        if (m_EditorOpened)
            m_Editor->Close();
        m_EditorOpened = false;
        // The listeners stay registered until further down, so a size event raised while the views
        // go must find the helper detached.
        m_Attached = false;
        Kit::Release(m_OwnView);
        m_OwnView = nullptr;
        m_Window->DestroySystemObject();
        ReleaseHostWindow();
        // The editor outlives the helper, and the commands are members that call back into it:
        // left in the editor's lists, they would be called after their destruction.
        m_Editor->GetSizeChangedEvents().RemoveListener(&m_ResizeCommand);
        m_Editor->GetOpacityChangedEvents().RemoveListener(&m_OpacityCommand);
    }
    // Deleted outside the block, once the pool has drained, so that native objects released late
    // still go before the framework window object.
    delete m_Window;
}

void CRTASPluginViewHelper::ReleaseHostWindow()
{
    // The wrapper gives back the Carbon window's reference when it goes, as a Cocoa window
    // made over a window reference does.
    Kit::Release(m_HostWindow);
    // OnEditorOpacityChanged takes a null pointer to mean that there is no host window to update.
    m_HostWindow = nullptr;
    Carbon::CFRelease(m_CarbonWindow);
    m_CarbonWindow = nullptr;
}

void CRTASPluginViewHelper::Attach(Carbon::CGrafPtr port)
{
    COSXAutoreleasePool pool;
    if (port == nullptr)
    {
        m_Editor->Close();
        m_EditorOpened = false;
        m_Window->DestroySystemObject();
        ReleaseHostWindow();
        m_Attached = false;
        return;
    }
    Carbon::WindowRef carbonWindow = Carbon::GetWindowFromPort(port);
    if (carbonWindow == nullptr)
        return;

    // A null handle means that no native window exists, which is the case on the first attach and
    // again after each detach; the window is then created below instead of re-parented.
    Kit::CNSWindow* window = AsNSWindow(static_cast<Kit::id>(m_Window->GetSystemHandle()));
    if (window != nullptr)
        window->SetParentWindow(nullptr);
    ReleaseHostWindow();

    m_CarbonWindow = Carbon::CFRetain(carbonWindow);
    m_HostWindow = Kit::CNSWindow::NewWithWindowRef(nullptr, carbonWindow);

    if (window != nullptr)
    {
        window->SetParentWindow(m_HostWindow);
        window->OrderWindow(Kit::kNSWindowAbove,
                            m_HostWindow != nullptr ? m_HostWindow->GetWindowNumber() : 0);
    }
    else
    {
        // Empty and hidden at creation, so that nothing shows before the window has its position
        // and the content its size.
        m_Window->SetSize(C2DSize(0, 0));
        m_Window->Show(false);
        m_Window->CreateNativeWindow(m_HostWindow);
    }

    IWidget* content = m_Window->GetContent();
    if (content == nullptr)
        return;
    m_Editor->Open(content->GetSystemHandle());
    m_EditorOpened = true;
    m_Attached = true;

    // Bounds starting at left -10, top -40 give the offset (10, 40), so a content area at (100,
    // 200) on the screen puts the window at (110, 240). If either edge is above 0 the offset stays
    // (0, 0).
    C2DPoint offset(0, 0);
    Carbon::Rect bounds;
    Carbon::GetPortBounds(port, &bounds);
    if (bounds.left <= 0 && bounds.top <= 0)
        offset = C2DPoint(-bounds.left, -bounds.top);
    // A host window wrapper may have no content view of its own: its content area then
    // stands for it.
    C2DPoint position(0, 0);
    if (Kit::CNSView* hostContent =
            m_HostWindow != nullptr ? m_HostWindow->GetContentView() : nullptr)
        position = Zephal::GUI::NativeView::GetScreenPosition(hostContent);
    else if (m_HostWindow != nullptr)
        Zephal::GUI::NativeWindow::ClientToScreen(m_HostWindow, position);
    position = C2DPoint(position.x + offset.x, position.y + offset.y);

    // Taken before the window is shown: a later event with this same size sends the host no resize
    // request.
    m_LastSize = m_Editor->GetSize();

    m_Window->SetPosition(position);
    m_Editor->Show(true);
    content->SetSize(m_Editor->GetSize());
    m_Window->Show(true);

    if (m_HostWindow != nullptr)
    {
        m_HostWindow->SetAlphaValue(0.0);
        m_HostWindow->SetAlphaValue(m_Editor->GetOpacity());
    }
    TellWhenCut(m_LastSize); // last: the alert runs the user interface
}

void CRTASPluginViewHelper::GetViewSize(SViewRect* rect)
{
    // Once attached, the editor sits in the framework window's content and must not be opened in
    // the own view; only its size is read then.
    if (!m_Attached && m_OwnView != nullptr)
    {
        COSXAutoreleasePool pool;
        // A failed Open keeps an earlier true, so the destructor still closes an editor that was
        // opened before.
        m_EditorOpened = m_Editor->Open(m_OwnView) || m_EditorOpened;
    }
    if (rect != nullptr)
        *rect = RectOfSize(m_Editor->GetSize());
}

void CRTASPluginViewHelper::OnEditorResized()
{
    if (m_Process->GetPluginView() == nullptr || !m_Attached)
        return;
    const C2DSize size = m_Editor->GetSize();
    if (size == m_LastSize)
        return;
    // Stored before the host and the content are told, so that an event with the same size raised
    // by those steps stops at the comparison above.
    m_LastSize = size;
    m_Process->UpdateViewRect(RectOfSize(size));
    if (IWidget* content = m_Window->GetContent())
        content->SetSize(size);
    unsigned char record[kResizeRecordLength];
    MakeResizeRecord(m_Process->GetHostReference(), record);
    m_Process->SendHostMessage(record, kResizeRecordLength);
    TellWhenCut(size); // last: the alert runs the user interface
}

void CRTASPluginViewHelper::TellWhenCut(const C2DSize& size)
{
    // After the first alert the content counts as missing, which ends the method here.
    IWidget* content = m_ToldCut ? nullptr : m_Window->GetContent();
    if (content == nullptr)
        return;
    const C2DSize shown = content->GetSize();
    if (shown.width >= size.width && shown.height >= size.height)
        return;
    // Set before the alert opens: a resize handled while it is up would otherwise raise a second
    // one.
    m_ToldCut = true;
    // An editor of 1200 x 900 in a content of 1200 x 700 is reported as showing 1200 x 700. The
    // minimum matters when only one side is cut, as the other may exceed the editor's.
    const std::string text =
        "The editor is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
        " pixels, larger than the screen lets its window be: only its top-left " +
        std::to_string(std::min(shown.width, size.width)) + " x " +
        std::to_string(std::min(shown.height, size.height)) + " pixels are shown.";
    Zephal::GUI::Platform::ShowWarningMessage(m_Window->GetSystemHandle(), text.c_str(),
                                              "Editor Cut to the Screen");
}

// A change made while no host window is wrapped is not lost, since Attach reads the opacity again
// for the next wrapper.
void CRTASPluginViewHelper::OnEditorOpacityChanged()
{
    if (m_HostWindow == nullptr)
        return;
    m_HostWindow->SetAlphaValue(0.0);
    m_HostWindow->SetAlphaValue(m_Editor->GetOpacity());
}

bool CRTASPluginViewHelper::Snapshot(const char* path)
{
    Kit::CNSWindow* window = AsNSWindow(static_cast<Kit::id>(m_Window->GetSystemHandle()));
    if (window == nullptr || path == nullptr)
        return false;
    COSXAutoreleasePool pool;
    // Declared after the pool, so the driver is destroyed before the pool drains.
    Kit::CKitDriver driver;
    return driver.Snapshot(window, path);
}

} // namespace RTASPlugin
} // namespace ZephalExt
