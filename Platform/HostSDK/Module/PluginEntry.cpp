// The host entry points of a plug-in module. Compiled into each module (not into the SDK
// library), because it calls the plug-in's own CProcessGroup::CreateProcessGroup.

#include "Platform/HostSDK/HostInterface.h"
#include "Platform/HostSDK/HostServices.h"
#include "Platform/HostSDK/ProcessGroup.h"

using Platform::HostSDK::CProcessGroup;

extern "C"
{

    PlugSDK_Group* NewMachOPlugIn(const PlugSDK_HostServices* services)
    {
        Platform::HostSDK::SetHostServices(services);
        CProcessGroup* group = CProcessGroup::CreateProcessGroup();
        if (group == nullptr)
            return nullptr;
        if (!group->Initialize())
        {
            delete group;
            return nullptr;
        }
        return reinterpret_cast<PlugSDK_Group*>(group);
    }

    void CloseMachOPlugIn(PlugSDK_Group* group)
    {
        delete reinterpret_cast<CProcessGroup*>(group);
    }

} // extern "C"
