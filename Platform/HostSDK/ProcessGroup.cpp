/*
 * Owns a module's effect types and the instances made from them. Initialize fills the type list
 * through the CreateEffectTypes hook; CreateInstance then picks a type by index, calls its
 * creation callback and prepares the result. A finished instance stays listed until
 * DestroyInstance or the destructor deletes it.
 */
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
    while (!m_Instances.empty())
        DestroyInstance(m_Instances.back());
    for (CEffectTypeRTAS* type : m_Types)
        delete type;
}

void CProcessGroup::SetManufacturer(const char* names, uint32_t manufacturerID)
{
    m_ManufacturerNames = names ? names : "";
    m_ManufacturerID = manufacturerID;
}

void CProcessGroup::SetPluginNames(const char* names, int32_t version)
{
    m_PluginNames = names ? names : "";
    m_Version = version;
}

// The pointer must come from new and be added once: the destructor deletes each entry, and
// duplicates are not looked for.
void CProcessGroup::AddEffectType(CEffectTypeRTAS* type)
{
    if (type != nullptr)
        m_Types.push_back(type);
}

void CProcessGroup::CreateEffectTypes() {}

bool CProcessGroup::Initialize()
{
    if (!m_Initialized)
    {
        // Set before the hook runs, so a nested or later call only reports whether there are
        // types.
        m_Initialized = true;
        CreateEffectTypes();
    }
    return !m_Types.empty();
}

CEffectTypeRTAS* CProcessGroup::GetEffectType(int32_t index) const
{
    if (index < 0 || index >= GetEffectTypeCount())
        return nullptr;
    return m_Types[static_cast<size_t>(index)];
}

CEffectProcess* CProcessGroup::CreateInstance(int32_t typeIndex, const PlugSDK_InstanceSetup& setup)
{
    CEffectTypeRTAS* type = GetEffectType(typeIndex);
    if (type == nullptr || type->GetCreationCallback() == nullptr)
        return nullptr;
    CEffectProcess* process = type->GetCreationCallback()();
    if (process == nullptr)
        return nullptr;
    process->HostSetup(type, m_ManufacturerID, setup);
    process->BuildHostControls();
    process->SyncInitialParameters();
    m_Instances.push_back(process);
    return process;
}

void CProcessGroup::DestroyInstance(CEffectProcess* process)
{
    // Compares addresses only, so a null or already destroyed pointer is ignored without being
    // read.
    auto it = std::find(m_Instances.begin(), m_Instances.end(), process);
    if (it == m_Instances.end())
        return;
    // Unlisted before the delete, so the list holds no dying instance while its destructor runs.
    m_Instances.erase(it);
    delete process;
}

CEffectGroupMIDI::CEffectGroupMIDI() = default;
CEffectGroupMIDI::~CEffectGroupMIDI() = default;

} // namespace HostSDK
} // namespace Platform
