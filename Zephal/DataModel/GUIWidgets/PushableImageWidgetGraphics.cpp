/*
 * Shows one image per state of a pushable widget by using the state's value as an index into the
 * drawer's image catalog. A state change selects another image, and the drawer's redraw events are
 * passed on as this object's own. Drawing, hit testing and transparency are all answered by the
 * drawer.
 */
#include "Zephal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(
    Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_State(&state), m_StateCommand(this, &CPushableImageWidgetGraphics::OnStateChanged),
      m_RedrawForwarder(&GetRedrawEvents(), &Core::TIArgNotify<const Core::C2DRectangle&>::Notify)
{
    // The catalog gets its slots before an index is selected, one for each state.
    m_Drawer.GetCatalog().SetCount(kStatesCount);
    m_State->GetValueChangedEvent().AddListener(m_StateCommand);
    m_Drawer.GetRedrawEvents().AddListener(m_RedrawForwarder);
    // The listener reports only later changes, so the state's present value has to be fetched once
    // here.
    m_Drawer.SetImageIndex(m_State->GetValue());
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics()
{
    // The state is borrowed and can outlive this object, so its event must not keep a listener
    // that calls into a destroyed one.
    m_State->GetValueChangedEvent().RemoveListener(&m_StateCommand);
    m_Drawer.GetRedrawEvents().RemoveListener(&m_RedrawForwarder);
}

void CPushableImageWidgetGraphics::OnStateChanged()
{
    m_Drawer.SetImageIndex(m_State->GetValue());
}

void CPushableImageWidgetGraphics::SetStateImage(int state, const Graphics::ISharedImage* image,
                                                 const Graphics::ISharedBitmap* mask)
{
    // Valid states run from 0 to kStatesCount - 1; another value is ignored and leaves the catalog
    // as it was.
    if (state < 0 || state >= kStatesCount)
        return;
    m_Drawer.GetCatalog().SetImage(state, image, mask);
}

void CPushableImageWidgetGraphics::SetStateImageWithAlpha(int state,
                                                          const Graphics::ISharedImage* image,
                                                          const Graphics::ISharedBitmap* mask,
                                                          unsigned char alpha)
{
    if (state < 0 || state >= kStatesCount)
        return;
    m_Drawer.GetCatalog().SetAlphaImage(state, image, mask, alpha);
}

void CPushableImageWidgetGraphics::FitSizeToImages()
{
    m_Drawer.FitSizeToImages();
    // This object keeps a size apart from the drawer's, so the fitted size is copied over. Images
    // set later do not update it until this method is called again.
    SetSize(m_Drawer.GetSize());
}

void CPushableImageWidgetGraphics::Draw(Graphics::IDrawSurface& surface,
                                        const Graphics::ISimple2DRegion* dirty)
{
    m_Drawer.Draw(surface, dirty);
}

bool CPushableImageWidgetGraphics::HitTest(const Core::C2DPoint& point) const
{
    // The point is passed on unshifted, so the drawer and this object share one coordinate origin.
    return m_Drawer.HitTest(point);
}

bool CPushableImageWidgetGraphics::IsTransparent() const
{
    return m_Drawer.IsTransparent();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
