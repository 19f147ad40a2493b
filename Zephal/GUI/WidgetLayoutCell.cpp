#include "Zephal/GUI/WidgetLayoutCell.h"

#include "Zephal/Core/IntConversion.h"

#include <cstdint>

namespace Zephal
{
namespace GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

CWidgetLayoutCell::CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing,
                                     int layoutType)
    : CWidgetBoundLayoutCell(widget->GetSize().width, widget->GetSize().height, 0, 0, 0,
                             Layout::kVerticalLayout, widget->IsShown()),
      m_Widget(widget), m_EnclosingLightWidget(nullptr),
      m_ContentCell(0, 0, hMargin, vMargin, spacing, layoutType)
{
    SetAutoWidth(false);
    SetAutoHeight(false);
    const C2DRectangle client = widget->GetClientRect();
    Layout::CLayoutOptions options;
    options.SetHAlign(Core::Align::kHCenter);
    options.SetVAlign(Core::Align::kVCenter);
    options.SetHPosition(client.x);
    options.SetVPosition(client.y);
    CGroupLayoutCell::AddCell(&m_ContentCell, options, 0);
}

CWidgetLayoutCell::~CWidgetLayoutCell()
{
    // The outer group outlives its member: let go of the content cell while it is alive. Layout
    // goes off first so that removing it lays nothing out (the widget may be gone already).
    CLayoutCell::SetLayoutEnabled(false);
    CGroupLayoutCell::RemoveCell(&m_ContentCell, false);
}

void CWidgetLayoutCell::RemoveContentCell(Layout::ILayoutCell* child)
{
    m_ContentCell.RemoveCell(child, true);
}

void CWidgetLayoutCell::Clear()
{
    m_ContentCell.Clear();
}

Layout::ILayoutOptions* CWidgetLayoutCell::AddCell(Layout::ILayoutCell* child,
                                                   Layout::CLayoutOptions options, int ownership)
{
    if (child == static_cast<Layout::ILayoutCell*>(this))
    {
        return nullptr;
    }
    return m_ContentCell.AddCell(child, options, ownership);
}

void CWidgetLayoutCell::SetInternalAlign(const Layout::CAlignPair& align)
{
    m_ContentCell.SetInternalAlign(align);
}

void CWidgetLayoutCell::SetInternalHAlign(Core::Align::EHAlign align)
{
    m_ContentCell.SetInternalHAlign(align);
}

Core::Align::EHAlign CWidgetLayoutCell::GetInternalHAlign() const
{
    return m_ContentCell.GetInternalHAlign();
}

void CWidgetLayoutCell::SetInternalVAlign(Core::Align::EVAlign align)
{
    m_ContentCell.SetInternalVAlign(align);
}

Core::Align::EVAlign CWidgetLayoutCell::GetInternalVAlign() const
{
    return m_ContentCell.GetInternalVAlign();
}

void CWidgetLayoutCell::Layout()
{
    TakeFirstPreferredSize();
    if (!IsDirty())
    {
        return;
    }
    // The group's measure, plus the widget's frame around its client area on the automatic
    // axes, set in one step: a size computed from the current one would grow by the frame on
    // every Layout of a clean cell.
    ComputeContentSize(true);
    const C2DSize content = GetContentSize();
    const C2DSize preferred = GetPreferredSize();
    const C2DSize widget = m_Widget->GetSize();
    const C2DRectangle client = m_Widget->GetClientRect();
    const int width =
        IsAutoWidth()
            ? Core::ClampToInt(int64_t(content.width) + widget.width - client.width - client.x)
            : preferred.width;
    const int height =
        IsAutoHeight()
            ? Core::ClampToInt(int64_t(content.height) + widget.height - client.height - client.y)
            : preferred.height;
    SetSize(C2DSize(width, height));
    ClearDirty();
}

void CWidgetLayoutCell::Place(const C2DPoint& position)
{
    ShowAsPlaced();
    int64_t x = position.x;
    int64_t y = position.y;
    if (m_Widget->GetSystemHandle() != nullptr && m_EnclosingLightWidget != nullptr)
    {
        const C2DPoint enclosing = m_EnclosingLightWidget->GetPositionInSystemParent();
        x += enclosing.x;
        y += enclosing.y;
    }
    if (IWidget* parent = m_Widget->GetParent())
    {
        const C2DRectangle parentClient = parent->GetClientRect();
        x -= parentClient.x;
        y -= parentClient.y;
    }
    m_Widget->SetPosition(C2DPoint(Core::ClampToInt(x), Core::ClampToInt(y)));
    m_Widget->SetSize(GetSize());
    m_ContentCell.SetSize(m_Widget->GetClientSize());
    // The content cell lies at the client origin, the children inside it.
    CGroupLayoutCell::Place(C2DPoint(0, 0));
    SetPosition(position);
}

} // namespace GUI
} // namespace Zephal
