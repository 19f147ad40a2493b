#include "Platform/HostSDK/PluginModule.h"

#include <dlfcn.h>

#include <vector>

namespace Platform
{
namespace HostSDK
{

CPluginModule::CPluginModule() = default;
CPluginModule::~CPluginModule()
{
    Close();
}

bool CPluginModule::Load(const char* path, const PlugSDK_HostServices* services, std::string* error)
{
    Close();
    auto fail = [&](const std::string& message)
    {
        if (error)
            *error = message;
        Close();
        return false;
    };
    if (path == nullptr || *path == '\0')
        return fail("no module path given");
    m_Path = path;
    m_Handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (m_Handle == nullptr)
    {
        const char* message = dlerror();
        return fail(std::string("cannot open module: ") + (message ? message : path));
    }
#define PLUGSDK_RESOLVE(name)                                                                      \
    m_Api.name = reinterpret_cast<decltype(m_Api.name)>(dlsym(m_Handle, #name));                   \
    if (m_Api.name == nullptr)                                                                     \
        return fail(std::string("module does not export ") + #name);
    PLUGSDK_FUNCTIONS(PLUGSDK_RESOLVE)
#undef PLUGSDK_RESOLVE
    if (m_Api.PlugSDK_GetInterfaceVersion() != PLUGSDK_INTERFACE_VERSION)
        return fail("module has another interface version");
    m_Group = m_Api.NewMachOPlugIn(services);
    if (m_Group == nullptr)
        return fail("the plug-in refused to load (no process group)");
    return true;
}

void CPluginModule::Close()
{
    if (m_Group != nullptr && m_Api.CloseMachOPlugIn != nullptr)
        m_Api.CloseMachOPlugIn(m_Group);
    m_Group = nullptr;
    if (m_Handle != nullptr)
        dlclose(m_Handle);
    m_Handle = nullptr;
    m_Api = SPlugSDKFunctions();
}

namespace
{

template <typename F> std::string ReadText(F read)
{
    std::vector<char> buffer(256);
    int32_t length = read(buffer.data(), static_cast<int32_t>(buffer.size()));
    if (length < 0)
        return std::string();
    if (length >= static_cast<int32_t>(buffer.size()))
    {
        buffer.resize(static_cast<size_t>(length) + 1);
        read(buffer.data(), static_cast<int32_t>(buffer.size()));
    }
    return std::string(buffer.data());
}

} // namespace

std::string CPluginModule::GetPluginNames() const
{
    if (!IsLoaded())
        return std::string();
    return ReadText([this](char* b, int32_t n)
                    { return m_Api.PlugSDK_GetPluginNames(m_Group, b, n, nullptr); });
}

std::string CPluginModule::GetManufacturerNames() const
{
    if (!IsLoaded())
        return std::string();
    return ReadText([this](char* b, int32_t n)
                    { return m_Api.PlugSDK_GetManufacturer(m_Group, b, n, nullptr); });
}

} // namespace HostSDK
} // namespace Platform
