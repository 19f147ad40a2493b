/*
 * Keeps a window's state in members and passes changes on to the native window when there is one.
 * Position, size and title are refreshed from the native window on reading, while the enabled,
 * shown and opacity values are compared with the stored ones to drop unchanged requests.
 * HoldContent ties the window to a content widget: its size events lead through OnContentSize to
 * SetSize, and its destroy events make the window let go of it. The handle m_Window decides
 * between native and stored answers.
 */
#include "Zephal/GUI/WindowRoot.h"

#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/WidgetRoot.h"

namespace Zephal
{
namespace GUI
{

// The window starts enabled, shown and fully opaque, so a first Enable(true) or Show(true) counts
// as unchanged and notifies nobody.
CWindowRoot::CWindowRoot()
    : m_Window(nullptr), m_Enabled(true), m_Shown(true), m_Opacity(1.0f), m_Content(nullptr, 0),
      m_ContentSizeListener(this, &CWindowRoot::OnContentSize),
      m_ContentDestroyListener(this, &CWindowRoot::OnContentDestroyed), m_EscapeCloses(false),
      m_ContentSizeEvents(nullptr), m_ContentRoot(nullptr)
{
}

CWindowRoot::~CWindowRoot()
{
    m_DestroyEvents.Notify();
    m_Window = nullptr;
    // The listeners are declared after m_Content and die before it, so they must be off the
    // content's events before the content is deleted.
    StopListeningToContent();
    // Members go in reverse order: the default-button manager first (its buttons may live in
    // the content widget), then the content widget, deleted when held with flag 1.
}

// Each pointer is cleared once its listener is removed, so a second call does nothing.
void CWindowRoot::StopListeningToContent()
{
    if (m_ContentSizeEvents != nullptr)
    {
        m_ContentSizeEvents->RemoveListener(&m_ContentSizeListener);
        m_ContentSizeEvents = nullptr;
    }
    if (m_ContentRoot != nullptr)
    {
        m_ContentRoot->GetDestroyEvents().RemoveListener(&m_ContentDestroyListener);
        m_ContentRoot = nullptr;
    }
}

void CWindowRoot::HoldContent(IWidget* content, int ownership)
{
    if (content == m_Content.Get())
    {
        // Holding the same widget again keeps the listeners and changes just the flag; null has
        // nothing to own.
        if (content != nullptr)
        {
            m_Content.SetOwnership(ownership);
        }
        return;
    }
    // Must precede Set, which may delete the old content and with it the providers that the two
    // pointers refer to.
    StopListeningToContent();
    m_Content.Set(content, ownership);
    if (content == nullptr)
    {
        return;
    }
    m_ContentSizeEvents = &content->GetSizeEvents();
    m_ContentSizeEvents->AddListener(&m_ContentSizeListener);
    // Content that is no CWidgetRoot gives null, and its destruction is not noticed here; it has
    // to be replaced before it is deleted elsewhere.
    m_ContentRoot = dynamic_cast<CWidgetRoot*>(content);
    if (m_ContentRoot != nullptr)
    {
        m_ContentRoot->GetDestroyEvents().AddListener(&m_ContentDestroyListener);
    }
}

void CWindowRoot::OnContentDestroyed()
{
    // The content widget is going: its destroy events come first in the root's destruction,
    // while the root's own providers are still there but its derived parts are not. Let go of
    // it without calling it virtually and without deleting it a second time.
    CWidgetRoot* root = m_ContentRoot;
    m_ContentRoot = nullptr;
    if (root != nullptr)
    {
        // If a derived class supplied its own size provider, that part is already gone and the
        // addresses differ; the listener is then left alone rather than removed from a dead
        // provider.
        if (m_ContentSizeEvents == &root->CWidgetRoot::GetSizeEvents())
        {
            m_ContentSizeEvents->RemoveListener(&m_ContentSizeListener);
        }
        root->CWidgetRoot::GetDestroyEvents().RemoveListener(&m_ContentDestroyListener);
    }
    m_ContentSizeEvents = nullptr;
    m_Content.Release();
}

void CWindowRoot::OnContentSize()
{
    IWidget* content = GetContent();
    if (content == nullptr)
    {
        return;
    }
    Core::C2DSize contentSize = content->GetSize();
    Core::C2DRectangle client = GetClientRect();
    Core::C2DSize size = GetSize();
    // Keeps the frame around the client area. A 400 by 322 window with a 400 by 300 client area
    // and content of 450 by 320 becomes 450 by 342. Without a window the size and client area are
    // zero, so the content size itself is stored.
    SetSize(Core::C2DSize(size.width + contentSize.width - client.width,
                          size.height + contentSize.height - client.height));
}

void CWindowRoot::Enable(bool enable)
{
    if (enable == m_Enabled)
    {
        return;
    }
    m_Enabled = enable;
    // Only native objects that can be enabled react; a window handle is ignored.
    NativeView::SetEnabled(m_Window, enable);
    // Notified last, so listeners already read the new value from IsEnabled.
    m_EnableEvents.Notify();
}

void CWindowRoot::Show(bool show)
{
    if (show == m_Shown)
    {
        return;
    }
    m_Shown = show;
    NativeWindow::Show(m_Window, show);
    m_ShowEvents.Notify();
}

bool CWindowRoot::IsVisible() const
{
    return NativeWindow::IsVisible(m_Window);
}

NativeWindowHandle CWindowRoot::GetParentSystemWindow() const
{
    return NativeWindow::GetParent(m_Window);
}

void CWindowRoot::SetPosition(const Core::C2DPoint& position)
{
    m_Position = position;
    // With a window GetPosition overwrites m_Position with the native position, so the test
    // compares against where the window really is. Without one it returns the value just stored,
    // which is kept.
    if (GetPosition() != position && m_Window != nullptr)
    {
        NativeWindow::SetPosition(m_Window, position);
    }
}

void CWindowRoot::MoveBy(const Core::C2DPoint& offset)
{
    if (m_Window != nullptr)
    {
        NativeWindow::MoveBy(m_Window, offset);
    }
    else
    {
        // Without a window the offsets add up in the stored position: (10, 10) moved by (5, 0)
        // becomes (15, 10).
        m_Position += offset;
    }
}

Core::C2DPoint CWindowRoot::GetPosition() const
{
    if (m_Window != nullptr)
    {
        m_Position = NativeWindow::GetPosition(m_Window);
    }
    return m_Position;
}

void CWindowRoot::BringToFront()
{
    NativeWindow::BringToFront(m_Window);
}

bool CWindowRoot::IsTransparent() const
{
    return !NativeWindow::IsOpaque(m_Window);
}

void CWindowRoot::SetFocus(bool focus)
{
    if (focus)
    {
        NativeWindow::MakeKey(m_Window);
    }
    else if (NativeWindow::IsKey(m_Window))
    {
        NativeWindow::MakeKey(nullptr);
    }
}

bool CWindowRoot::HasFocus() const
{
    return NativeWindow::IsKey(m_Window);
}

void CWindowRoot::SetOpacity(float opacity)
{
    // Clamping comes before the comparison, so 1.5 on a fully opaque window counts as unchanged.
    float clamped = CWidgetRoot::ClampOpacity(opacity);
    if (clamped == m_Opacity)
    {
        return;
    }
    m_Opacity = clamped;
    NativeWindow::SetAlpha(m_Window, clamped);
    m_OpacityEvents.Notify();
}

void CWindowRoot::ShowTopMost()
{
    NativeWindow::ShowTopMost(m_Window);
}

void CWindowRoot::SetTitle(const char* title)
{
    m_Title = title != nullptr ? title : "";
    NativeWindow::SetTitle(m_Window, title);
}

// With a window each call refills m_Title, and the result points into it; copy the text to keep it
// across another call.
const char* CWindowRoot::GetTitle() const
{
    if (m_Window != nullptr)
    {
        NativeWindow::GetTitle(m_Window, m_Title);
    }
    return m_Title.GetString();
}

Core::C2DSize CWindowRoot::GetSize() const
{
    if (m_Window == nullptr)
    {
        return Core::C2DSize(0, 0);
    }
    m_Size = NativeWindow::GetSize(m_Window);
    return m_Size;
}

void CWindowRoot::SetSize(const Core::C2DSize& size)
{
    m_Size = size;
    // Asks the native window directly, since GetSize would overwrite the m_Size just stored.
    if (m_Window != nullptr && NativeWindow::GetSize(m_Window) != size)
    {
        NativeWindow::SetSize(m_Window, size);
    }
}

// Does not clear m_Window itself; IsCreated stays true until the native layer clears the handle.
void CWindowRoot::DestroySystemObject()
{
    NativeWindow::Close(m_Window);
}

Core::C2DSize CWindowRoot::GetClientSize() const
{
    if (m_Window == nullptr)
    {
        return Core::C2DSize(0, 0);
    }
    return NativeWindow::GetClientSize(m_Window);
}

Core::C2DRectangle CWindowRoot::GetClientRect() const
{
    if (m_Window == nullptr)
    {
        return Core::C2DRectangle();
    }
    return NativeWindow::GetClientRect(m_Window);
}

} // namespace GUI
} // namespace Zephal
