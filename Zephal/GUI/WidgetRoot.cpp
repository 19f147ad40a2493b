/*
 * Forwards widget operations to a native view through one handle, and answers from cached fields
 * while that handle is null. The position and size getters refresh their cache when a view exists,
 * so even const calls can write to it. Enable, Show and SetOpacity share one order: compare,
 * store, apply, notify. Listeners therefore read the new value, and a listener that sets the same
 * value again stops at the comparison. DestroySystemObject returns the object to its cached mode.
 */
#include "Zephal/GUI/WidgetRoot.h"

#include "Zephal/GUI/NativeOperations.h"

namespace Zephal
{
namespace GUI
{

float CWidgetRoot::ClampOpacity(float opacity)
{
    // The test is negated because NaN fails every comparison: it enters this branch and becomes 1.
    // For ordinary values, 1.7 becomes 1, while -0.2 passes here and is raised to 0 by the next
    // test.
    if (!(opacity <= 1.0f))
    {
        opacity = 1.0f;
    }
    if (opacity < 0.0f)
    {
        opacity = 0.0f;
    }
    return opacity;
}

CWidgetRoot::CWidgetRoot()
    : m_View(nullptr), m_Cursor(nullptr, 1), m_MouseOver(false), m_Enabled(true), m_Shown(true),
      m_Opacity(1.0f), m_MouseSensitive(true), m_AutoFocus(false)
{
}

CWidgetRoot::~CWidgetRoot()
{
    // Listeners see the whole root; they may remove themselves from any of its providers.
    m_DestroyEvents.Notify();
    m_View = nullptr;
    m_Cursor.Reset();
}

void CWidgetRoot::Enable(bool enable)
{
    if (enable == m_Enabled)
    {
        return;
    }
    m_Enabled = enable;
    NativeView::SetEnabled(m_View, enable);
    m_EnableEvents.Notify();
}

void CWidgetRoot::Show(bool show)
{
    if (show == m_Shown)
    {
        return;
    }
    m_Shown = show;
    NativeView::SetVisible(m_View, show);
    m_ShowEvents.Notify();
}

bool CWidgetRoot::IsVisible() const
{
    if (m_View == nullptr)
    {
        return true;
    }
    return NativeView::IsVisible(m_View);
}

NativeWindowHandle CWidgetRoot::GetParentSystemWindow() const
{
    return NativeView::GetWindow(m_View);
}

void CWidgetRoot::SetPosition(const Core::C2DPoint& position)
{
    m_Position = position;
    // GetPosition overwrites m_Position with the view's current position, which is why the
    // requested point is stored again at the end. Without a view it returns the point just stored,
    // so the comparison finds no difference.
    if (GetPosition() != position && m_View != nullptr)
    {
        NativeView::SetPosition(m_View, position);
    }
    m_Position = position;
}

void CWidgetRoot::MoveBy(const Core::C2DPoint& offset)
{
    if (m_View != nullptr)
    {
        // The cache is left alone here; the next GetPosition reads the moved position back from
        // the view.
        NativeView::MoveBy(m_View, offset);
    }
    else
    {
        m_Position += offset;
    }
}

Core::C2DPoint CWidgetRoot::GetPosition() const
{
    if (m_View != nullptr)
    {
        m_Position = NativeView::GetPosition(m_View);
    }
    return m_Position;
}

void CWidgetRoot::BringToFront()
{
    NativeView::BringToFront(m_View);
}

bool CWidgetRoot::IsTransparent() const
{
    if (m_View == nullptr)
    {
        return true;
    }
    return !NativeView::IsOpaque(m_View);
}

void CWidgetRoot::SetFocus(bool focus)
{
    if (focus)
    {
        NativeView::SetFocus(m_View);
    }
    else if (NativeView::HasFocus(m_View))
    {
        NativeView::SetFocus(nullptr);
    }
}

bool CWidgetRoot::HasFocus() const
{
    return NativeView::HasFocus(m_View);
}

void CWidgetRoot::SetOpacity(float opacity)
{
    float clamped = ClampOpacity(opacity);
    // Compared after clamping, so asking for 3.0 at full opacity neither redraws nor notifies.
    if (clamped == m_Opacity)
    {
        return;
    }
    m_Opacity = clamped;
    Invalidate();
    m_OpacityEvents.Notify();
}

bool CWidgetRoot::HitTest(const Core::C2DPoint& point) const
{
    return NativeView::HitTest(m_View, point);
}

void CWidgetRoot::Invalidate()
{
    if (m_View != nullptr && IsVisible())
    {
        InvalidateRect(GetClientRect());
    }
}

void CWidgetRoot::SetCursor(const ICursor* cursor)
{
    // Clone before the held cursor goes: the argument may be that very cursor.
    ICursor* clone = cursor != nullptr ? cursor->Clone() : nullptr;
    m_Cursor.Set(clone, 1);
}

Core::C2DPoint CWidgetRoot::GetPositionInSystemParent() const
{
    return GetPositionInParent();
}

void CWidgetRoot::DestroySystemObject()
{
    // The view is detached while the handle is still known; once it is null, later calls take
    // their branches without a view.
    NativeView::RemoveFromParent(m_View);
    m_View = nullptr;
}

Core::C2DSize CWidgetRoot::GetClientSize() const
{
    if (m_View != nullptr)
    {
        return NativeView::GetClientSize(m_View);
    }
    return m_Size;
}

Core::C2DRectangle CWidgetRoot::GetClientRect() const
{
    if (m_View != nullptr)
    {
        return NativeView::GetClientRect(m_View);
    }
    return Core::C2DRectangle(Core::C2DPoint(0, 0), m_Size);
}

Core::C2DSize CWidgetRoot::GetSize() const
{
    if (m_View != nullptr)
    {
        m_Size = NativeView::GetSize(m_View);
    }
    return m_Size;
}

void CWidgetRoot::SetSize(const Core::C2DSize& size)
{
    m_Size = size;
    // The view is asked directly because GetSize would overwrite the m_Size just stored with the
    // view's old size.
    if (m_View != nullptr && NativeView::GetSize(m_View) != size)
    {
        NativeView::SetSize(m_View, size);
    }
}

void CWidgetRoot::SetParent(IWidget* parent)
{
    if (parent == nullptr || m_View == nullptr)
    {
        return;
    }
    NativeView::SetParent(m_View, parent->GetSystemHandle());
}

void CWidgetRoot::PlaceRelativeTo(IWidget* sibling)
{
    if (sibling == nullptr)
    {
        return;
    }
    NativeView::PlaceAbove(m_View, sibling->GetSystemHandle());
}

Core::C2DPoint CWidgetRoot::GetPositionInParent() const
{
    if (m_View != nullptr)
    {
        return NativeView::GetPositionInParent(m_View);
    }
    // Without a view this ends at the cached m_Position, since GetScreenPosition has no view to
    // ask either.
    return GetScreenPosition();
}

Core::C2DPoint CWidgetRoot::GetScreenPosition() const
{
    if (m_View != nullptr)
    {
        return NativeView::GetScreenPosition(m_View);
    }
    return m_Position;
}

} // namespace GUI
} // namespace Zephal
