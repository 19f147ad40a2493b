/*
 * Looks a program up by name: one with a slash is tested as it stands, another is tried in each
 * folder of a colon-separated list in order, and the first match wins. An empty string means
 * nothing was found.
 */
#include "Platform/System/ExecutableSearch.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace System
{

namespace
{
// The folders searched without a search path.
const char kDefaultSearchPath[] = "/usr/local/bin:/usr/bin:/bin";

bool IsExecutableFile(const std::string& path)
{
    struct stat info;
    // Folders usually carry execute permission too, so the regular file test keeps a folder of
    // that name from matching.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}
} // namespace

std::string FindExecutable(const char* name, const char* searchPath)
{
    if (name == nullptr || name[0] == '\0')
        return std::string();
    if (std::strchr(name, '/'))
        return IsExecutableFile(name) ? std::string(name) : std::string();
    const std::string folders =
        searchPath != nullptr && searchPath[0] != '\0' ? searchPath : kDefaultSearchPath;
    size_t begin = 0;
    for (;;)
    {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(begin, end - begin);
        // An empty entry stands for the current folder: "/bin::/usr/bin" tries "./name" second.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        // Reached at the last entry only. After a trailing colon begin equals the size, which
        // still gives one empty entry.
        if (end == folders.size())
            return std::string();
        begin = end + 1;
    }
}

std::string FindExecutable(const char* name)
{
    return FindExecutable(name, std::getenv("PATH"));
}

} // namespace System
} // namespace Platform
