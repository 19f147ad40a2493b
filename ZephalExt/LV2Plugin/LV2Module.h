#pragma once
// The plug-in module as the LV2 shell uses it: the module's one process group, opened through
// its own entry point for the first LV2 instance and closed after the last, with the host
// services that route the module's calls to the instance whose token they carry.
//
// What the module itself says of its LV2 face (its URI) it gives through GetLV2PluginURI, which
// the plug-in's main file defines.
//
// Threads: Register and Unregister on the host's instantiation thread (under a lock: hosts
// may make instances on several threads); the services' callbacks on any thread.

#include "Platform/HostSDK/PluginModule.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ZephalExt
{
namespace LV2Plugin
{

class CLV2Instance;

// Defined by the plug-in module's main file: the URI of its LV2 plug-in.
const char* GetLV2PluginURI();

class CLV2Module
{
public:
    static CLV2Module& Get();

    // A new token for the instance, the group opened if it was not; 0 when it cannot be.
    int32_t Register(CLV2Instance* instance);
    // Forgets the token; the group is closed after the last instance.
    void Unregister(int32_t token);

    PlugSDK_Group* GetGroup() const { return m_Group; }
    // The module's C interface, as the table a host uses.
    const Platform::HostSDK::SPlugSDKFunctions& GetFunctions() const { return m_Functions; }
    // The plug-in's name (its first), and its audio channels (of its effect type 0).
    std::string GetPluginName() const;
    int32_t GetChannels() const;

    // The instance of a token (null for none): the callbacks' lookup, without a lock (the
    // audio thread's MIDI mapping reports its changes through them).
    CLV2Instance* Find(int32_t token) const;

    // Instances of the module at once in one process: more than any session holds (each
    // instance takes megabytes), so that a host is never refused one for the table's sake. The
    // table is the module's own storage, looked up without a lock on any thread: it stays
    // readable to the process's end, and its pages are touched only as far as instances fill
    // it.
    static constexpr int32_t kMaxInstances = 65536;

private:
    CLV2Module();

    std::mutex m_Lock;
    PlugSDK_Group* m_Group = nullptr;
    int32_t m_Count = 0;
    Platform::HostSDK::SPlugSDKFunctions m_Functions;
    PlugSDK_HostServices m_Services{};
    std::atomic<CLV2Instance*> m_Slots[kMaxInstances]; // token t is slot t - 1
};

} // namespace LV2Plugin
} // namespace ZephalExt
