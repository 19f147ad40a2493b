// The platform services of PlatformServices.h over the native layer, and the native alerts as
// the default message-box hook of Platform/System.
#include "Zephal/GUI/PlatformServices.h"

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

bool OpenWithDefaultApplication(const char* text)
{
    if (!text)
        return false;
    std::string argument(text);
    // A text in double quotes is taken as quoted already.
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = argument.substr(1, argument.size() - 2);
    // The opener refuses empty texts and texts that would read as options.
    return ::Platform::System::OpenWithDefaultApplication(argument.c_str());
}

} // namespace Platform
} // namespace GUI
} // namespace Zephal
