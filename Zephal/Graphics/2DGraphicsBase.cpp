/*
 * Keeps a drawer's size and turns changes into events for whoever subscribed; derived drawers use
 * the protected helpers for redrawing and painting.
 */
#include "Zephal/Graphics/2DGraphicsBase.h"

namespace Zephal
{
namespace Graphics
{

void C2DGraphicsBase::SetSize(const Core::C2DSize& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    if (m_Size.width < 0)
        m_Size.width = 0;
    if (m_Size.height < 0)
        m_Size.height = 0;
    // Notified last, so listeners that call GetSize see the clamped size.
    m_SizeEvents.Notify();
}

void C2DGraphicsBase::RequestRedraw()
{
    Core::C2DSize size = GetSize();
    m_RedrawEvents.Notify(Core::C2DRectangle(0, 0, size.width, size.height));
}

Core::C2DRectangle C2DGraphicsBase::GetPaintArea(const ISimple2DRegion* dirty) const
{
    if (dirty)
        return dirty->GetBoundingRect();
    Core::C2DSize size = GetSize();
    return Core::C2DRectangle(0, 0, size.width, size.height);
}

} // namespace Graphics
} // namespace Zephal
