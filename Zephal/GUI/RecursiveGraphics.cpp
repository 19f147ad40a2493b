// The drawing of a light widget with its subtree (CLightWidget::CRecursiveGraphics, declared in
// LightWidget.h).

#include "Zephal/GUI/LightWidget.h"

#include <cmath>
#include <memory>

namespace Zephal
{
namespace GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace
{
// Pixels of the off-screen copies all widgets keep from one drawing to the next (UI thread
// only). Past the budget a copy is made for its drawing and freed after it, so that many
// translucent widgets cannot hold more than the budget between them.
int64_t g_KeptPixels = 0;
constexpr int64_t kKeptPixelsBudget = int64_t(16) << 20;

int64_t PixelsOf(const C2DSize& size)
{
    return int64_t(size.width) * int64_t(size.height);
}
} // namespace

int64_t CLightWidget::CRecursiveGraphics::GetKeptPixels()
{
    return g_KeptPixels;
}

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& widget)
    : m_Widget(widget), m_RedrawListener(this, &CRecursiveGraphics::OnRedrawRect),
      m_Buffered(false), m_Bitmap(nullptr), m_Stale(true)
{
    m_Widget.m_RedrawRectEvents.AddListener(m_RedrawListener);
}

CLightWidget::CRecursiveGraphics::~CRecursiveGraphics()
{
    m_Widget.m_RedrawRectEvents.RemoveListener(&m_RedrawListener);
    FreeBitmap();
}

void CLightWidget::CRecursiveGraphics::FreeBitmap()
{
    if (m_Bitmap == nullptr)
        return;
    g_KeptPixels -= PixelsOf(m_Bitmap->GetSize());
    delete m_Bitmap;
    m_Bitmap = nullptr;
    m_Stale = true;
}

unsigned char CLightWidget::CRecursiveGraphics::OpacityToAlpha(float opacity)
{
    // Outside 0..1 the float to int conversion would overflow the byte (or be undefined for a
    // NaN): such opacities draw opaque, or invisible below 0.
    if (std::isnan(opacity) || opacity > 1.0f)
        return 255;
    if (opacity < 0.0f)
        return 0;
    return static_cast<unsigned char>(static_cast<int>(opacity * 255.0f + 0.5f));
}

void CLightWidget::CRecursiveGraphics::OnRedrawRect(const C2DRectangle& rect)
{
    m_Stale = true;
    m_RedrawRectEvents.Notify(rect);
}

void CLightWidget::CRecursiveGraphics::SetBuffered(bool buffered)
{
    if (buffered == m_Buffered)
        return;
    m_Buffered = buffered;
    if (!buffered)
        FreeBitmap();
}

C2DRectangle CLightWidget::CRecursiveGraphics::GetVisibleArea(const C2DSize& size) const
{
    // GetVisibleRectInHost moved back by the widget's own place in the host (a top-level widget
    // sits at the origin whatever its position).
    C2DRectangle rect = m_Widget.GetVisibleRectInHost();
    C2DPoint origin = m_Widget.m_Parent != nullptr ? m_Widget.m_Position : C2DPoint();
    for (ILightWidget* ancestor = m_Widget.m_Parent; ancestor != nullptr;
         ancestor = ancestor->GetParent())
    {
        if (ancestor->GetParent() != nullptr)
            origin += ancestor->GetPosition();
    }
    origin.Negate();
    rect.Offset(origin);
    return C2DRectangle::Intersect(rect, C2DRectangle(C2DPoint(), size));
}

void CLightWidget::CRecursiveGraphics::Draw(Graphics::IDrawSurface& surface,
                                            const Graphics::ISimple2DRegion* dirty)
{
    // A hidden widget, or one of no opacity (a curve switched off by its opacity), shows
    // nothing: its content is not drawn, not even into its off-screen copy.
    if (!m_Widget.IsShown() || OpacityToAlpha(m_Widget.GetOpacity()) == 0)
        return;
    const C2DSize size = GetSize();
    const Graphics::ISimple2DRegion* working = dirty;
    if (dirty == nullptr || m_Buffered)
    {
        if (!m_FullRegion)
            m_FullRegion.reset(new Graphics::CSimple2DRegion(C2DRectangle(C2DPoint(), size)));
        else
        {
            m_FullRegion->Clear();
            m_FullRegion->AddRectangle(C2DRectangle(C2DPoint(), size));
        }
        working = m_FullRegion.get();
    }

    surface.SaveState();
    surface.ClipToRect(dirty != nullptr ? dirty->GetBoundingRect()
                                        : m_FullRegion->GetBoundingRect());
    const unsigned char alpha = OpacityToAlpha(m_Widget.GetOpacity());

    if (!m_Buffered && alpha == 255)
    {
        DrawContent(surface, *working);
    }
    else
    {
        // The off-screen copy holds only the part of the widget that its ancestors let be seen,
        // so that its memory is bounded by the host's area whatever the widget's size; a
        // buffered copy is drawn again when that part moves or changes size.
        const C2DRectangle area = GetVisibleArea(size);
        const C2DPoint origin = area.GetPosition();
        C2DPoint back = origin;
        back.Negate();
        if (m_Bitmap != nullptr && m_Bitmap->GetSize() != area.GetSize())
            FreeBitmap();
        if (!area.IsEmpty())
        {
            if (m_Bitmap == nullptr || !(origin == m_BitmapOrigin))
                m_Stale = true;
            if (m_Bitmap == nullptr)
            {
                m_Bitmap = new Graphics::CDIBBitmap(area.GetSize(), 32);
                g_KeptPixels += PixelsOf(m_Bitmap->GetSize());
            }
            m_BitmapOrigin = origin;
            const bool transparent = m_Widget.IsTransparent();
            if (m_Stale || !m_Buffered)
            {
                if (transparent)
                    m_Bitmap->Clear();
                Graphics::IDrawSurface* bitmapSurface =
                    m_BitmapSurface.Lend(Graphics::AsBitmapContext(m_Bitmap->GetContext()));
                if (bitmapSurface != nullptr)
                {
                    // Without a dirty region (and always when buffered) the shown part is drawn.
                    if (working == m_FullRegion.get())
                    {
                        m_FullRegion->Clear();
                        m_FullRegion->AddRectangle(area);
                    }
                    bitmapSurface->Translate(back);
                    DrawContent(*bitmapSurface, *working);
                    bitmapSurface->Translate(origin);
                    m_BitmapSurface.GiveBack();
                    m_Stale = false;
                }
            }
            C2DRectangle rect = area;
            if (dirty != nullptr)
                rect = dirty->GetIntersectionBounds(rect);
            C2DPoint source = rect.GetPosition();
            source += back;
            if (transparent)
                surface.DrawBitmap(*m_Bitmap, source, rect.GetPosition(), rect.GetSize(), alpha);
            else
                surface.DrawBitmap(*m_Bitmap, source, rect.GetPosition(), rect.GetSize());
            if (g_KeptPixels > kKeptPixelsBudget)
                FreeBitmap();
        }
    }

    surface.RestoreState();
}

