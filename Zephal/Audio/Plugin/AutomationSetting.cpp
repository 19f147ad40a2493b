/*
 * Holds one on/off flag: Enable and DeSerialize store a new value first and then notify, only if
 * it differs, while copying and assignment take the flag silently.
 */
#include "Zephal/Audio/Plugin/AutomationSetting.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

CAutomationSetting::CAutomationSetting() : m_Enabled(true) {}

// std::atomic cannot be copied, so the flag is read through IsEnabled instead.
CAutomationSetting::CAutomationSetting(const CAutomationSetting& other)
    : CAutomationSetting(static_cast<const IAutomationSetting&>(other))
{
}

CAutomationSetting::CAutomationSetting(const IAutomationSetting& other)
    : m_Enabled(other.IsEnabled())
{
}

CAutomationSetting& CAutomationSetting::operator=(const CAutomationSetting& other)
{
    m_Enabled = other.IsEnabled();
    return *this;
}

CAutomationSetting& CAutomationSetting::operator=(const IAutomationSetting& other)
{
    m_Enabled = other.IsEnabled();
    return *this;
}

CAutomationSetting::~CAutomationSetting() {}

void CAutomationSetting::Enable(bool enable)
{
    // The exchange stores and returns the old value in one step: if two threads enable a cleared
    // flag together, one gets false and notifies, the other returns.
    if (m_Enabled.exchange(enable) == enable)
        return;
    m_EnabledChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

bool CAutomationSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool enabled = m_Enabled.load();
    bool result = stream.WriteInt("version", 1);
    // The write stands before && so it runs even when the version failed.
    result = stream.WriteBool("enabled", enabled) && result;
    return result;
}

bool CAutomationSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool old = m_Enabled.load();
    int version = 0;
    bool result = stream.ReadInt("version", version);
    bool enabled = old;
    if (stream.ReadBool("enabled", enabled))
        m_Enabled = enabled;
    else
        result = false;
    // With old true, a stored false fires both events and a stored true fires none.
    if (m_Enabled.load() != old)
    {
        m_EnabledChangedEvent.Notify();
        m_ChangedEvent.Notify();
    }
    return result;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
