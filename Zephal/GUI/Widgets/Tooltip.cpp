#include "Zephal/GUI/Widgets/Tooltip.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

CTooltip::CTooltip(bool /*balloon*/)
    : Core::THolder<DataModel::CCaptureText, 0>(nullptr), CTooltipBase(&m_Held)
{
}

CTooltip::~CTooltip() = default;

void CTooltip::SetText(const char* text)
{
    m_Held.SetValue(text);
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
