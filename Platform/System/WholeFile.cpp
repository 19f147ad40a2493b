#include "Platform/System/WholeFile.h"

#include "Platform/System/RegularFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace Platform
{
namespace System
{

namespace
{

// The published temporary: the buffer is written only by the write that took it.
char g_TemporaryPath[PATH_MAX + 1];
std::atomic<const char*> g_Temporary{nullptr};
std::atomic<bool> g_TemporaryTaken{false};

// Bytes of the target's name kept in the temporary's: with ".tmp-" and the ending, the name
// stays within NAME_MAX however long the target's is.
constexpr std::size_t kKeptNameBytes = NAME_MAX - 32;
constexpr int kEndingLength = 12;

// The slot of the published temporary, taken by one write at a time: its name is published
// before the file is made (a handler that removes a name not made yet is told ENOENT), so no
// instant leaves a temporary on the disk that WholeFileTemporary does not name.
class CPublished
{
public:
    CPublished()
    {
        bool expected = false;
        m_Taken = g_TemporaryTaken.compare_exchange_strong(expected, true);
    }
    // Publishes the name the temporary is about to be made with (in place of an earlier one).
    void Publish(const std::string& path)
    {
        if (!m_Taken)
            return;
        g_Temporary.store(nullptr);
        if (path.size() >= sizeof(g_TemporaryPath))
            return;
        std::memcpy(g_TemporaryPath, path.c_str(), path.size() + 1);
        g_Temporary.store(g_TemporaryPath);
    }
    // Called once the temporary's name is gone (renamed or removed, or never made).
    void Withdraw()
    {
        if (!m_Taken)
            return;
        g_Temporary.store(nullptr);
        g_TemporaryTaken.store(false);
        m_Taken = false;
    }
    ~CPublished() { Withdraw(); }
    CPublished(const CPublished&) = delete;
    CPublished& operator=(const CPublished&) = delete;

private:
    bool m_Taken = false;
};

bool IgnoredSyncError(int error)
{
    // What cannot be flushed (a pipe, a device, a file system that does not sync) is not a
    // failure of the write.
    return error == EINVAL || error == EROFS || error == ENOTSUP || error == EBADF;
}

// Writes the bytes whole; at offset with pwrite when offset >= 0, else with write. A write
// interrupted or written short is given up where interrupted answers true.
bool WriteAll(int fd, const char* at, std::size_t left, off_t offset,
              bool (*interrupted)() = nullptr)
{
    while (left > 0)
    {
        const ssize_t n = offset >= 0 ? ::pwrite(fd, at, left, offset) : ::write(fd, at, left);
        if (interrupted != nullptr &&
            ((n < 0 && errno == EINTR) || (n > 0 && static_cast<std::size_t>(n) < left)) &&
            interrupted())
        {
            errno = EINTR;
            return false;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
        {
            errno = ENOSPC;
            return false;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

bool CloseKeepingError(int fd, bool ok)
{
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok)
        errno = error;
    return ok && closed;
}

// A regular file written in place through fd: the room is taken first, then the bytes go over
// the old ones and the rest is cut off.
bool WriteRegularInPlace(int fd, const char* bytes, std::size_t size)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return CloseKeepingError(fd, false);
    const off_t oldSize = info.st_size;
    if (static_cast<unsigned long long>(size) > static_cast<unsigned long long>(oldSize))
    {
        int result;
        do
            result = ::fallocate(fd, 0, 0, static_cast<off_t>(size));
        while (result != 0 && errno == EINTR);
        // Where the file system cannot reserve room, the size limit is still seen first.
        struct rlimit limit;
        if (result != 0 && (errno == EOPNOTSUPP || errno == ENOSYS) &&
            getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            static_cast<unsigned long long>(size) > static_cast<unsigned long long>(limit.rlim_cur))
            errno = EFBIG;
        if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        {
            // A failed allocation may have grown the file with zeros past its old end.
            const int error = errno;
            (void)::ftruncate(fd, oldSize);
            errno = error;
            return CloseKeepingError(fd, false);
        }
    }
    bool ok = WriteAll(fd, bytes, size, 0);
    ok = ok && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ok = ok && (::fsync(fd) == 0 || IgnoredSyncError(errno));
    return CloseKeepingError(fd, ok);
}

// Anything else, as any program writes it.
bool WriteOtherInPlace(const char* path, const char* bytes, std::size_t size, bool (*interrupted)())
{
    const int fd = ::open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        // It became a regular file since it was looked at: truncated already, write it.
        const bool ok =
            WriteAll(fd, bytes, size, 0) && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        return CloseKeepingError(fd, ok);
    }
    bool ok = WriteAll(fd, bytes, size, -1, interrupted);
    ok = ok && (::fsync(fd) == 0 || IgnoredSyncError(errno));
    return CloseKeepingError(fd, ok);
}

void RandomEnding(char* out)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kEndingLength];
    if (::getrandom(random, sizeof(random), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(random)))
    {
        // No entropy yet (early boot): the clock and the process still make a name nobody can
        // count on; O_EXCL keeps it safe whatever it is.
        static std::atomic<uint64_t> counter{0};
        struct timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t state = static_cast<uint64_t>(now.tv_nsec) ^
                         (static_cast<uint64_t>(now.tv_sec) << 30) ^
                         (static_cast<uint64_t>(::getpid()) << 17) ^ counter.fetch_add(1) * 0x9E37;
        for (unsigned char& byte : random)
        {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(state >> 56);
        }
    }
    for (int i = 0; i < kEndingLength; ++i)
        out[i] = kLetters[random[i] % (sizeof(kLetters) - 1)];
}

enum class EReplaced
{
    kDone,
    kFailed,  // errno says why
    kInPlace, // a rename would change what the file is: write it in place instead
};

// Writes beside target (a regular file described by old, or a name not taken when old is
// null) and renames over it.
EReplaced Replace(const std::string& target, const struct stat* old, const char* bytes,
                  std::size_t size, const SWholeFileOptions& options)
{
    const mode_t addedMode = options.addedMode;
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
    {
        errno = EISDIR;
        return EReplaced::kFailed;
    }
    const std::string prefix =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
        name.substr(0, kKeptNameBytes) + ".tmp-";
    std::string temporary;
    int fd = -1;
    CPublished published;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        char ending[kEndingLength];
        RandomEnding(ending);
        temporary = prefix + std::string(ending, kEndingLength);
        published.Publish(temporary);
        if (options.creating != nullptr)
            options.creating();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    old != nullptr ? (old->st_mode & 0777) | S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (fd < 0)
        // A folder the caller may not write: the file itself may still be written.
        return old != nullptr && (errno == EACCES || errno == EPERM) ? EReplaced::kInPlace
                                                                     : EReplaced::kFailed;
    bool ok = true;
    bool inPlace = false;
    {
        if (options.created != nullptr)
            options.created();
        struct stat made;
        if (::fstat(fd, &made) != 0)
            ok = false;
        else if (old != nullptr)
        {
            // The owner and group first (a change of owner drops the set-id bits), then the mode.
            if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
                ::fchown(fd, old->st_uid, old->st_gid) != 0)
                inPlace = true;
            else
                ok = ::fchmod(fd, (old->st_mode & 07777) | addedMode) == 0;
        }
        else if ((made.st_mode & addedMode) != addedMode)
            ok = ::fchmod(fd, (made.st_mode & 07777) | addedMode) == 0;
        if (inPlace)
        {
            ::close(fd);
            ::unlink(temporary.c_str());
            return EReplaced::kInPlace;
        }
        ok = ok && WriteAll(fd, bytes, size, -1);
        if (ok && options.written != nullptr)
            options.written();
        ok = ok && (::fsync(fd) == 0 || IgnoredSyncError(errno));
        ok = CloseKeepingError(fd, ok);
        ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok)
        {
            const int error = errno;
            ::unlink(temporary.c_str());
            errno = error;
            return EReplaced::kFailed;
        }
        published.Withdraw();
    }
    // The rename is kept only once the folder that holds it is on the disk.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
    return EReplaced::kDone;
}

} // namespace

