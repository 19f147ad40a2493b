/*
 * Makes the bank on first use.
 */
#include "Zephal/Audio/Plugin/AudioPluginFactoryPresets.h"

#include <utility>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

CAudioPluginFactoryPresets::CAudioPluginFactoryPresets(std::function<IPresets*()> make)
    : m_Make(std::move(make))
{
}

CAudioPluginFactoryPresets::~CAudioPluginFactoryPresets() {}

IPresets& CAudioPluginFactoryPresets::GetBank() const
{
    // If m_Make throws, the flag stays unset and the next call tries again.
    std::call_once(m_Once, [this] { m_Bank.reset(m_Make()); });
    return *m_Bank;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
