#include "Host/ChunkFile.h"

#include "Platform/HostSDK/FourCharCode.h"
#include "Host/Endings.h"
#include "Host/Printing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace PlugHost
{

namespace
{

uint32_t ChunkIDOf(const SInstance& s, const std::string& text)
{
    if (text.size() == 4)
        return Platform::HostSDK::MakeFourCharCode(text[0], text[1], text[2], text[3]);
    uint32_t id = 0;
    s.module->Api().PlugSDK_GetChunkInfo(s.instance, 0, &id, nullptr, 0);
    return id;
}

// The temporary being written, for a signal handler: its name is copied before it is marked
// as there, and the mark taken away before the name changes.
char g_Temporary[4096];
std::atomic<bool> g_Writing{false};

void SetTemporary(const std::string& path)
{
    if (path.size() >= sizeof g_Temporary)
        return;
    std::memcpy(g_Temporary, path.c_str(), path.size() + 1);
    g_Writing = true;
}

} // namespace

const char* TemporaryBeingWritten()
{
    return g_Writing.load() ? g_Temporary : nullptr;
}

bool WriteWhole(std::string path, const void* bytes, size_t size, std::string* error)
{
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        if (char* target = realpath(path.c_str(), nullptr))
        {
            path = target;
            std::free(target);
        }
    const bool existed = stat(path.c_str(), &status) == 0;
    // A file that could not be written in place is not replaced either.
    if (existed && access(path.c_str(), W_OK) != 0)
    {
        *error = std::strerror(errno);
        return false;
    }
    const std::string temporary = path + ".plughost-" + std::to_string(getpid());
    SetTemporary(temporary);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        g_Writing = false;
        *error = std::strerror(errno);
        return false;
    }
    const char* at = static_cast<const char*>(bytes);
    size_t left = size;
    int failed = 0;
    while (left > 0 && failed == 0)
    {
        const ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed = n < 0 ? errno : ENOSPC;
        else
        {
            at += n;
            left -= static_cast<size_t>(n);
        }
    }
    SignalAtStage("saving");
    // The mode of the file replaced is kept (a new one gets the umask's, as before).
    if (failed == 0 && existed && fchmod(fd, status.st_mode & 07777) != 0)
        failed = errno;
    if (failed == 0 && fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        failed = errno;
    if (close(fd) != 0 && failed == 0)
        failed = errno;
    if (failed == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        failed = errno;
    if (failed != 0)
        unlink(temporary.c_str());
    g_Writing = false;
    if (failed != 0)
    {
        *error = std::strerror(failed);
        return false;
    }
    return true;
}

bool SaveChunk(const SInstance& s, const std::string& idText, const std::string& path)
{
    const auto& api = s.module->Api();
    uint32_t id = ChunkIDOf(s, idText);
    int32_t size = 0;
    int32_t status = api.PlugSDK_GetChunkSize(s.instance, id, &size);
    if (status != PlugSDK_NoError)
    {
        std::fprintf(stderr, "plughost: chunk '%s' has no size (status %d)\n", CodeText(id).c_str(),
                     status);
        return false;
    }
    std::vector<unsigned char> record(static_cast<size_t>(size));
    status = api.PlugSDK_GetChunk(s.instance, id, record.data(), size);
    if (status != PlugSDK_NoError)
    {
        std::fprintf(stderr, "plughost: cannot get chunk '%s' (status %d)\n", CodeText(id).c_str(),
                     status);
        return false;
    }
    int32_t written = 0;
    std::memcpy(&written, record.data(), sizeof(written));
    std::string error;
    const bool ok = WriteWhole(path, record.data(), static_cast<size_t>(written), &error);
    if (!ok)
        std::fprintf(stderr, "plughost: cannot write %s (%s); the file there is left as it was\n",
                     path.c_str(), error.c_str());
    else
        std::printf("[%d] saved chunk '%s' (%d bytes) to %s\n", s.token, CodeText(id).c_str(),
                    written, path.c_str());
    return ok;
}

bool LoadChunk(const SInstance& s, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "plughost: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> record;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && record.size() < (64u << 20))
        record.insert(record.end(), buffer, buffer + n);
    std::fclose(file);
    if (record.size() < 56)
    {
        std::fprintf(stderr, "plughost: %s is not a chunk record\n", path.c_str());
        return false;
    }
    uint32_t id = 0;
    std::memcpy(&id, record.data() + 20, sizeof(id));
    int32_t status = s.module->Api().PlugSDK_SetChunk(s.instance, id, record.data(),
                                                      static_cast<int32_t>(record.size()));
    if (status != PlugSDK_NoError)
    {
        std::fprintf(stderr, "plughost: the plug-in refused chunk %s (status %d)\n", path.c_str(),
                     status);
        return false;
    }
    std::printf("[%d] restored chunk '%s' from %s\n", s.token, CodeText(id).c_str(), path.c_str());
    return true;
}

} // namespace PlugHost