void CLightWidget::CRecursiveGraphics::DrawContent(Graphics::IDrawSurface& surface,
                                                   const Graphics::ISimple2DRegion& region)
{
    m_Widget.GetGraphics().Draw(surface, &region);
    if (m_Widget.m_Children.empty())
        return;
    // A child outside the region's bounds has nothing to draw: it is passed over without
    // touching the region. The others get the region moved into their coordinates and cut to
    // their area, in one region kept for the purpose (a copy when the region is of another
    // kind). A child draws its own children from a region of its own, so this one is free
    // again once the child's Draw returns.
    const C2DRectangle bounds = region.GetBoundingRect();
    const Graphics::CSimple2DRegion* simple =
        dynamic_cast<const Graphics::CSimple2DRegion*>(&region);
    for (CHolder* holder : m_Widget.m_Children)
    {
        ILightWidget& child = *holder->Get();
        if (!child.IsShown())
            continue;
        const C2DPoint position = child.GetPosition();
        const C2DSize childSize = child.GetGraphics().GetSize();
        if (C2DRectangle::Intersect(bounds, C2DRectangle(position, childSize)).IsEmpty())
            continue;
        std::unique_ptr<Graphics::ISimple2DRegion> copy;
        Graphics::ISimple2DRegion* childRegion = nullptr;
        if (simple != nullptr)
        {
            if (!m_ChildRegion)
                m_ChildRegion.reset(new Graphics::CSimple2DRegion(C2DRectangle(0, 0, 0, 0)));
            m_ChildRegion->Assign(*simple);
            childRegion = m_ChildRegion.get();
        }
        else
        {
            copy.reset(region.Clone());
            childRegion = copy.get();
        }
        if (childRegion == nullptr)
            continue;
        C2DPoint back = position;
        back.Negate();
        childRegion->Offset(back);
        childRegion->Intersect(C2DRectangle(C2DPoint(), childSize));
        if (childRegion->IsEmpty())
            continue;
        surface.Translate(position);
        static_cast<Graphics::I2DDrawer&>(child.GetRecursiveGraphics()).Draw(surface, childRegion);
        surface.Translate(back);
    }
}

bool CLightWidget::CRecursiveGraphics::HitTest(const C2DPoint& point) const
{
    if (static_cast<const Graphics::I2DDrawer&>(m_Widget.GetGraphics()).HitTest(point))
        return true;
    for (CHolder* holder : m_Widget.m_Children)
    {
        ILightWidget& child = *holder->Get();
        C2DPoint local = child.GetPosition();
        local.Negate();
        local += point;
        if (static_cast<const Graphics::I2DDrawer&>(child.GetRecursiveGraphics()).HitTest(local))
            return true;
    }
    return false;
}

Core::TArgEventProvider<const C2DRectangle&>& CLightWidget::CRecursiveGraphics::GetRedrawEvents()
{
    return m_RedrawRectEvents;
}

bool CLightWidget::CRecursiveGraphics::IsTransparent() const
{
    return m_Widget.GetGraphics().IsTransparent();
}

void CLightWidget::CRecursiveGraphics::SetSize(const C2DSize& size)
{
    m_Widget.GetGraphics().SetSize(size);
}

C2DSize CLightWidget::CRecursiveGraphics::GetSize() const
{
    return m_Widget.GetGraphics().GetSize();
}

Core::IEventProvider& CLightWidget::CRecursiveGraphics::GetSizeEvents()
{
    return m_Widget.GetGraphics().GetSizeEvents();
}

} // namespace GUI
} // namespace Zephal
