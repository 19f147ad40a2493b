/*
 * Opens and reads a path only when it leads to a regular file, and follows symbolic links by hand.
 * The stream and whole-content readers both build on the descriptor opener, which checks the type
 * on the open descriptor, so the file tested is the file read even if the path is replaced
 * meanwhile. Failures of these three are told through errno, which is saved across close.
 */
#include "Platform/System/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace System
{

int OpenRegularFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
    {
        errno = ENOENT;
        return -1;
    }
    int fd;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type could
    // be checked.
    do
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode))
    {
        const int error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Non-blocking mode served only the open; callers get a descriptor with ordinary blocking
    // reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularFileStream(const char* path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

bool IsRegularFile(const char* path)
{
    struct stat info;
    return path != nullptr && path[0] != '\0' && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadRegularFile(const char* path, std::size_t limit, std::string& content)
{
    content.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    struct stat info;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (static_cast<unsigned long long>(info.st_size) > limit)
        error = EFBIG;
    // The reported size is only a first test: a file may grow, or report 0 as those in /proc do,
    // so the limit is checked again per block. A failure midway leaves the blocks read so far in
    // content.
    char buffer[16384];
    while (error == 0)
    {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            break;
        else if (content.size() + static_cast<std::size_t>(n) > limit)
            error = EFBIG;
        else
            content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The reason is the read's, whatever closing did to errno.
    if (error != 0)
        errno = error;
    return error == 0;
}

std::string FollowLinks(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return std::string();
    std::string current = path;
    // The kernel's own bound on the links of one look-up.
    for (int hop = 0; hop <= 40; ++hop)
    {
        struct stat info;
        // A path that cannot be examined is returned as it is, so a dangling link yields the
        // missing target's path.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        if (hop == 40)
            break;
        std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) +
                                 4096);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
            break;
        std::string target(buffer.data(), static_cast<std::size_t>(n));
        if (target[0] != '/')
        {
            // A relative target counts from the link's own folder: "/etc/a" pointing to "b" gives
            // "/etc/b".
            const std::string::size_type slash = current.rfind('/');
            if (slash != std::string::npos)
                target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    return std::string();
}

} // namespace System
} // namespace Platform
