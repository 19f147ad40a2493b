// The platform services of PlatformServices.h over the native layer, and the native alerts as
// the default message-box hook of Platform/System.
#include "Zephal/GUI/PlatformServices.h"

#include "Platform/Kit/NSRunLoop.h"
#include "Platform/System/MessageBox.h"
#include "Platform/System/Opener.h"
#include "Platform/System/PreferencesFolder.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/NativeServices.h"
#include "Zephal/GUI/OSX/OSXWidgetBase.h"
#include "Zephal/GUI/WindowRoot.h"

#include <cstring>
#include <string>

namespace Zephal
{
namespace GUI
{
namespace
{

IWidget* BoundWidget(NativeViewHandle view)
{
    return view ? CWidgetBase::FromSystemView(view) : nullptr;
}

// Routes the message boxes of Platform/System to the native alerts.
class CNativeMessageBoxHook : public ::Platform::IMessageBoxHook
{
public:
    void Show(::Platform::EMessageStyle style, void* owner, const char* text,
              const char* headline) override
    {
        switch (style)
        {
        case ::Platform::EMessageStyle::kError:
            Platform::ShowErrorMessage(owner, text, headline);
            break;
        case ::Platform::EMessageStyle::kWarning:
            Platform::ShowWarningMessage(owner, text, headline);
            break;
        case ::Platform::EMessageStyle::kInfo:
            Platform::ShowInfoMessage(owner, text, headline);
            break;
        }
    }
};

CNativeMessageBoxHook g_NativeMessageBoxHook;

struct SInstallNativeMessageBoxes
{
    SInstallNativeMessageBoxes() { ::Platform::SetDefaultMessageBoxHook(&g_NativeMessageBoxHook); }
    ~SInstallNativeMessageBoxes() { ::Platform::SetDefaultMessageBoxHook(nullptr); }
} g_InstallNativeMessageBoxes;

} // namespace

namespace Platform
{

NativeCursorHandle GetSystemCursor(int id)
{
    return NativeCursor::CreateSystemCursor(id);
}

NativeCursorHandle LoadCursorFromName(const char*)
{
    return nullptr;
}

Core::C2DPoint GetMousePosition(NativeWindowHandle)
{
    return NativeMouse::GetScreenPosition();
}

void SetCursor(NativeCursorHandle cursor)
{
    NativeCursor::Set(cursor);
}

NativeCursorHandle GetCursor()
{
    return NativeCursor::GetCurrent();
}

void ShowErrorMessage(NativeWindowHandle owner, const char* text, const char* title)
{
    NativeAlert::ShowError(owner, text, title);
}

void ShowWarningMessage(NativeWindowHandle owner, const char* text, const char* title)
{
    NativeAlert::ShowWarning(owner, text, title);
}

void ShowInfoMessage(NativeWindowHandle owner, const char* text, const char* title)
{
    NativeAlert::ShowInfo(owner, text, title);
}

bool IsWindowOpaque(NativeWindowHandle window)
{
    if (IWindow* bound = window ? CWindowRoot::FromSystemWindow(window) : nullptr)
        return !bound->IsTransparent();
    return NativeWindow::IsOpaque(window);
}

void SetWindowOpacity(NativeWindowHandle window, float opacity)
{
    if (IWindow* bound = window ? CWindowRoot::FromSystemWindow(window) : nullptr)
        bound->SetOpacity(opacity);
    else
        NativeWindow::SetAlpha(window, opacity);
}

Core::C2DPoint GetViewScreenPosition(NativeViewHandle view)
{
    if (IWidget* bound = BoundWidget(view))
        return bound->GetScreenPosition();
    return NativeView::GetScreenPosition(view);
}

void SetViewParent(NativeViewHandle view, NativeViewHandle parent)
{
    IWidget* child = BoundWidget(view);
    IWidget* newParent = BoundWidget(parent);
    if (child && newParent)
        child->SetParent(newParent);
    else
        NativeView::SetParent(view, parent);
}

void ScreenToClient(NativeViewHandle view, Core::C2DPoint& point)
{
    NativeView::ScreenToClient(view, point);
}

void GetPreferencesFolder(char*& path)
{
    path = nullptr;
    std::string folder;
    if (!::Platform::System::GetPreferencesFolder(folder) || folder.empty())
        return;
    path = new char[folder.size() + 1];
    std::memcpy(path, folder.c_str(), folder.size() + 1);
}

namespace
{

// A text in double quotes is taken as quoted already.
std::string Unquoted(const char* text)
{
    std::string argument(text);
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = argument.substr(1, argument.size() - 2);
    return argument;
}

// The opener's pipe as a source of the run loop it was started from: read when it turns
// readable, and once the end is known the source goes before anyone hears of it.
class COpenerWatch : public IOpenerWatch
{
public:
    COpenerWatch(std::unique_ptr<::Platform::System::COpening> opening, FOpenerEnded ended)
        : m_Opening(std::move(opening)), m_Ended(std::move(ended)),
          m_Loop(::Platform::Kit::CNSRunLoop::GetCurrent())
    {
    }
    ~COpenerWatch() override { Stop(); }

    bool Start()
    {
        m_Source = m_Loop->AddFdSource(m_Opening->GetDescriptor(), POLLIN, &Readable, this,
                                       ::Platform::Kit::kCFRunLoopCommonModes);
        return m_Source != 0;
    }

private:
    void Stop()
    {
        if (m_Source != 0)
            m_Loop->RemoveFdSource(m_Source);
        m_Source = 0;
    }

    static void Readable(int, short, void* info)
    {
        COpenerWatch* watch = static_cast<COpenerWatch*>(info);
        ::Platform::System::SOpenerEnd end;
        if (!watch->m_Opening->TakeEnd(end))
            return;
        watch->Stop();
        watch->m_Opening.reset();
        // The callee may destroy the watch: nothing of it is touched after the call.
        FOpenerEnded ended = std::move(watch->m_Ended);
        watch->m_Ended = nullptr;
        if (ended)
            ended(end);
    }

    std::unique_ptr<::Platform::System::COpening> m_Opening;
    FOpenerEnded m_Ended;
    ::Platform::Kit::CNSRunLoop* m_Loop;
    int m_Source = 0;
};

} // namespace

bool OpenWithDefaultApplication(const char* text)
{
    if (!text)
        return false;
    // The opener refuses empty texts and texts that would read as options.
    return ::Platform::System::OpenWithDefaultApplication(Unquoted(text).c_str());
}

std::unique_ptr<IOpenerWatch> OpenAndWatch(const char* text, FOpenerEnded ended)
{
    if (!text)
        return nullptr;
    std::unique_ptr<::Platform::System::COpening> opening =
        ::Platform::System::StartOpening(Unquoted(text).c_str());
    if (!opening)
        return nullptr;
    std::unique_ptr<COpenerWatch> watch(new COpenerWatch(std::move(opening), std::move(ended)));
    // Unwatched, the opener still runs: it was started, only its end goes untold.
    if (!watch->Start())
        return std::unique_ptr<IOpenerWatch>(new IOpenerWatch());
    return watch;
}

} // namespace Platform
} // namespace GUI
} // namespace Zephal
