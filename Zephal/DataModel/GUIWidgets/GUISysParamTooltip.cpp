/*
 * Ties a tooltip to a parameter text viewer held in the same object.
 */
#include "Zephal/DataModel/GUIWidgets/GUISysParamTooltip.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

// The holder base must be built before the tooltip base, which receives &m_Held.
CGUISysParamTooltip::CGUISysParamTooltip(Controls::IConstParamObject& param, bool balloon)
    : Core::TRefHolder<Controls::CParamTextViewer, 0>(param), CTooltipBase(&m_Held), m_Balloon(balloon)
{
}

CGUISysParamTooltip::~CGUISysParamTooltip() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
