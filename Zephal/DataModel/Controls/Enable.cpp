/*
 * Keeps an enabled flag and tells listeners when it flips; the flag is stored first, so a listener
 * reading IsEnabled sees the new state.
 */
#include "Zephal/DataModel/Controls/Enable.h"

namespace Zephal
{
namespace Core
{

CEnable::CEnable(bool enabled) : m_Enabled(enabled) {}

CEnable::~CEnable() {}

bool CEnable::IsEnabled() const
{
    return m_Enabled;
}

IEventProvider& CEnable::GetEnableChangedEvent()
{
    return m_EnableChangedEvent;
}

void CEnable::Enable(bool enable)
{
    if (enable == m_Enabled)
    {
        return;
    }
    m_Enabled = enable;
    m_EnableChangedEvent.Notify();
}

} // namespace Core
} // namespace Zephal
