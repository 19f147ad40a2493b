#include "Host/Input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace PlugHost
{

CInput::CInput()
{
    // The wake pipe is there from the start, so that Interrupt may come at any time.
    if (pipe2(m_Wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_Wake[0] = m_Wake[1] = -1;
}

CInput::~CInput()
{
    if (m_File != nullptr)
        sf_close(m_File);
    for (int fd : {m_Wake[0], m_Wake[1], m_Source})
        if (fd >= 0)
            close(fd);
}

bool CInput::Open(const SOptions& o, int32_t wantedChannels)
{
    m_Options = &o;
    if (!o.input.empty())
    {
        SF_INFO info = {};
        SWaveData wave;
        const char* refused = nullptr;
        const bool isWave = OpenFile(o.input, &info, &wave, &refused);
        if (m_File == nullptr)
        {
            if (m_Interrupted.load())
                std::fprintf(stderr, "plughost: the run was ended while %s was opened\n",
                             o.input.c_str());
            else if (refused != nullptr)
                std::fprintf(stderr, "plughost: cannot read %s: %s\n", o.input.c_str(), refused);
            else
                std::fprintf(stderr, "plughost: cannot open %s: %s\n", o.input.c_str(),
                             m_Source < 0 ? std::strerror(errno) : sf_strerror(nullptr));
            return false;
        }
        if (info.channels < 1 || info.channels > 64 || info.frames < 0 || info.samplerate <= 0)
        {
            std::fprintf(stderr, "plughost: %s has an unusable format\n", o.input.c_str());
            return false;
        }
        m_Rate = info.samplerate;
        m_Channels = info.channels;
        m_Frames = static_cast<long long>(info.frames);
        // A stream read in segments goes on as far as its data goes.
        if (m_Segmented)
            m_Frames = std::numeric_limits<long long>::max() / 2;
        // A header that does not know its length: the data's end is the input's end. One
        // that declares more than the file holds was given to the library with its declared
        // length, so that the library counts (and reads) the frames the header declares:
        // the input is cut short where its data ends.
        m_LengthUnknown = isWave && wave.LengthUnknown();
        if (isWave && wave.DeclaredFrames() > m_Frames)
            m_Frames = wave.DeclaredFrames();
        return true;
    }
    m_Rate = o.rate;
    m_Channels = wantedChannels > 0 ? wantedChannels : 2;
    m_Frames = std::llround(o.seconds * o.rate);
    return true;
}

const char* CInput::CutReason() const
{
    return m_NotReadAgain ? "the input could not be read again to loop it"
                          : "the input could not be read to its end";
}

void CInput::Interrupt()
{
    if (m_Interrupted.exchange(true))
        return;
    const char byte = 1;
    ssize_t written = write(m_Wake[1], &byte, 1);
    (void)written;
}

int32_t CInput::Read(std::vector<std::vector<float>>& channels, int32_t n)
{
    if (n <= 0 || IsCut() || m_Interrupted.load())
        return 0;
    const EAtEnd atEnd = m_AtEnd.load();
    long long left = m_Frames - m_Position;
    if (left <= 0 && atEnd == kLoop && m_Frames > 0)
    {
        // An input that cannot go back to its start ends: silence is no loop of it.
        if (m_File != nullptr && sf_seek(m_File, 0, SEEK_SET) != 0 && !Reopen())
        {
            m_NotReadAgain = true;
            return 0;
        }
        m_Position = 0;
        left = m_Frames;
    }
    if (left <= 0 && atEnd != kEnd)
    {
        // An empty input, or --hold: silence.
        for (auto& channel : channels)
            std::fill(channel.begin(), channel.begin() + n, 0.0f);
        return n;
    }
    if (left <= 0)
        return 0;
    int32_t count = static_cast<int32_t>(std::min<long long>(n, left));
    if (m_File != nullptr)
    {
        m_Interleaved.resize(static_cast<size_t>(count) * static_cast<size_t>(m_Channels));
        sf_count_t got = sf_readf_float(m_File, m_Interleaved.data(), count);
        // A stream of a codec's blocks is given to the library a segment at a time.
        while (got < count && m_Segmented && !m_Virtual.ended && !m_Interrupted.load() &&
               NextSegment())
            got += sf_readf_float(m_File,
                                  m_Interleaved.data() +
                                      static_cast<size_t>(got) * static_cast<size_t>(m_Channels),
                                  count - got);
        // A codec's decoder fills the blocks its data lacks with silence: the data's end is
        // where the virtual file found it.
        const bool ended = got < count || m_Virtual.ended;
        // A read cut off by Interrupt says nothing of the input: it just ends here.
        if (ended && m_Interrupted.load())
            return 0;
        count = got > 0 ? static_cast<int32_t>(got) : 0;
        if (ended)
        {
            // Where a header did not know the length, the end of the data is the input's
            // end (unless reading failed).
            if (m_LengthUnknown && sf_error(m_File) == SF_ERR_NO_ERROR)
            {
                m_Frames = m_Position + count;
                m_LengthUnknown = false;
            }
            else
                m_Cut = true;
        }
        for (int32_t f = 0; f < count; ++f)
            for (int32_t c = 0; c < m_Channels; ++c)
                channels[static_cast<size_t>(c)][static_cast<size_t>(f)] =
                    m_Interleaved[static_cast<size_t>(f) * static_cast<size_t>(m_Channels) +
                                  static_cast<size_t>(c)];
    }
    else
    {
        const SOptions& o = *m_Options;
        for (int32_t i = 0; i < count; ++i)
        {
            const long long f = m_Position + i;
            float v = 0.0f;
            if (o.signal == "sine")
                v = static_cast<float>(o.amplitude *
                                       std::sin(2.0 * M_PI * o.frequency * f / o.rate));
            else if (o.signal == "noise")
                v = static_cast<float>(o.amplitude) * m_Noise(m_Random);
            for (auto& channel : channels)
                channel[static_cast<size_t>(i)] = v;
        }
    }
    m_Position += count;
    return count;
}

ssize_t CInput::ReadSource(int source, bool seekable, off_t at, char* to, size_t count,
                           const std::atomic<bool>& interrupted, int wake)
{
    for (;;)
    {
        if (interrupted.load())
            return 0;
        if (!seekable)
        {
            // Also polled with a timeout: the wake pipe may have failed to open.
            pollfd ready[2] = {{source, POLLIN, 0}, {wake, POLLIN, 0}};
            const int polled = poll(ready, 2, 250);
            if (polled < 0 && errno != EINTR)
                return -1;
            if (polled <= 0 || ready[1].revents != 0)
                continue;
        }
        const ssize_t n = seekable ? pread(source, to, count, at) : ::read(source, to, count);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return n;
    }
}

bool CInput::OpenFile(const std::string& path, SF_INFO* info, SWaveData* wave, const char** refused)
{
    // Opened without waiting: a FIFO's opening would wait for its writer where nothing could
    // wake it. Its writer is waited for as its data is, by the reads below (which the run's
    // end wakes); anything else is read as it was opened.
    m_Source = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status;
    if (m_Source < 0 || fstat(m_Source, &status) != 0)
        return false;
    if (!S_ISFIFO(status.st_mode))
        fcntl(m_Source, F_SETFL, fcntl(m_Source, F_GETFL) & ~O_NONBLOCK);
    const bool seekable = S_ISREG(status.st_mode);
    m_Seekable = seekable;
    const int source = m_Source;
    const int wake = m_Wake[0];
    std::string header;
    auto read = [&](std::string& bytes, size_t wanted)
    {
        char buffer[4096];
        while (bytes.size() < wanted)
        {
            const size_t chunk = std::min(sizeof(buffer), wanted - bytes.size());
            const ssize_t n = ReadSource(source, seekable, static_cast<off_t>(bytes.size()), buffer,
                                         chunk, m_Interrupted, wake);
            if (n <= 0)
                return false;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return true;
    };
    const EWaveHeader kind = ReadWaveHeader(header, read, wave);
    if (m_Interrupted.load())
        return false;
    if (kind == EWaveHeader::kCut)
        *refused = "its WAV header ends before its audio data";
    else if (kind == EWaveHeader::kPastBound)
        *refused = "its WAV header has no audio data within its first 1 MiB, as far as "
                   "plughost looks for it";
    else if (kind == EWaveHeader::kNoFormat)
        *refused = "its WAV header has no usable format (fmt) chunk before its audio data";
    if (*refused != nullptr)
        return false;
    if (kind == EWaveHeader::kNotWave)
    {
        if (seekable)
        {
            m_File = sf_open_fd(m_Source, SFM_READ, info, SF_FALSE);
            return false;
        }
        // Another format would be handed to every decoder the library has, on a stream
        // none of them can go back in: only WAV is taken.
        *refused = "a pipe is read only as WAV (RIFF/WAVE: PCM, float, A-law, mu-law or a "
                   "compressed WAV format); save another format to a file to read it";
        return false;
    }
    const size_t dataAt = wave->sizeAt + 4;
    // A data size of 0 followed by another chunk is an empty data chunk, not an unknown
    // length.
    if (wave->size == 0)
        wave->empty = read(header, dataAt + 8) && IsChunkHeader(header, dataAt);
    if (m_Interrupted.load())
        return false;
    const bool unknown = wave->LengthUnknown();
    // The bytes of the data chunk that a file holds.
    const long long held =
        seekable ? static_cast<long long>(status.st_size) - static_cast<long long>(dataAt) : 0;
    const bool cut = seekable && !unknown && held < static_cast<long long>(wave->size);
    if (seekable && !unknown && !cut)
    {
        m_File = sf_open_fd(m_Source, SFM_READ, info, SF_FALSE);
        return true;
    }
    // The header the library reads, in place of the input's first bytes.
    std::string made = header.substr(0, dataAt);
    if (unknown && wave->FrameBytes() > 0)
    {
        const long long data = seekable ? held : kStreamLength;
        made = RF64Header(header, *wave, data);
    }
    else if (unknown && seekable)
        made.replace(wave->sizeAt, 4, "\xFF\xFF\xFF\xFF", 4);
    else if (unknown)
    {
        // The library counts a codec's frames in an int: a stream of blocks whose length
        // is not known is given to it as data chunks of whole blocks, one after the other.
        const uint32_t blocks =
            std::max<uint32_t>(1, kSegmentBytes / std::max<uint16_t>(1, wave->blockAlign));
        const uint32_t segment = blocks * std::max<uint16_t>(1, wave->blockAlign);
        for (int i = 0; i < 4; ++i)
            made[wave->sizeAt + static_cast<size_t>(i)] =
                static_cast<char>((segment >> (8 * i)) & 0xFF);
        m_Segmented = true;
    }
    m_Virtual.dataStart = static_cast<sf_count_t>(made.size());
    made += header.substr(dataAt);
    m_Virtual.fd = m_Source;
    m_Virtual.seekable = seekable;
    m_Virtual.header = made;
    m_Virtual.sourceAt = static_cast<off_t>(header.size());
    m_Virtual.streamAt = static_cast<sf_count_t>(made.size());
    m_Virtual.interrupted = &m_Interrupted;
    m_Virtual.wake = wake;
    // A file whose data is shorter than its header declares is as long as it declares:
    // the library counts the frames declared and cannot read them all.
    const long long declaredEnd = static_cast<long long>(made.size() - header.size() + dataAt) +
                                  (unknown ? 0 : static_cast<long long>(wave->size));
    m_Virtual.length = seekable ? std::max<long long>(static_cast<long long>(made.size()) +
                                                          static_cast<long long>(status.st_size) -
                                                          static_cast<long long>(header.size()),
                                                      declaredEnd)
                                : kStreamLength;
    m_Virtual.dataEnd = unknown ? m_Virtual.length : declaredEnd;
    m_File = OpenVirtual(info);
    return true;
}

bool CInput::NextSegment()
{
    m_Virtual.header.resize(static_cast<size_t>(m_Virtual.dataStart));
    m_Virtual.streamAt = m_Virtual.dataStart;
    SF_INFO info = {};
    return TakeOver(OpenVirtual(&info), info);
}

bool CInput::TakeOver(SNDFILE* file, const SF_INFO& info)
{
    if (file == nullptr || info.channels != m_Channels)
    {
        if (file != nullptr)
            sf_close(file);
        return false;
    }
    sf_close(m_File);
    m_File = file;
    return true;
}

SNDFILE* CInput::OpenVirtual(SF_INFO* info)
{
    SF_VIRTUAL_IO io = {&SVirtualFile::Length, &SVirtualFile::Seek, &SVirtualFile::Read,
                        &SVirtualFile::Write, &SVirtualFile::Tell};
    m_Virtual.position = 0;
    m_Virtual.ended = false;
    m_Virtual.opening = true;
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, info, &m_Virtual);
    m_Virtual.opening = false;
    return file;
}

bool CInput::Reopen()
{
    if (!m_Seekable)
        return false;
    SF_INFO info = {};
    SNDFILE* file = m_Virtual.fd >= 0 ? OpenVirtual(&info)
                    : lseek(m_Source, 0, SEEK_SET) == 0
                        ? sf_open_fd(m_Source, SFM_READ, &info, SF_FALSE)
                        : nullptr;
    return TakeOver(file, info);
}

std::string CInput::RF64Header(const std::string& header, const SWaveData& wave, long long data)
{
    std::string made;
    auto put = [&made](unsigned long long value, int count)
    {
        for (int i = 0; i < count; ++i)
            made.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    made += "RF64";
    put(0xFFFFFFFFu, 4);
    made += "WAVEds64";
    put(28, 4);
    put(static_cast<unsigned long long>(data) + 36 + 28 + wave.formatBytes, 8); // RIFF size
    put(static_cast<unsigned long long>(data), 8);                              // data size
    put(static_cast<unsigned long long>(data / wave.FrameBytes()), 8);          // frames
    put(0, 4);                                                                  // no table
    made += header.substr(wave.formatAt, wave.formatBytes);
    made += "data";
    put(0xFFFFFFFFu, 4);
    return made;
}

sf_count_t CInput::SVirtualFile::Seek(sf_count_t offset, int whence, void* self)
{
    SVirtualFile& f = *static_cast<SVirtualFile*>(self);
    const sf_count_t base = whence == SEEK_CUR ? f.position : whence == SEEK_END ? f.length : 0;
    if (base + offset >= 0)
        f.position = base + offset;
    return f.position;
}

sf_count_t CInput::SVirtualFile::Read(void* to, sf_count_t count, void* self)
{
    SVirtualFile& f = *static_cast<SVirtualFile*>(self);
    char* bytes = static_cast<char*>(to);
    sf_count_t done = 0;
    while (done < count)
    {
        const sf_count_t made = static_cast<sf_count_t>(f.header.size());
        const sf_count_t at = f.position + done;
        ssize_t n = 0;
        if (at < made)
        {
            n = static_cast<ssize_t>(std::min<sf_count_t>(count - done, made - at));
            std::memcpy(bytes + done, f.header.data() + at, static_cast<size_t>(n));
        }
        else if (f.seekable || (at == f.streamAt && at < f.dataEnd))
        {
            // Of a stream, nothing after its data: another chunk is no audio.
            const sf_count_t wanted =
                f.seekable ? count - done : std::min(count - done, f.dataEnd - at);
            n = ReadSource(f.fd, f.seekable, f.sourceAt + static_cast<off_t>(at - made),
                           bytes + done, static_cast<size_t>(wanted), *f.interrupted, f.wake);
            if (!f.seekable && n > 0)
            {
                f.streamAt += n;
                if (f.opening)
                    f.header.append(bytes + done, static_cast<size_t>(n));
            }
            // The source ended (or failed) within the data: the data ends there.
            f.ended = f.ended || (n <= 0 && at < f.dataEnd);
        }
        if (n <= 0)
            break;
        done += n;
    }
    f.position += done;
    return done;
}
} // namespace PlugHost
