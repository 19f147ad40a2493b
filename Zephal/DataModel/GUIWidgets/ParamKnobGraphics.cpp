/*
 * Fixes the film-strip graphics to five strips and keeps the size of drawer and graphics in step.
 */
#include "Zephal/DataModel/GUIWidgets/ParamKnobGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : TParamFilmStripGraphics<PushableWidget::EStateValue>(viewer, state, kStripsCount)
{
}

CParamKnobGraphics::~CParamKnobGraphics() {}

void CParamKnobGraphics::SetImagesCount(int count)
{
    m_Drawer.GetCatalog().SetCount(kStripsCount);
    SetFramesCount(count);
}

void CParamKnobGraphics::SetSize(const Core::C2DSize& size)
{
    // Each size is compared with its own holder: FitSizeToImages passes the drawer's size, so then
    // only the graphics may need resizing.
    if (size != m_Drawer.GetSize())
        m_Drawer.SetSize(size);
    if (size != GetSize())
        C2DGraphicsBase::SetSize(size);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
