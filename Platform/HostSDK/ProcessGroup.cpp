#include "Platform/HostSDK/ProcessGroup.h"

#include "Platform/HostSDK/EffectProcess.h"

#include <algorithm>

namespace Platform
{
namespace HostSDK
{

CProcessGroup::CProcessGroup() = default;

CProcessGroup::~CProcessGroup()
{
    // Instances the host left behind go first: they may refer to the types.
    while (!m_instances.empty())
        DestroyInstance(m_instances.back());
    for (CEffectTypeRTAS* type : m_types)
        delete type;
}

void CProcessGroup::SetManufacturer(const char* names, uint32_t manufacturerID)
{
    m_manufacturerNames = names ? names : "";
    m_manufacturerID = manufacturerID;
}

void CProcessGroup::SetPluginNames(const char* names, int32_t version)
{
    m_pluginNames = names ? names : "";
    m_version = version;
}

void CProcessGroup::AddEffectType(CEffectTypeRTAS* type)
{
    if (type != nullptr)
        m_types.push_back(type);
}

void CProcessGroup::CreateEffectTypes() {}

bool CProcessGroup::Initialize()
{
    if (!m_initialized)
    {
        m_initialized = true;
        CreateEffectTypes();
    }
    return !m_types.empty();
}

CEffectTypeRTAS* CProcessGroup::GetEffectType(int32_t index) const
{
    if (index < 0 || index >= GetEffectTypeCount())
        return nullptr;
    return m_types[static_cast<size_t>(index)];
}

CEffectProcess* CProcessGroup::CreateInstance(int32_t typeIndex, const PlugSDK_InstanceSetup& setup)
{
    CEffectTypeRTAS* type = GetEffectType(typeIndex);
    if (type == nullptr || type->GetCreationCallback() == nullptr)
        return nullptr;
    CEffectProcess* process = type->GetCreationCallback()();
    if (process == nullptr)
        return nullptr;
    process->HostSetup(type, m_manufacturerID, setup);
    process->BuildHostControls();
    process->SyncInitialParameters();
    m_instances.push_back(process);
    return process;
}

void CProcessGroup::DestroyInstance(CEffectProcess* process)
{
    auto it = std::find(m_instances.begin(), m_instances.end(), process);
    if (it == m_instances.end())
        return;
    m_instances.erase(it);
    delete process;
}

CEffectGroupMIDI::CEffectGroupMIDI() = default;
CEffectGroupMIDI::~CEffectGroupMIDI() = default;

} // namespace HostSDK
} // namespace Platform
