/*
 * Ties the plug-in module's C interface to the LV2 instances through a table of slots, each
 * addressed by an integer token. Register opens the one group they share when there is none and
 * hands out a token; the module's callbacks carry a token, look the instance up with Find and
 * forward to it. Unregister closes the group with the last instance. Both hold m_Lock, while Find
 * only loads an atomic slot, so a callback never waits for them.
 */
#include "ZephalExt/LV2Plugin/LV2Module.h"

#include "Platform/HostSDK/StreamFormat.h"
#include "ZephalExt/EditorHosting/HostWindows.h"
#include "ZephalExt/LV2Plugin/LV2Instance.h"

namespace ZephalExt
{
namespace LV2Plugin
{

namespace
{

CLV2Instance* InstanceOf(int32_t token)
{
    return CLV2Module::Get().Find(token);
}

void OnTouched(void*, int32_t token, int32_t control)
{
    // A token whose slot is empty finds null, and the event is dropped.
    if (CLV2Instance* instance = InstanceOf(token))
        instance->OnControlTouched(control);
}

void OnChanged(void*, int32_t token, int32_t control, int32_t value)
{
    if (CLV2Instance* instance = InstanceOf(token))
        instance->OnControlChanged(control, value);
}

void OnReleased(void*, int32_t token, int32_t control)
{
    if (CLV2Instance* instance = InstanceOf(token))
        instance->OnControlReleased(control);
}

void OnLog(void*, int32_t token, const char* text)
{
    if (CLV2Instance* instance = InstanceOf(token))
        instance->Log(text);
}

} // namespace

CLV2Module& CLV2Module::Get()
{
    static CLV2Module module;
    return module;
}

CLV2Module::CLV2Module()
{
#define PLUGSDK_LINKED(name) m_Functions.name = &::name;
    PLUGSDK_FUNCTIONS(PLUGSDK_LINKED)
#undef PLUGSDK_LINKED
    m_Services.version = PLUGSDK_INTERFACE_VERSION;
    m_Services.controlTouched = OnTouched;
    m_Services.controlChanged = OnChanged;
    m_Services.controlReleased = OnReleased;
    m_Services.logMessage = OnLog;
    // The editors' windows are children of the windows the LV2 hosts give them (ui:parent).
    EditorHosting::CHostWindows::FillSharedServices(m_Services.window);
    // The slots are null already: the module is a static, zero-initialised before it is
    // constructed (storing nulls here would touch every page of the table).
}

int32_t CLV2Module::Register(CLV2Instance* instance)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // A failed open leaves m_Group null, so the next Register tries again.
    if (m_Group == nullptr)
    {
        m_Group = NewMachOPlugIn(&m_Services);
        if (m_Group == nullptr)
            return 0;
    }
    for (int32_t s = 0; s < kMaxInstances; ++s)
        if (m_Slots[s].load(std::memory_order_acquire) == nullptr)
        {
            // The release store pairs with Find's acquire load: a thread that sees the pointer
            // also sees what was written to the instance before it.
            m_Slots[s].store(instance, std::memory_order_release);
            ++m_Count;
            // Slot 0 gives token 1, which leaves 0 to mean failure.
            return s + 1;
        }
    return 0;
}

void CLV2Module::Unregister(int32_t token)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Unregistering a token twice finds null the second time and returns before m_Count is lowered
    // again.
    if (token < 1 || token > kMaxInstances ||
        m_Slots[token - 1].exchange(nullptr, std::memory_order_acq_rel) == nullptr)
        return;
    if (--m_Count == 0 && m_Group != nullptr)
    {
        CloseMachOPlugIn(m_Group);
        m_Group = nullptr;
    }
}

CLV2Instance* CLV2Module::Find(int32_t token) const
{
    if (token < 1 || token > kMaxInstances)
        return nullptr;
    return m_Slots[token - 1].load(std::memory_order_acquire);
}

std::string CLV2Module::GetPluginName() const
{
    char names[256] = "";
    if (m_Group == nullptr || PlugSDK_GetPluginNames(m_Group, names, sizeof(names), nullptr) < 0)
        return "the plug-in";
    // The long name comes first, then its abbreviations, one a line.
    const std::string name = names;
    // "Gain\nGn" gives "Gain"; without a separator the whole text is kept.
    return name.substr(0, name.find_first_of("\n|"));
}

int32_t CLV2Module::GetChannels() const
{
    PlugSDK_EffectTypeInfo info;
    if (m_Group == nullptr || PlugSDK_GetEffectTypeInfo(m_Group, 0, &info) != PlugSDK_NoError)
        return 0;
    const int32_t channels = Platform::HostSDK::ChannelsOfFormat(info.inputFormat);
    // A format with no positive channel count is taken as stereo.
    return channels > 0 ? channels : 2;
}

} // namespace LV2Plugin
} // namespace ZephalExt
