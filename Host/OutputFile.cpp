#include "Host/OutputFile.h"

#include "Platform/System/RegularFile.h"
#include "Host/Options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlugHost
{

namespace
{

// The header's chunks, in order: RIFF, JUNK (ds64 once RF64), fmt, fact, data. The fmt chunk
// is IEEE float with its size extension (cbSize 0), as readers expect of a format that is not
// PCM.
constexpr size_t kJunkBytes = 28; // ds64's body: RIFF size, data size, frames, table length
constexpr size_t kFormatBytes = 18;
constexpr size_t kHeaderBytes = 12 + (8 + kJunkBytes) + (8 + kFormatBytes) + (8 + 4) + 8;
constexpr uint16_t kFloatFormat = 3;

class CBytes
{
public:
    explicit CBytes(std::vector<unsigned char>& bytes) : m_Bytes(bytes) {}
    void Id(const char* id) { m_Bytes.insert(m_Bytes.end(), id, id + 4); }
    void Little(uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_Bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }

private:
    std::vector<unsigned char>& m_Bytes;
};

bool WriteAllAt(int fd, const void* bytes, size_t size, uint64_t offset, size_t* written)
{
    const char* at = static_cast<const char*>(bytes);
    *written = 0;
    while (*written < size)
    {
        const ssize_t n =
            pwrite(fd, at + *written, size - *written, static_cast<off_t>(offset + *written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        *written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

size_t COutputFile::HeaderSize()
{
    return kHeaderBytes;
}

std::vector<unsigned char> COutputFile::Header(int rate, int32_t channels, uint64_t dataBytes,
                                               uint64_t largestWave)
{
    const uint64_t riffBytes = kHeaderBytes - 8 + dataBytes;
    const bool rf64 = riffBytes > largestWave || riffBytes > 0xFFFFFFFFu;
    const uint64_t frameBytes = 4u * static_cast<uint64_t>(channels > 0 ? channels : 1);
    const uint64_t frames = dataBytes / frameBytes;
    const uint64_t unknown = 0xFFFFFFFFu;
    std::vector<unsigned char> header;
    header.reserve(kHeaderBytes);
    CBytes out(header);
    out.Id(rf64 ? "RF64" : "RIFF");
    out.Little(rf64 ? unknown : riffBytes, 4);
    out.Id("WAVE");
    out.Id(rf64 ? "ds64" : "JUNK");
    out.Little(kJunkBytes, 4);
    out.Little(rf64 ? riffBytes : 0, 8);
    out.Little(rf64 ? dataBytes : 0, 8);
    out.Little(rf64 ? frames : 0, 8);
    out.Little(0, 4); // no table of other chunks' sizes
    out.Id("fmt ");
    out.Little(kFormatBytes, 4);
    out.Little(kFloatFormat, 2);
    out.Little(static_cast<uint64_t>(channels), 2);
    out.Little(static_cast<uint64_t>(rate), 4);
    out.Little(static_cast<uint64_t>(rate) * frameBytes, 4);
    out.Little(frameBytes, 2);
    out.Little(32, 2);
    out.Little(0, 2); // cbSize: no more format bytes
    out.Id("fact");
    out.Little(4, 4);
    out.Little(rf64 ? unknown : frames, 4);
    out.Id("data");
    out.Little(rf64 ? unknown : dataBytes, 4);
    return header;
}

bool COutputFile::Open(const std::string& path, int rate, int32_t channels)
{
    if (channels < 1 || channels > 65535 || rate < 1)
        return false;
    // Whether the run makes the file, which only then is its own to remove, is known from
    // making it: what is there is opened, a name not taken is made by the run alone (O_EXCL,
    // behind the links, under the name of the file they name), and a file another made in
    // between is opened as one that was there.
    const std::string named = WritePath(path);
    // Never waits: a FIFO without a reader (which is no output anyway) fails at once.
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = -1;
    m_Made = false;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        fd = open(named.c_str(), flags | O_TRUNC);
        if (fd >= 0 || errno != ENOENT)
            break;
        const std::string target = Platform::System::FollowLinks(named.c_str());
        if (target.empty())
        {
            errno = ENOENT; // said as the open said it
            break;
        }
        fd = open(target.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        m_Made = fd >= 0;
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        std::fprintf(stderr, "plughost: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const int now = fcntl(fd, F_GETFL);
    if (now >= 0)
        (void)fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    struct stat info;
    m_Regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    m_OwnFile = true;
    return Start(fd, path, rate, channels, 0);
}

bool COutputFile::OpenDescriptor(int fd, const std::string& name, int rate, int32_t channels)
{
    if (channels < 1 || channels > 65535 || rate < 1)
        return false;
    struct stat info;
    const int flags = fcntl(fd, F_GETFL);
    const off_t base = lseek(fd, 0, SEEK_CUR);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || (flags & O_APPEND) ||
        base < 0)
    {
        std::fprintf(stderr,
                     "plughost: cannot write %s: the output is a WAV file whose header is "
                     "brought up to date as the run goes: a file, not opened for appending\n",
                     name.c_str());
        return false;
    }
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0 || ftruncate(own, base) != 0)
    {
        std::fprintf(stderr, "plughost: cannot write %s: %s\n", name.c_str(), std::strerror(errno));
        if (own >= 0)
            close(own);
        return false;
    }
    m_Regular = true;
    m_OwnFile = false;
    m_Made = false;
    return Start(own, name, rate, channels, static_cast<uint64_t>(base));
}

bool COutputFile::Start(int fd, const std::string& path, int rate, int32_t channels, uint64_t base)
{
    m_Path = path;
    m_Rate = rate;
    m_Channels = channels;
    m_FrameBytes = 4u * static_cast<uint64_t>(channels);
    m_Base = base;
    m_DataBytes = 0;
    m_FramesGiven = 0;
    m_UpdateEvery = rate;
    m_SinceUpdate = 0;
    m_Error = 0;
    if (lseek(fd, 0, SEEK_CUR) < 0)
    {
        std::fprintf(stderr,
                     "plughost: cannot write %s: the output is a WAV file whose header is "
                     "brought up to date as the run goes, not a pipe\n",
                     path.c_str());
        close(fd);
        return false;
    }
    m_Fd = fd;
    if (!UpdateHeader())
    {
        const int error = errno;
        // A file that is not even a WAV header is not left pretending to be one: a file of its
        // own is removed (or emptied), standard output's file is cut back to where the output
        // began.
        std::string left;
        if (m_Regular && !m_OwnFile)
            (void)ftruncate(m_Fd, static_cast<off_t>(m_Base));
        else if (m_Regular)
            left = Unmake(path);
        close(m_Fd);
        m_Fd = -1;
        std::fprintf(stderr, "plughost: cannot write %s: %s%s\n", path.c_str(),
                     std::strerror(error), left.c_str());
        return false;
    }
    return true;
}

std::string COutputFile::Unmake(const std::string& path)
{
    // The file's own name: behind the user's symbolic links, which stay whatever happens.
    const std::string named = WritePath(path);
    const std::string real = Platform::System::FollowLinks(named.c_str());
    const bool linked = real != named;
    struct stat own, there;
    const bool same = !real.empty() && fstat(m_Fd, &own) == 0 && lstat(real.c_str(), &there) == 0 &&
                      there.st_dev == own.st_dev && there.st_ino == own.st_ino;
    // What the run made goes. A file that was there goes only where the name given is its one
    // name: a link would be left naming nothing, another name of it would lose it.
    if (same && (m_Made || (!linked && own.st_nlink == 1)) && unlink(real.c_str()) == 0)
        return linked ? " (" + real + ", which the run made for it, is removed; the link stays)"
                      : " (nothing is left of it)";
    (void)ftruncate(m_Fd, 0);
    return " (it is left empty)";
}

bool COutputFile::UpdateHeader()
{
    const std::vector<unsigned char> header =
        Header(m_Rate, m_Channels, m_DataBytes, m_LargestWave);
    size_t written = 0;
    return WriteAllAt(m_Fd, header.data(), header.size(), m_Base, &written);
}

void COutputFile::Fail(int error)
{
    if (m_Error == 0)
        m_Error = error;
    // What the file holds past its last whole frame goes; the header says the frames kept.
    if (m_Regular)
        (void)ftruncate(m_Fd, static_cast<off_t>(m_Base + kHeaderBytes + m_DataBytes));
    (void)UpdateHeader();
}

void COutputFile::Write(const std::vector<std::vector<float>>& channels, int32_t frames)
{
    if (m_Fd < 0 || frames <= 0)
        return;
    m_FramesGiven += frames;
    if (m_Error != 0)
        return;
    m_Interleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(m_Channels));
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < m_Channels; ++c)
            m_Interleaved[static_cast<size_t>(f) * static_cast<size_t>(m_Channels) +
                          static_cast<size_t>(c)] =
                channels[static_cast<size_t>(c)][static_cast<size_t>(f)];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (float& sample : m_Interleaved)
    {
        uint32_t bits;
        std::memcpy(&bits, &sample, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&sample, &bits, 4);
    }
#endif
    const size_t bytes = m_Interleaved.size() * sizeof(float);
    size_t written = 0;
    const bool whole = WriteAllAt(m_Fd, m_Interleaved.data(), bytes,
                                  m_Base + kHeaderBytes + m_DataBytes, &written);
    m_DataBytes += written / m_FrameBytes * m_FrameBytes;
    if (!whole)
    {
        Fail(errno);
        return;
    }
    m_SinceUpdate += frames;
    if (m_SinceUpdate >= m_UpdateEvery)
    {
        if (!UpdateHeader())
            Fail(errno);
        m_SinceUpdate = 0;
    }
}

bool COutputFile::Close()
{
    if (m_Fd < 0)
        return m_Error == 0;
    if (m_Error == 0 && !UpdateHeader())
        Fail(errno);
    // A descriptor shared with others (standard output) is left where the output ends, as
    // any program's writing leaves it.
    if (!m_OwnFile)
        (void)lseek(m_Fd, static_cast<off_t>(m_Base + kHeaderBytes + m_DataBytes), SEEK_SET);
    if (close(m_Fd) != 0 && m_Error == 0)
        m_Error = errno;
    m_Fd = -1;
    return m_Error == 0;
}

} // namespace PlugHost
