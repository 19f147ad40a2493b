#include "Platform/System/ModuleLocation.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace System
{
namespace
{
bool ResolvePath(const char* path, std::string& resolved)
{
    if (!path || !*path)
        return false;
    char* real = realpath(path, nullptr);
    if (!real)
        return false;
    resolved = real;
    free(real);
    return true;
}
} // namespace

bool GetExecutablePath(std::string& path)
{
    // readlink neither terminates the text nor says when it was cut: grow until it fits.
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0)
            return false;
        if (static_cast<size_t>(length) < buffer.size())
        {
            buffer[static_cast<size_t>(length)] = '\0';
            path.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        if (buffer.size() >= (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

bool LocateModule(const void* address, SModuleLocation& location)
{
    if (!address)
        return false;
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return false;

    SModuleLocation found;
    found.base = info.dli_fbase;
    // The main program's link map has no name, and the loader then reports argv[0], which may
    // be relative to another folder or a bare name found on PATH: ask the kernel instead.
    const bool isMainProgram = map && (!map->l_name || !*map->l_name);
    if (isMainProgram)
    {
        std::string exe;
        if (GetExecutablePath(exe))
            found.path = exe;
    }
    if (found.path.empty() && !ResolvePath(info.dli_fname, found.path) && info.dli_fname)
        found.path = info.dli_fname;
    location = found;
    return true;
}

} // namespace System
} // namespace Platform
