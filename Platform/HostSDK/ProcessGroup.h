#pragma once
// The one object per loaded plug-in module through which the host learns who made the
// plug-in, what it is called, its effect types, and how to create instances. The module's
// entry point makes it with CreateProcessGroup (defined by the plug-in), initialises it
// (which runs CreateEffectTypes once) and deletes it when the host unloads the module.
//
// Threads: the host's main thread, unless said otherwise above; nothing is locked.

#include "Platform/HostSDK/EffectTypeRTAS.h"
#include "Platform/HostSDK/HostInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
namespace HostSDK
{

class CEffectProcess;

class CProcessGroup
{
public:
    CProcessGroup();
    virtual ~CProcessGroup();
    CProcessGroup(const CProcessGroup&) = delete;
    CProcessGroup& operator=(const CProcessGroup&) = delete;

    // Defined by the plug-in's main file: the group of this module, or null to fail the load.
    static CProcessGroup* CreateProcessGroup();

    // Services for the plug-in.
    void SetManufacturer(const char* names, uint32_t manufacturerID);
    void SetPluginNames(const char* names, int32_t version);
    // Adds a type; the group owns it from then on (null is ignored).
    void AddEffectType(CEffectTypeRTAS* type);

    // Hook: the plug-in adds its effect types here.
    virtual void CreateEffectTypes();

    // Runs CreateEffectTypes once; false when the group then has no effect type.
    bool Initialize();

    const std::string& GetManufacturerNames() const { return m_ManufacturerNames; }
    uint32_t GetManufacturerID() const { return m_ManufacturerID; }
    const std::string& GetPluginNames() const { return m_PluginNames; }
    int32_t GetVersion() const { return m_Version; }
    int32_t GetEffectTypeCount() const { return static_cast<int32_t>(m_Types.size()); }
    CEffectTypeRTAS* GetEffectType(int32_t index) const;

    // Host side: creates an instance of a type (its controls built and initialised), or null.
    CEffectProcess* CreateInstance(int32_t typeIndex, const PlugSDK_InstanceSetup& setup);
    // Destroys an instance this group created (others are ignored).
    void DestroyInstance(CEffectProcess* process);
    int32_t GetInstanceCount() const { return static_cast<int32_t>(m_Instances.size()); }

private:
    std::string m_ManufacturerNames;
    uint32_t m_ManufacturerID = 0;
    std::string m_PluginNames;
    int32_t m_Version = 0;
    std::vector<CEffectTypeRTAS*> m_Types;
    std::vector<CEffectProcess*> m_Instances;
    bool m_Initialized = false;
};

// A process group whose instances may take MIDI.
class CEffectGroupMIDI : public CProcessGroup
{
public:
    CEffectGroupMIDI();
    ~CEffectGroupMIDI() override;
};

} // namespace HostSDK
} // namespace Platform