bool WriteWholeFile(const char* path, const void* bytes, std::size_t size,
                    const SWholeFileOptions& options)
{
    if (path == nullptr || path[0] == '\0')
    {
        errno = ENOENT;
        return false;
    }
    const char* data = static_cast<const char*>(bytes);
    struct stat seen;
    if (::stat(path, &seen) != 0)
    {
        if (errno != ENOENT)
            return false;
        // A new name, or a link to one: the file the link names is made.
        const std::string target = FollowLinks(path);
        if (target.empty())
        {
            errno = ELOOP;
            return false;
        }
        return Replace(target, nullptr, data, size, options) == EReplaced::kDone;
    }
    if (!S_ISREG(seen.st_mode))
        return WriteOtherInPlace(path, data, size, options.interrupted);

    // The name the regular file really has, where a rename would land. A link the kernel
    // follows but that names no path (/proc/self/fd/N to a file) is written through.
    const std::string target = FollowLinks(path);
    struct stat there;
    const bool named = !target.empty() && ::lstat(target.c_str(), &there) == 0 &&
                       there.st_dev == seen.st_dev && there.st_ino == seen.st_ino;
    // A file that could not be written in place is not replaced either; the descriptor also
    // serves the write in place.
    const int fd = ::open(named ? target.c_str() : path,
                          O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (named ? O_NOFOLLOW : 0));
    if (fd < 0)
    {
        if (!options.byName || !named || (errno != EACCES && errno != EPERM))
            return false;
        // Replaced by its name only: there is no writing it in place.
        const EReplaced replaced = Replace(target, &there, data, size, options);
        if (replaced == EReplaced::kInPlace)
            errno = EACCES;
        return replaced == EReplaced::kDone;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
        // Swapped for something else since it was looked at.
        ::close(fd);
        return WriteOtherInPlace(path, data, size, options.interrupted);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (named && (opened.st_nlink == 1 || options.byName) && opened.st_ino == seen.st_ino &&
        opened.st_dev == seen.st_dev)
    {
        const EReplaced replaced = Replace(target, &opened, data, size, options);
        if (replaced != EReplaced::kInPlace)
        {
            const int error = errno;
            ::close(fd);
            errno = error;
            return replaced == EReplaced::kDone;
        }
    }
    return WriteRegularInPlace(fd, data, size);
}

const char* WholeFileTemporary()
{
    return g_Temporary.load();
}

} // namespace System
} // namespace Platform
