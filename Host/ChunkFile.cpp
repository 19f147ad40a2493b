#include "Host/ChunkFile.h"

#include "Platform/HostSDK/ChunkRecord.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/System/WholeFile.h"
#include "Host/Endings.h"
#include "Host/Input.h"
#include "Host/OutputPaths.h"
#include "Host/Printing.h"
#include "Host/StatusText.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

} // namespace

bool SaveChunk(const SInstance& s, const std::string& idText, const std::string& path,
               bool toStdout)
{
    uint32_t id = ChunkIDOf(s, idText);
    std::vector<unsigned char> record;
    const Platform::HostSDK::SChunkTaken taken =
        Platform::HostSDK::TakeChunk(s.module->Api(), s.instance, id, record);
    const int32_t size = taken.size;
    const int32_t written = taken.written;
    switch (taken.result)
    {
    case Platform::HostSDK::SChunkTaken::kTaken:
        break;
    case Platform::HostSDK::SChunkTaken::kNoSize:
        std::fprintf(stderr, "plughost: chunk '%s' has no size (status %d)\n", CodeText(id).c_str(),
                     taken.status);
        return false;
    case Platform::HostSDK::SChunkTaken::kTooSmall:
        std::fprintf(stderr,
                     "plughost: chunk '%s' is %d bytes by its size, too small for a record: not "
                     "saved\n",
                     CodeText(id).c_str(), size);
        return false;
    case Platform::HostSDK::SChunkTaken::kNotGot:
        std::fprintf(stderr, "plughost: cannot get chunk '%s' (status %d)\n", CodeText(id).c_str(),
                     taken.status);
        return false;
    case Platform::HostSDK::SChunkTaken::kBadLength:
        std::fprintf(stderr,
                     "plughost: chunk '%s' from the plug-in says it is %d bytes long, where its "
                     "size is %d: not saved\n",
                     CodeText(id).c_str(), written, size);
        return false;
    }
    bool ok;
    bool wasFile = false;
    int held = -1;
    const std::string file = WritePath(path);
    if (!toStdout && !WaitsForNoReader(file, &held))
    {
        std::fprintf(stderr,
                     "plughost: cannot write %s: nobody reads the FIFO, and the run was ended "
                     "by a signal: it waits for no reader\n",
                     path.c_str());
        return false;
    }
    if (toStdout)
        // Standard output's own file gets the bytes through its descriptor, as any program's
        // output: a log opened for appending gets them at its end, and stays what it is.
        ok = WriteToStandardOutput(record.data(), static_cast<size_t>(written));
    else
    {
        struct stat there;
        wasFile = stat(file.c_str(), &there) == 0 && S_ISREG(there.st_mode);
        Platform::System::SWholeFileOptions options;
        // The tests' seam: a signal while the chunk lies beside its file, not yet renamed over
        // it.
        options.written = []() { SignalAtStage("saving"); };
        // A signal that ends the run ends a wait for a reader that does not read, as it ends
        // the wait for one to open the FIFO.
        options.interrupted = []() { return g_Interrupted != 0; };
        ok = Platform::System::WriteWholeFile(file.c_str(), record.data(),
                                              static_cast<size_t>(written), options);
    }
    const int error = errno;
    if (held >= 0)
        close(held);
    errno = error;
    if (!ok && errno == EINTR && g_Interrupted)
        std::fprintf(stderr,
                     "plughost: cannot write %s (%s): the run was ended by a signal while the "
                     "chunk '%s' waited for its reader; its %d bytes were not written whole\n",
                     path.c_str(), std::strerror(errno), CodeText(id).c_str(), written);
    else if (!ok)
        std::fprintf(stderr, "plughost: cannot write %s (%s)%s\n", path.c_str(),
                     std::strerror(errno), wasFile ? "; the file there is left as it was" : "");
    else
        std::printf("[%d] saved chunk '%s' (%d bytes) to %s\n", s.token, CodeText(id).c_str(),
                    written, path.c_str());
    return ok;
}

bool LoadChunk(const SInstance& s, const std::string& path)
{
    // Opened without waiting: a FIFO's writer is waited for as its bytes are, and a signal that
    // ends the run ends that wait. One that came before is not waited out: a stream (a FIFO, a
    // pipe, a terminal) is then not read at all, a file is read as it opens at once.
    // Standard input, by any of its names, is read through descriptor 0 as the caller gave it.
    const int fd = OpenForReading(ReadPath(path), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
    {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        std::fprintf(stderr, "plughost: cannot read %s (%s)\n", path.c_str(), std::strerror(error));
        return false;
    }
    const bool stream = !S_ISREG(info.st_mode);
    if (!stream)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::vector<unsigned char> record;
    unsigned char buffer[4096];
    bool failed = false;
    bool ended = false;
    while (record.size() < (64u << 20))
    {
        if (stream)
        {
            // A FIFO that no writer opened yet reads as ended: its bytes are waited for first.
            struct pollfd ready = {fd, POLLIN, 0};
            ended = g_Interrupted != 0;
            if (ended)
                break;
            if (poll(&ready, 1, 100) <= 0)
                continue;
        }
        // A file is read from its start, at offsets: standard input's is the caller's own
        // descriptor, whose offset is left where the caller left it.
        const ssize_t n =
            stream ? read(fd, buffer, sizeof(buffer))
                   : pread(fd, buffer, sizeof(buffer), static_cast<off_t>(record.size()));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        failed = n < 0;
        if (n <= 0)
            break;
        record.insert(record.end(), buffer, buffer + n);
    }
    const int error = errno;
    close(fd);
    if (ended)
    {
        std::fprintf(stderr,
                     "plughost: the run was ended while %s was read: no chunk was restored\n",
                     path.c_str());
        return false;
    }
    if (failed)
    {
        std::fprintf(stderr, "plughost: cannot read %s (%s)\n", path.c_str(), std::strerror(error));
        return false;
    }
    if (record.size() < 56)
    {
        std::fprintf(stderr, "plughost: %s is not a chunk record\n", path.c_str());
        return false;
    }
    const uint32_t id = Platform::HostSDK::ChunkIDOfRecord(record.data(), record.size());
    const int32_t status =
        Platform::HostSDK::GiveChunk(s.module->Api(), s.instance, record.data(), record.size());
    if (status != PlugSDK_NoError)
    {
        std::fprintf(stderr,
                     "plughost: the plug-in refused chunk %s: %s; the instance keeps the state it "
                     "had (status %d)\n",
                     path.c_str(), StatusText(status), status);
        return false;
    }
    std::printf("[%d] restored chunk '%s' from %s\n", s.token, CodeText(id).c_str(), path.c_str());
    return true;
}

} // namespace PlugHost
