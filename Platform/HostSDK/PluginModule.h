#pragma once
// Host side: one plug-in module opened with dlopen(RTLD_NOW | RTLD_LOCAL), its entry points
// and C interface resolved, its process group made. Two modules (even two that export the
// same names) live side by side in one process.
//
// Threads: the host's main thread: modules are opened and closed there.

#include "Platform/HostSDK/HostInterface.h"

#include <string>
#include <vector>

namespace Platform
{
namespace HostSDK
{

// The C interface functions, resolved by name.
#define PLUGSDK_FUNCTIONS(X)                                                                       \
    X(NewMachOPlugIn)                                                                              \
    X(CloseMachOPlugIn)                                                                            \
    X(PlugSDK_GetInterfaceVersion)                                                                 \
    X(PlugSDK_GetManufacturer)                                                                     \
    X(PlugSDK_GetPluginNames)                                                                      \
    X(PlugSDK_GetEffectTypeCount)                                                                  \
    X(PlugSDK_GetEffectTypeInfo)                                                                   \
    X(PlugSDK_CreateInstance)                                                                      \
    X(PlugSDK_DestroyInstance)                                                                     \
    X(PlugSDK_GetControlCount)                                                                     \
    X(PlugSDK_GetControlInfo)                                                                      \
    X(PlugSDK_GetControlValue)                                                                     \
    X(PlugSDK_SetControlValue)                                                                     \
    X(PlugSDK_GetControlValueText)                                                                 \
    X(PlugSDK_GetControlValueFromText)                                                             \
    X(PlugSDK_SetSampleRate)                                                                       \
    X(PlugSDK_GetLatency)                                                                          \
    X(PlugSDK_Render)                                                                              \
    X(PlugSDK_QueueMIDIInput)                                                                      \
    X(PlugSDK_GetQueuedMIDIInputCount)                                                             \
    X(PlugSDK_ReadMIDIOutput)                                                                      \
    X(PlugSDK_GetChunkCount)                                                                       \
    X(PlugSDK_GetChunkInfo)                                                                        \
    X(PlugSDK_GetChunkSize)                                                                        \
    X(PlugSDK_GetChunk)                                                                            \
    X(PlugSDK_SetChunk)                                                                            \
    X(PlugSDK_CompareChunk)                                                                        \
    X(PlugSDK_OpenView)                                                                            \
    X(PlugSDK_AttachView)                                                                          \
    X(PlugSDK_GetViewRect)                                                                         \
    X(PlugSDK_CloseView)                                                                           \
    X(PlugSDK_SnapshotView)

struct SPlugSDKFunctions
{
#define PLUGSDK_MEMBER(name) decltype(&::name) name = nullptr;
    PLUGSDK_FUNCTIONS(PLUGSDK_MEMBER)
#undef PLUGSDK_MEMBER
};

class CPluginModule
{
public:
    CPluginModule();
    ~CPluginModule(); // closes the module
    CPluginModule(const CPluginModule&) = delete;
    CPluginModule& operator=(const CPluginModule&) = delete;

    // Why a module did not load.
    enum class EFailure
    {
        kNone,
        kNotFound,   // a name without a "/" that is no file, found nowhere the loader searched
        kNotAModule, // a file that is no shared object (not an ELF file)
        kNotAFile,   // no regular file (a folder, a FIFO or pipe, a device, a socket): the
                     // error says which ("it is a FIFO or a pipe, not a regular file")
        kNoTarget,   // a symbolic link whose target is missing: the error is that target's
                     // path (from where the link is named), at the end of a chain of links
        kOther       // anything else: said in the error
    };

    // Opens the module, resolves every function and calls NewMachOPlugIn with the services
    // (which must outlive the module). A path that names a file is that file, also a name
    // without a "/" (the file of that name in the current folder): only a name that is no file
    // is looked for by the loader, as a library is. A module is a regular file: anything else
    // is refused before the loader opens it, which would wait for a FIFO's writer or a
    // device's data without end. False with a message in error on any failure (GetFailure says
    // what kind); the module is closed again then.
    bool Load(const char* path, const PlugSDK_HostServices* services, std::string* error);
    // Deletes the group (CloseMachOPlugIn) and closes the module. Instances must be gone.
    void Close();

    bool IsLoaded() const { return m_Group != nullptr; }
    const std::string& GetPath() const { return m_Path; }
    EFailure GetFailure() const { return m_Failure; }
    // The file the loader mapped for the loaded module (as the loader names it: the path
    // opened, or where its search found it). Empty when none is loaded.
    std::string GetMappedFile() const;
    PlugSDK_Group* GetGroup() const { return m_Group; }
    const SPlugSDKFunctions& Api() const { return m_Api; }

    // Convenience texts of the group.
    std::string GetPluginNames() const;
    std::string GetManufacturerNames() const;

    // The folders the loader searches, in its order, for a module named without a "/" that
    // is no file: LD_LIBRARY_PATH's, the run path of the object that asks where it has one,
    // the default ones, as the loader itself answers. Not among them: its cache, consulted
    // before the default folders, and the subfolders it tries in each for this processor.
    static std::vector<std::string> GetSearchedFolders();

private:
    void* m_Handle = nullptr;
    std::string m_Path;
    EFailure m_Failure = EFailure::kNone;
    PlugSDK_Group* m_Group = nullptr;
    SPlugSDKFunctions m_Api;
};

} // namespace HostSDK
} // namespace Platform
