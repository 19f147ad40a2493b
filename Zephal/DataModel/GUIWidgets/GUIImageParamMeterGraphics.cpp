#include "Zephal/DataModel/GUIWidgets/GUIImageParamMeterGraphics.h"

#include "Zephal/Core/Limits.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(
    Controls::IParamViewer& viewer, Core::TIConstValue<InactiveWidget::EStateValue>& state)
    // Entries for both strips of the first two frames.
    : TParamFilmStripGraphics<InactiveWidget::EStateValue>(viewer, state, 2 * 2)
{
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics() {}

void CGUIImageParamMeterGraphics::SetImagesCount(int count)
{
    // Only entries 0 and 1 are ever filled: both must exist whatever the count, and a skin's
    // huge count must not allocate entries that no picture edge could give frames to.
    int entries =
        count < 1 ? 1 : (count > Core::Limits::kMaxImageEdge ? Core::Limits::kMaxImageEdge : count);
    m_Drawer.GetCatalog().SetCount(2 * entries);
    SetFramesCount(count);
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
