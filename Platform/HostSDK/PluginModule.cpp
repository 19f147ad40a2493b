#include "Platform/HostSDK/PluginModule.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace Platform
{
namespace HostSDK
{

namespace
{

// Whether the file begins as an ELF file does: a shared object, a program, an object file.
bool IsELFFile(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true; // unreadable: the loader's own words say why
    char magic[4] = {};
    const ssize_t got = read(fd, magic, sizeof magic);
    close(fd);
    return got == 4 && std::memcmp(magic, "\177ELF", 4) == 0;
}

// What a file that is not a regular one is, for the message.
const char* KindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a regular file";
    if (S_ISFIFO(mode))
        return "it is a FIFO or a pipe, not a regular file";
    if (S_ISCHR(mode))
        return "it is a character device, not a regular file";
    if (S_ISBLK(mode))
        return "it is a block device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// The target that is missing at the end of the chain of symbolic links that begins at path, as
// a path from where path is (empty: none found, the chain being too long or unreadable).
std::string MissingTarget(const std::string& path)
{
    std::string link = path;
    for (int links = 0; links < 40; ++links)
    {
        char target[4096];
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return std::string();
        const std::string named(target, static_cast<size_t>(length));
        const size_t slash = link.rfind('/');
        const std::string next = named[0] == '/' || slash == std::string::npos
                                     ? named
                                     : link.substr(0, slash + 1) + named;
        struct stat info;
        if (lstat(next.c_str(), &info) != 0)
            return next;
        if (!S_ISLNK(info.st_mode))
            return std::string();
        link = next;
    }
    return std::string();
}

} // namespace

CPluginModule::CPluginModule() = default;
CPluginModule::~CPluginModule()
{
    Close();
}

bool CPluginModule::Load(const char* path, const PlugSDK_HostServices* services, std::string* error)
{
    Close();
    m_Failure = EFailure::kNone;
    auto fail = [&](const std::string& message, EFailure kind = EFailure::kOther)
    {
        if (error)
            *error = message;
        m_Failure = kind;
        Close();
        return false;
    };
    if (path == nullptr || *path == '\0')
        return fail("no module path given");
    m_Path = path;
    // A plug-in is taken by its path: a name without a "/" that names a file is that file,
    // which the loader, searching its folders for such a name, would never look at.
    const bool bare = std::strchr(path, '/') == nullptr;
    struct stat info;
    const bool exists = lstat(path, &info) == 0;
    const std::string opened = bare && exists ? "./" + m_Path : m_Path;
    struct stat target;
    if (exists && stat(opened.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return fail(KindOfFile(target.st_mode), EFailure::kNotAFile);
    if (exists && S_ISLNK(info.st_mode) && stat(opened.c_str(), &target) != 0 && errno == ENOENT)
    {
        const std::string missing = MissingTarget(m_Path);
        if (!missing.empty())
            return fail(missing, EFailure::kNoTarget);
    }
    m_Handle = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Handle == nullptr)
    {
        const char* message = dlerror();
        const std::string said = message != nullptr ? message : opened;
        EFailure kind = EFailure::kOther;
        if (bare && !exists && said.rfind(m_Path + ": cannot open shared object file", 0) == 0)
            kind = EFailure::kNotFound;
        else if (exists && !IsELFFile(opened))
            kind = EFailure::kNotAModule;
        return fail("cannot open module: " + said, kind);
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

std::string CPluginModule::GetMappedFile() const
{
    struct link_map* map = nullptr;
    if (m_Handle == nullptr || dlinfo(m_Handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr)
        return std::string();
    return map->l_name;
}

namespace
{

// The object whose call to the system's dlopen opens the modules, which decides where the
// loader searches: this code's own, or the object whose dlopen stands in for the system's (a
// sanitizer's runtime), which calls the system's from there.
void* ModuleOpener()
{
    Dl_info dlopenAt, dladdrAt;
    const bool systems = dladdr(reinterpret_cast<void*>(&dlopen), &dlopenAt) != 0 &&
                         dladdr(reinterpret_cast<void*>(&dladdr), &dladdrAt) != 0 &&
                         dlopenAt.dli_fbase == dladdrAt.dli_fbase;
    void* const code =
        systems ? reinterpret_cast<void*>(&ModuleOpener) : reinterpret_cast<void*>(&dlopen);
    Dl_info at;
    struct link_map* map = nullptr;
    if (dladdr1(code, &at, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    return map; // the handle of that object
}

} // namespace

std::vector<std::string> CPluginModule::GetSearchedFolders()
{
    std::vector<std::string> folders;
    void* const opener = ModuleOpener();
    Dl_serinfo size;
    if (opener == nullptr || dlinfo(opener, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    std::vector<Dl_serinfo> room(size.dls_size / sizeof(Dl_serinfo) + 1);
    Dl_serinfo* const list = room.data();
    list->dls_size = size.dls_size;
    list->dls_cnt = size.dls_cnt;
    if (dlinfo(opener, RTLD_DI_SERINFO, list) != 0)
        return folders;
    for (unsigned int i = 0; i < list->dls_cnt; ++i)
        folders.emplace_back(list->dls_serpath[i].dls_name);
    return folders;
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
