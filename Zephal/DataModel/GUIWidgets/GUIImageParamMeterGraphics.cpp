#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeterGraphics.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                                         Core::TIConstValue<InactiveWidget::EStateValue>& state)
    : m_Viewer(&viewer),
      m_State(&state),
      m_FramesCount(2),
      m_UpdateCommand(this, &CGUIImageParamMeterGraphics::Update),
      m_RedrawForwarder(&GetRedrawEvents(), &Core::TIArgNotify<const Core::C2DRectangle&>::Notify)
{
    m_Drawer.GetCatalog().SetCount(2 * m_FramesCount);
    m_Drawer.SetFrameCount(m_FramesCount);
    m_Viewer->GetPositionChangedEvent().AddListener(m_UpdateCommand);
    m_State->GetValueChangedEvent().AddListener(m_UpdateCommand);
    m_Drawer.GetRedrawEvents().AddListener(m_RedrawForwarder);
    Update();
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics()
{
    m_Viewer->GetPositionChangedEvent().RemoveListener(&m_UpdateCommand);
    m_State->GetValueChangedEvent().RemoveListener(&m_UpdateCommand);
    m_Drawer.GetRedrawEvents().RemoveListener(&m_RedrawForwarder);
}

void CGUIImageParamMeterGraphics::Update()
{
    m_Drawer.SetFrameIndex(CParamKnobGraphics::FrameOf(m_Viewer->GetPosition(), m_FramesCount));
    m_Drawer.SetStripIndex(m_State->GetValue());
}

void CGUIImageParamMeterGraphics::SetImagesCount(int count)
{
    // Only entries 0 and 1 are ever filled: both must exist whatever the count, and a skin's
    // huge count must not allocate entries that no picture edge could give frames to.
    int entries = count < 1 ? 1 : (count > Core::Limits::kMaxImageEdge ? Core::Limits::kMaxImageEdge : count);
    m_Drawer.GetCatalog().SetCount(2 * entries);
    m_Viewer->SetPositionsCount(count);
    m_FramesCount = count;
    m_Drawer.SetFrameCount(count);
}

void CGUIImageParamMeterGraphics::SetStateImage(int strip, const Graphics::ISharedImage* image,
                                                const Graphics::ISharedBitmap* mask)
{
    m_Drawer.GetCatalog().SetImage(strip, image, mask);
}

void CGUIImageParamMeterGraphics::SetStateImageWithAlpha(int strip, const Graphics::ISharedImage* image,
                                                         const Graphics::ISharedBitmap* mask, unsigned char alpha)
{
    m_Drawer.GetCatalog().SetAlphaImage(strip, image, mask, alpha);
}

void CGUIImageParamMeterGraphics::FitSizeToImages()
{
    m_Drawer.FitSizeToFrames();
    SetSize(m_Drawer.GetSize());
}

void CGUIImageParamMeterGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty)
{
    m_Drawer.Draw(surface, dirty);
}

bool CGUIImageParamMeterGraphics::HitTest(const Core::C2DPoint& point) const
{
    return m_Drawer.HitTest(point);
}

bool CGUIImageParamMeterGraphics::IsTransparent() const
{
    return m_Drawer.IsTransparent();
}

void CGUIImageParamMeterGraphics::SetSize(const Core::C2DSize& size)
{
    if (size != GetSize())
        C2DGraphicsBase::SetSize(size);
    if (size != m_Drawer.GetSize())
        m_Drawer.SetSize(size);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
