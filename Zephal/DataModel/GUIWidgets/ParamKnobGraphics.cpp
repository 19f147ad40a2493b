#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_Viewer(&viewer),
      m_State(&state),
      m_UpdateCommand(this, &CParamKnobGraphics::Update),
      m_RedrawForwarder(&GetRedrawEvents(), &Core::TIArgNotify<const Core::C2DRectangle&>::Notify),
      m_FramesCount(2)
{
    m_Drawer.GetCatalog().SetCount(kStripsCount);
    m_Drawer.SetFrameCount(m_FramesCount);
    m_Viewer->GetPositionChangedEvent().AddListener(m_UpdateCommand);
    m_State->GetValueChangedEvent().AddListener(m_UpdateCommand);
    m_Drawer.GetRedrawEvents().AddListener(m_RedrawForwarder);
    Update();
}

CParamKnobGraphics::~CParamKnobGraphics()
{
    m_Viewer->GetPositionChangedEvent().RemoveListener(&m_UpdateCommand);
    m_State->GetValueChangedEvent().RemoveListener(&m_UpdateCommand);
    m_Drawer.GetRedrawEvents().RemoveListener(&m_RedrawForwarder);
}

int CParamKnobGraphics::FrameOf(float position, int count)
{
    if (count < 1)
        count = 1;
    float frame = position * static_cast<float>(count - 1) + 0.5f;
    // The position is clamped to [0, 1] by the viewer; a NaN shows the first frame.
    if (!(frame >= 0.0f))
        return 0;
    if (frame >= static_cast<float>(count))
        return count - 1;
    return static_cast<int>(frame);
}

void CParamKnobGraphics::Update()
{
    m_Drawer.SetFrameIndex(FrameOf(m_Viewer->GetPosition(), m_FramesCount));
    m_Drawer.SetStripIndex(m_State->GetValue());
}

void CParamKnobGraphics::SetImagesCount(int count)
{
    m_Drawer.GetCatalog().SetCount(kStripsCount);
    m_Viewer->SetPositionsCount(count);
    m_FramesCount = count;
    m_Drawer.SetFrameCount(count);
}

void CParamKnobGraphics::SetStateImage(int state, const Graphics::ISharedImage* image,
                                       const Graphics::ISharedBitmap* mask)
{
    m_Drawer.GetCatalog().SetImage(state, image, mask);
}

void CParamKnobGraphics::SetStateImageWithAlpha(int state, const Graphics::ISharedImage* image,
                                                const Graphics::ISharedBitmap* mask, unsigned char alpha)
{
    m_Drawer.GetCatalog().SetAlphaImage(state, image, mask, alpha);
}

void CParamKnobGraphics::FitSizeToImages()
{
    m_Drawer.FitSizeToFrames();
    SetSize(m_Drawer.GetSize());
}

void CParamKnobGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty)
{
    m_Drawer.Draw(surface, dirty);
}

bool CParamKnobGraphics::HitTest(const Core::C2DPoint& point) const
{
    return m_Drawer.HitTest(point);
}

bool CParamKnobGraphics::IsTransparent() const
{
    return m_Drawer.IsTransparent();
}

void CParamKnobGraphics::SetSize(const Core::C2DSize& size)
{
    if (size != m_Drawer.GetSize())
        m_Drawer.SetSize(size);
    if (size != GetSize())
        C2DGraphicsBase::SetSize(size);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
