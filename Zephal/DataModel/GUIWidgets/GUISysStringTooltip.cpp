/*
 * Joins a string viewer to the native tooltip, which is given the address of the viewer held in
 * the first base.
 */
#include "Zephal/DataModel/GUIWidgets/GUISysStringTooltip.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUISysStringTooltip::CGUISysStringTooltip(Controls::IConstStringObject& string, bool balloon)
    : Core::TRefHolder<Controls::CStringViewer, 0>(string), CTooltipBase(&m_Held), m_Balloon(balloon)
{
}

CGUISysStringTooltip::~CGUISysStringTooltip() {}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
