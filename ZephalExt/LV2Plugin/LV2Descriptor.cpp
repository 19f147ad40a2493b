// The module's LV2 entry point: one plug-in, whose instance is a CLV2Instance.

#include "ZephalExt/LV2Plugin/LV2Instance.h"
#include "ZephalExt/LV2Plugin/LV2Module.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

namespace
{

using ZephalExt::LV2Plugin::CLV2Instance;

// The handle must be the very pointer Instantiate returned, since the cast checks nothing.
CLV2Instance* InstanceOf(LV2_Handle handle)
{
    return static_cast<CLV2Instance*>(handle);
}

// The descriptor and the bundle path are not used. A null result tells the host that no instance
// was made.
LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features)
{
    return CLV2Instance::Create(rate, features);
}

void ConnectPort(LV2_Handle handle, uint32_t port, void* data)
{
    InstanceOf(handle)->ConnectPort(port, data);
}

void Activate(LV2_Handle handle)
{
    InstanceOf(handle)->Activate();
}

void Run(LV2_Handle handle, uint32_t frames)
{
    InstanceOf(handle)->Run(frames);
}

// The instance is not told that it was deactivated, so whatever a new start needs has to happen in
// Activate, which a host calls before it runs the plug-in again.
void Deactivate(LV2_Handle) {}

// Ends the instance's life: the handle must not be used afterwards, by an open editor either, as
// that holds the same pointer.
void Cleanup(LV2_Handle handle)
{
    delete InstanceOf(handle);
}

// The flags are not passed on, here or in Restore.
LV2_State_Status Save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const* features)
{
    return InstanceOf(handle)->SaveState(store, state, features);
}

LV2_State_Status Restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const* features)
{
    return InstanceOf(handle)->RestoreState(retrieve, state, features);
}

const void* ExtensionData(const char* uri)
{
    // Static, because the host keeps the pointer after the call returns.
    static const LV2_State_Interface state = {Save, Restore};
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
        return &state;
    return nullptr;
}

} // namespace

// Exported with C linkage so that the host finds it by name. Hosts count the index up from 0 until
// they get null, so index 1 ends the list.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor*
lv2_descriptor(uint32_t index)
{
    static const LV2_Descriptor descriptor = {ZephalExt::LV2Plugin::GetLV2PluginURI(),
                                              Instantiate,
                                              ConnectPort,
                                              Activate,
                                              Run,
                                              Deactivate,
                                              Cleanup,
                                              ExtensionData};
    return index == 0 ? &descriptor : nullptr;
}
