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

namespace
{

// The most channels an input may have: a block of each is kept twice.
constexpr int kMostChannels = 64;

// The data below which the library counts a codec's frames right (in an int: 2^31 frames take
// more than 1 GiB of any codec's blocks).
constexpr long long kCountedRight = 1ll << 30;

// GSM 6.10 in WAV: its format tag, and its blocks (two frames of 160 samples in 65 bytes).
constexpr uint16_t kGsmFormat = 0x31;
constexpr long long kGsmBlockBytes = 65;
constexpr long long kGsmBlockFrames = 320;

// MPEG Layer III in WAV: its format tag.
constexpr uint16_t kMpegLayer3Format = 0x55;

// G.721 ADPCM in WAV: its format tag.
constexpr uint16_t kG721Format = 0x40;

// A chunk's size at the offset, in the byte order given.
long long ChunkSize(const std::string& bytes, size_t at, bool bigEndian)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 |
                static_cast<unsigned char>(bytes[at + static_cast<size_t>(bigEndian ? i : 3 - i)]);
    return value;
}

// The frames the library counts in the virtual file given (-1: it would not open it).
template <class F> long long FramesCounted(F& file)
{
    SF_VIRTUAL_IO io = F::Io();
    SF_INFO info = {};
    SNDFILE* counted = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (counted == nullptr)
        return -1;
    sf_close(counted);
    return static_cast<long long>(info.frames);
}

// A file the library reads for its count alone: the header given, then as many bytes of data
// (zeros: a codec counts its frames by the data's length, not by what it holds).
struct SCountFile : TVirtualFile<SCountFile>
{
    const std::string* header = nullptr;

    static sf_count_t Read(void* to, sf_count_t count, void* self)
    {
        SCountFile& f = *static_cast<SCountFile*>(self);
        const sf_count_t made = static_cast<sf_count_t>(f.header->size());
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, f.length - f.position));
        for (sf_count_t i = 0; i < n; ++i)
            static_cast<char*>(to)[i] =
                f.position + i < made ? (*f.header)[static_cast<size_t>(f.position + i)] : '\0';
        f.position += n;
        return n;
    }
};

// The frames the library counts in a file of the header given and dataBytes of data after it
// (-1: it would not open it).
long long CountedFrames(const std::string& header, long long dataBytes)
{
    SCountFile file;
    file.header = &header;
    file.length = static_cast<sf_count_t>(header.size()) + dataBytes;
    return FramesCounted(file);
}

// The frames the library counts in a WAV data chunk of the bytes given, the header of the wave
// given declaring that size.
long long SizedFrames(const std::string& header, const SWaveData& wave, long long dataBytes)
{
    std::string sized = header;
    PutDataSize(sized, wave, static_cast<unsigned long long>(dataBytes));
    return CountedFrames(sized, dataBytes);
}

// Whether the library reads a codec's data in blocks of the bytes given: it counts the same
// frames in each even number of them, few or many, and no more in a bit of one. Answers the
// frames of a block (0: not so). The header's block align is most codecs' block; G.721's
// blocks are of the library's own size, whatever the header says.
long long FramesOfBlocks(const std::string& header, const SWaveData& wave, long long bytes)
{
    const long long two = SizedFrames(header, wave, 2 * bytes);
    if (two <= 0 || two % 2 != 0 || SizedFrames(header, wave, 2) > two / 2)
        return 0;
    for (long long blocks : {4ll, 6ll, 2048ll})
        if (SizedFrames(header, wave, blocks * bytes) != blocks * (two / 2))
            return 0;
    return two / 2;
}

// The bytes of the blocks the library reads a codec's data in where they are not the header's
// (G.721's): the most bytes it counts as few frames in as in 2; 0 where those are no blocks.
long long LibraryBlockBytes(const std::string& header, const SWaveData& wave)
{
    const long long least = SizedFrames(header, wave, 2);
    long long low = 2;
    long long high = 1 << 16;
    if (least <= 0 || SizedFrames(header, wave, high) <= least)
        return 0;
    // Even sizes: the library counts an odd size one byte longer.
    while (high - low > 2)
    {
        const long long middle = (low + high) / 4 * 2;
        (SizedFrames(header, wave, middle) > least ? high : low) = middle;
    }
    return FramesOfBlocks(header, wave, low) > 0 ? low : 0;
}

// The bytes of a frame of the library's format given (0: a codec's, whose frames are not
// counted from its bytes here).
long long LibraryFrameBytes(const SF_INFO& info)
{
    long long sample = 0;
    switch (info.format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        sample = 1;
        break;
    case SF_FORMAT_PCM_16:
        sample = 2;
        break;
    case SF_FORMAT_PCM_24:
        sample = 3;
        break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        sample = 4;
        break;
    case SF_FORMAT_DOUBLE:
        sample = 8;
        break;
    default:
        break;
    }
    return sample * std::max(info.channels, 0);
}

// The library's refusal of a file plughost opened, where it is true of it: its "not a regular
// file" is said of what it could not decode (plughost opens the input itself, and shows it a
// pipe's bytes through a file of its own).
std::string LibraryRefusal(const SWaveData& wave)
{
    const char* said = sf_strerror(nullptr);
    if (std::strncmp(said, "File does not exist or is not a regular file", 44) != 0)
        return said;
    if (wave.sizeAt > 0 && wave.format == kMpegLayer3Format)
        return "its WAV header says MPEG Layer III, but its data is no MPEG audio that "
               "libsndfile can decode";
    return "libsndfile cannot decode its audio data";
}

} // namespace

int OpenForReading(const std::string& path, int flags)
{
    // Standard input is the descriptor the caller gave, read as any program reads it: opened
    // again by its name in /proc, it would be checked against this process's user (a pipe or a
    // file of another user, as under sudo, is refused), and a socket could not be opened at
    // all. The copy shares the caller's offset and flags: nothing is set on it here, and a file
    // is read from its start all the same (at offsets, or by the library once it seeks there).
    if (path == "/dev/stdin" || path == "/dev/fd/0" || path == "/proc/self/fd/0" ||
        path == "/proc/thread-self/fd/0")
    {
        const int mode = fcntl(STDIN_FILENO, F_GETFL);
        if (mode < 0)
            return -1;
        // Open for writing only (as "0>file" leaves it), it cannot be read.
        if ((mode & O_ACCMODE) == O_WRONLY)
        {
            errno = EBADF;
            return -1;
        }
        return fcntl(STDIN_FILENO, (flags & O_CLOEXEC) != 0 ? F_DUPFD_CLOEXEC : F_DUPFD, 3);
    }
    const int fd = open(path.c_str(), flags);
    if (fd >= 0 || errno != ENXIO)
        return fd;
    // A socket cannot be opened by a name in /proc: a link to one of those names, standard
    // input a socket (inetd, systemd's Accept=yes, socat, a parent's socketpair), is read
    // through its own descriptor too.
    const int error = errno;
    struct stat named, standard;
    if (stat(path.c_str(), &named) == 0 && S_ISSOCK(named.st_mode) && fstat(0, &standard) == 0 &&
        named.st_dev == standard.st_dev && named.st_ino == standard.st_ino)
    {
        const int copy = fcntl(0, (flags & O_CLOEXEC) != 0 ? F_DUPFD_CLOEXEC : F_DUPFD, 3);
        if (copy >= 0)
            return copy;
    }
    errno = error;
    return -1;
}

CInput::CInput(uint32_t segmentBytes, long long decoderBytes)
    : m_SegmentBytes(std::max<uint32_t>(segmentBytes, 1)),
      m_DecoderBytes(std::clamp(decoderBytes, 0ll, kDecoderBytes))
{
    // The wake pipe is there from the start, so that Interrupt may come at any time.
    if (pipe2(m_Wake, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        m_WakeError = errno;
        m_Wake[0] = m_Wake[1] = -1;
    }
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
        bool isWave = false;
        int openError = 0;
        {
            CLibraryWords words(o.input);
            const CLibraryWords::CTaken taken(&words);
            isWave = OpenFile(ReadPath(o.input), &info, &wave, &refused);
            openError = errno;
        }
        if (m_File == nullptr)
        {
            if (m_Interrupted.load())
                std::fprintf(stderr, "plughost: the run was ended while %s was opened\n",
                             o.input.c_str());
            else if (refused != nullptr)
                std::fprintf(stderr, "plughost: cannot read %s: %s\n", o.input.c_str(), refused);
            else
                std::fprintf(stderr, "plughost: cannot open %s: %s\n", o.input.c_str(),
                             m_Source < 0 ? std::strerror(openError)
                                          : LibraryRefusal(wave).c_str());
            return false;
        }
        if (info.channels > kMostChannels)
        {
            std::fprintf(stderr,
                         "plughost: %s has %d channels: plughost reads at most %d channels\n",
                         o.input.c_str(), info.channels, kMostChannels);
            return false;
        }
        if (info.channels < 1 || info.frames < 0 || info.samplerate <= 0)
        {
            std::fprintf(stderr, "plughost: %s has an unusable format\n", o.input.c_str());
            return false;
        }
        m_Rate = info.samplerate;
        m_Channels = info.channels;
        const int encoding = info.format & SF_FORMAT_SUBMASK;
        m_Mpeg = encoding == SF_FORMAT_MPEG_LAYER_I || encoding == SF_FORMAT_MPEG_LAYER_II ||
                 encoding == SF_FORMAT_MPEG_LAYER_III;
        if (m_Mpeg)
            m_MpegWords = std::make_unique<CLibraryWords>(o.input);
        m_Frames = static_cast<long long>(info.frames);
        // The library's count of a file whose end it could not find: read to where it ends.
        if (info.frames == SF_COUNT_MAX)
        {
            m_LibraryLength = true;
            m_Frames = std::numeric_limits<long long>::max() / 2;
        }
        // A stream read in segments goes on as far as its data goes.
        if (m_Segmented)
            m_Frames = std::numeric_limits<long long>::max() / 2;
        // A WAV header's length, or a file's of unknown length read in segments, counted in 64
        // bits (the library's count wraps past 2^31 frames).
        if (isWave && m_KnownFrames >= 0)
            m_Frames = m_KnownFrames;
        // A header that does not know its length: the data's end is the input's end.
        m_LengthUnknown = isWave && wave.LengthUnknown();
        // GSM 6.10 in a file of unknown length: its whole blocks.
        if (m_LengthUnknown && m_WholeFrames >= 0)
            m_Frames = std::min(m_Frames, m_WholeFrames);
        // A file holding less than its header declares is read as the library reads it, as far
        // as it goes: its length is what the header declares (as the library counts it were
        // the file that long), and it is cut short.
        if (m_Seekable && !m_LengthUnknown && !m_LibraryLength)
        {
            struct stat status;
            const long long bytes = fstat(m_Source, &status) == 0 ? status.st_size : 0;
            long long dataEnd = isWave ? static_cast<long long>(wave.dataAt + wave.size) : -1;
            const long long declared = !isWave              ? DeclaredFrames(info, bytes, &dataEnd)
                                       : m_KnownFrames >= 0 ? m_KnownFrames
                                                            : m_HeaderFrames;
            if (declared > m_Frames)
                m_Frames = declared;
            // A codec counts a block that lacks its end as a whole one: the data is cut short
            // all the same. So is a codec's in another format, whose frames are the library's
            // count of what the file holds.
            m_ShortData = dataEnd > bytes;
            if (!isWave && m_ShortData)
                m_MissingBytes = dataEnd - bytes;
        }
        // An empty data chunk, then a chunk the input ends inside of: no audio, cut short.
        if (isWave && wave.cutAfter)
            m_ShortData = true;
        return true;
    }
    m_Rate = o.rate;
    m_Channels = wantedChannels > 0 ? wantedChannels : 2;
    m_Frames = std::llround(o.seconds * o.rate);
    return true;
}

const char* CInput::CutReason() const
{
    if (m_NotReadAgain)
        return "the input could not be read again to loop it";
    return m_CutReason.empty() ? "the input could not be read to its end" : m_CutReason.c_str();
}

void CInput::SetCut(long long missingBytes, long long framesRead)
{
    m_Cut = true;
    // Where every frame came, the bytes that did not are what is missing.
    if (missingBytes > 0 && framesRead >= m_Frames)
        m_CutReason = "the input could not be read to its end: its data is " +
                      std::to_string(missingBytes) + (missingBytes == 1 ? " byte" : " bytes") +
                      " shorter than its header declares";
}

bool CInput::StreamHoldsItsData()
{
    if (m_StreamChecked)
        return true;
    char buffer[4096];
    while (m_Virtual.dataBytes < m_DeclaredBytes && !m_Interrupted.load())
    {
        const size_t wanted = static_cast<size_t>(
            std::min<long long>(sizeof(buffer), m_DeclaredBytes - m_Virtual.dataBytes));
        const ssize_t n = ReadSource(m_Source, false, 0, buffer, wanted, m_Interrupted, m_Wake[0]);
        if (n <= 0)
            break;
        m_Virtual.dataBytes += n;
    }
    if (m_Interrupted.load())
        return false;
    m_StreamChecked = true;
    return m_Virtual.dataBytes >= m_DeclaredBytes;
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
    if (left <= 0 && m_ShortData && m_File != nullptr)
    {
        SetCut(m_MissingBytes, m_Position);
        return 0;
    }
    // A stream whose declared data ends with bytes of no whole frame or block must bring them
    // all the same, as a file must hold them.
    if (left <= 0 && m_File != nullptr && !m_Seekable && m_DeclaredBytes >= 0 &&
        !StreamHoldsItsData())
    {
        if (m_Interrupted.load())
            return 0;
        SetCut(m_DeclaredBytes - m_Virtual.dataBytes, m_Position);
        return 0;
    }
    // GSM 6.10: a file's partial block is no audio.
    if (m_WholeFrames >= 0 && m_Position >= m_WholeFrames && left > 0 && m_File != nullptr)
    {
        if (m_LengthUnknown)
            m_Frames = m_Position;
        else
            SetCut(m_MissingBytes, m_Position);
        return 0;
    }
    if (left <= 0 && atEnd == kLoop && m_Frames > 0)
    {
        // An input that cannot go back to its start ends: silence is no loop of it.
        if (m_File != nullptr && (m_Segmented || sf_seek(m_File, 0, SEEK_SET) != 0) && !Reopen())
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
    if (m_WholeFrames >= 0 && m_File != nullptr)
        count = static_cast<int32_t>(std::min<long long>(count, m_WholeFrames - m_Position));
    if (m_File != nullptr)
    {
        m_Interleaved.resize(static_cast<size_t>(count) * static_cast<size_t>(m_Channels));
        // The MPEG decoder prints notes of its own on what it cannot decode.
        const CLibraryWords::CTaken words(m_MpegWords.get());
        sf_count_t got = sf_readf_float(m_File, m_Interleaved.data(), count);
        // A stream of a codec's blocks is given to the library a segment at a time.
        while (got < count && m_Segmented && !m_Virtual.ended && !m_Interrupted.load() &&
               NextSegment())
            got += sf_readf_float(m_File,
                                  m_Interleaved.data() +
                                      static_cast<size_t>(got) * static_cast<size_t>(m_Channels),
                                  count - got);
        // The data's end is where the virtual file found it. A codec's decoder goes on past it
        // with blocks of its own (what its buffer held, or silence): the frames are those the
        // library decodes from the data as a file of the same bytes. A stream of frames ends
        // once the library read what came of it: one it took in whole while it opened (a few
        // frames) is read from what was kept.
        bool ended = got < count || (m_Virtual.ended && (m_Blocks || m_Virtual.seekable ||
                                                         m_Virtual.position >= m_Virtual.streamAt));
        // A part the library did not open (the source not at its end) is no end of the input:
        // never a short read called whole.
        const bool partRefused =
            got < count && m_Segmented && !m_Virtual.ended && !m_Interrupted.load();
        // A read cut off by Interrupt says nothing of the input: it just ends here.
        if (ended && m_Interrupted.load())
            return 0;
        // A stream's data of known length ends once its declared bytes came, wherever the
        // library reads on: its walk of the header may take another data chunk, of a larger
        // size, whose blocks it would decode from the bytes that did not come.
        const bool dataEnded = m_Virtual.ended || (!m_Segmented && m_DeclaredBytes >= 0 &&
                                                   m_Virtual.dataBytes >= m_DeclaredBytes);
        if (dataEnded && m_Blocks)
        {
            if (m_StreamFrames < 0)
                m_StreamFrames = StreamFrames(m_Virtual.dataBytes);
            const long long left = std::max(0ll, m_StreamFrames - m_Position);
            ended = got < count || got >= left;
            got = std::min<sf_count_t>(got, left);
        }
        count = got > 0 ? static_cast<int32_t>(got) : 0;
        if (ended)
        {
            // Where a header did not know the length, the end of the data is the input's
            // end (unless reading failed).
            if (m_LengthUnknown && sf_error(m_File) == SF_ERR_NO_ERROR && !partRefused)
            {
                m_Frames = m_Position + count;
                m_LengthUnknown = false;
            }
            // The input ends before the length the library announced: it was cut short.
            else if (m_DeclaredBytes < 0 || m_Virtual.dataBytes < m_DeclaredBytes ||
                     m_Position + count < m_Frames)
                SetCut(m_DeclaredBytes - m_Virtual.dataBytes, m_Position + count);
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
    m_Source = OpenForReading(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status;
    if (m_Source < 0 || fstat(m_Source, &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
    {
        *refused = "it is a folder, not a sound file";
        return false;
    }
    // A socket is standard input's own descriptor, whose flags are the caller's too: it is
    // read as it is (a read that finds nothing yet waits in poll).
    if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode))
        fcntl(m_Source, F_SETFL, fcntl(m_Source, F_GETFL) & ~O_NONBLOCK);
    const bool seekable = S_ISREG(status.st_mode);
    m_Seekable = seekable;
    const int source = m_Source;
    const int wake = m_Wake[0];
    std::string header;
    // A file is read where the walk of its header asks; a stream as it comes, the bytes before
    // what the walk asks for read and dropped.
    unsigned long long streamAt = 0;
    // A stream is read in large blocks, the chunks kept out of the audio among them (gigabytes
    // of them cost what reading them through a pipe costs).
    std::vector<char> buffer;
    auto readAt = [&](std::string& bytes, unsigned long long at, size_t count)
    {
        if (buffer.empty())
            buffer.resize(seekable ? 4096 : 1 << 20);
        while (!seekable && streamAt < at)
        {
            const size_t chunk =
                static_cast<size_t>(std::min<unsigned long long>(buffer.size(), at - streamAt));
            const ssize_t n =
                ReadSource(source, false, 0, buffer.data(), chunk, m_Interrupted, wake);
            if (n <= 0)
                return false;
            streamAt += static_cast<unsigned long long>(n);
        }
        if (!seekable && streamAt != at)
            return false;
        for (size_t done = 0; done < count;)
        {
            const size_t chunk = std::min(buffer.size(), count - done);
            const ssize_t n = ReadSource(source, seekable, static_cast<off_t>(at + done),
                                         buffer.data(), chunk, m_Interrupted, wake);
            if (n <= 0)
                return false;
            bytes.append(buffer.data(), static_cast<size_t>(n));
            done += static_cast<size_t>(n);
            streamAt = at + done;
        }
        return true;
    };
    const EWaveHeader kind = ReadWaveHeader(header, readAt, wave);
    if (m_Interrupted.load())
        return false;
    // The header made ends where the input's audio starts (its size field's end): bytes read on
    // after it are the input's from there.
    const unsigned long long shift = wave->sizeAt > 0 ? wave->dataAt - (wave->sizeAt + 4) : 0;
    auto read = [&](std::string& bytes, size_t wanted) {
        return bytes.size() >= wanted || readAt(bytes, shift + bytes.size(), wanted - bytes.size());
    };
    if (kind == EWaveHeader::kCut)
        *refused = "its WAV header ends before its audio data";
    else if (kind == EWaveHeader::kPastBound)
        *refused = "its WAV header has more than 4096 chunks before its audio data";
    else if (kind == EWaveHeader::kNoFormat)
        *refused = "its WAV header has no usable format (fmt) chunk before its audio data";
    else if (kind == EWaveHeader::kBadSizes)
        *refused = "its RF64 header's ds64 chunk is not one of 28 bytes to 64 KiB, which holds "
                   "its sizes";
    if (*refused != nullptr)
        return false;
    if (kind == EWaveHeader::kNotWave)
    {
        // No byte at all is no format of any kind, a file as a pipe.
        if (header.empty())
        {
            *refused = "it is empty: no bytes came to read";
            return false;
        }
        if (seekable)
        {
            OpenContainer(info, refused, static_cast<long long>(status.st_size));
            return false;
        }
        // Another format would be handed to every decoder the library has, on a stream
        // none of them can go back in: only WAV is taken.
        if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
            *refused = "a pipe is read only as WAV (RIFF, RF64 or RIFX: PCM, float, A-law, mu-law "
                       "or a compressed WAV format); save another format to a file to read it";
        else
            *refused = "it is not WAV (it does not start with RIFF/WAVE), and an input that is "
                       "not a file (a device, a pipe) is read only as WAV";
        return false;
    }
    // The library's MPEG decoder looks at a file's end before its start (for a tag there), and
    // reads a stream otherwise than the file: a stream cut inside an MPEG frame, or without a
    // header counting its frames, gives other frames than the same bytes as a file.
    if (!seekable && wave->format == kMpegLayer3Format)
    {
        *refused = "it is MPEG Layer III in WAV, which plughost reads only from a file (the "
                   "library does not decode it through a pipe as it decodes the file); save it "
                   "to a file to read it";
        return false;
    }
    // The data's start in the header made, and in the input.
    const size_t dataAt = wave->sizeAt + 4;
    const long long inputAt = static_cast<long long>(wave->dataAt);
    auto readFrom = [source](long long at, size_t count, char* to)
    { return pread(source, to, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count); };
    // A data size of 0 followed by another chunk is an empty data chunk, not an unknown length
    // (RF64's size is known). Audio can look like a chunk's id (quiet A-law is "UUUU"): what
    // follows counts as a chunk where it has an id WAV files carry and its size ends it within
    // the bound a header is read in, which an audio stream's bytes seldom spell (an input that
    // ends inside such a chunk is cut short); in a file also where its size fits the file, or
    // where the rest of the file is a chain of chunks, whatever their ids.
    if (wave->size == 0 && !wave->rf64)
    {
        const bool headed = read(header, dataAt + 8);
        const bool carried = IsWaveChunkId(header, dataAt);
        const long long size = headed ? ChunkSize(header, dataAt + 4, wave->bigEndian) : -1;
        const bool announced =
            carried && (!headed || size <= static_cast<long long>(kWaveHeaderBound) -
                                               static_cast<long long>(dataAt + 8));
        if (seekable)
        {
            const long long room = static_cast<long long>(status.st_size) - (inputAt + 8);
            wave->empty =
                announced || (headed && carried && size <= room) ||
                (headed && IsChunkChain(readFrom, inputAt, static_cast<long long>(status.st_size),
                                        wave->bigEndian));
            wave->cutAfter = announced && (!headed || size > room);
        }
        else if (announced)
        {
            wave->empty = true;
            wave->cutAfter = !headed || !read(header, dataAt + 8 + static_cast<size_t>(size));
        }
    }
    // The chunks read after an empty data chunk are no audio: the library, given them, would
    // take a data chunk among them for the audio.
    if (wave->empty)
        header.resize(dataAt);
    // The length-unknown mark is the data's own in a file where chunks follow it to the file's end
    // (a data chunk of just that size), after its padding byte where the size is odd or right
    // after it, as a writer may leave the padding out; else the data goes on to its end, past
    // that size too.
    if (seekable && !wave->rf64 && wave->IsLengthUnknownMark())
    {
        const long long after = inputAt + static_cast<long long>(wave->size);
        const long long end = static_cast<long long>(status.st_size);
        wave->sized =
            IsChunkChain(readFrom, after + (wave->size & 1), end, wave->bigEndian) ||
            ((wave->size & 1) != 0 && IsChunkChain(readFrom, after, end, wave->bigEndian));
    }
    if (m_Interrupted.load())
        return false;
    const bool unknown = wave->LengthUnknown();
    // The data's bytes as its header declares them (a length not known aside).
    const long long size = unknown ? 0 : static_cast<long long>(wave->size);
    m_Gsm = wave->format == kGsmFormat;
    // The library counts frames of samples right, and a codec's below 1 GiB of data (2^31 frames
    // take more); GSM 6.10's whole blocks are counted here.
    const bool blocks = wave->FrameBytes() == 0;
    if (!unknown && (m_Gsm || (blocks && size >= kCountedRight)))
        m_KnownFrames = DataFrames(header.substr(0, dataAt), *wave, size);
    // A stream's frames of samples of a known length are its header's, as a file's are (the
    // library, given a stream, counts no more than the stream it is told of holds).
    if (!unknown && !seekable && !blocks)
        m_KnownFrames = size / wave->FrameBytes();
    // The bytes of the data chunk that a file holds.
    const long long held = seekable ? static_cast<long long>(status.st_size) - inputAt : 0;
    if (m_Gsm && seekable)
        m_WholeFrames =
            std::min<long long>(held, unknown ? held : size) / kGsmBlockBytes * kGsmBlockFrames;
    // A codec's blocks the library would count wrong (past 2^31 frames: it counts them in an
    // int, and 2^31 frames take more than 1 GiB) are given to it in data chunks as long as it
    // counts right, one after the other, as a stream of unknown length is: a stream's data as
    // its header declares it, a file's as far as it goes.
    uint32_t align = std::max<uint16_t>(1, wave->blockAlign);
    std::string made = header.substr(0, dataAt);
    auto sized = [&made, wave](uint32_t bytes)
    {
        std::string sizedHeader = made;
        PutDataSize(sizedHeader, *wave, bytes);
        return sizedHeader;
    };
    uint32_t segmentBlocks = 0;
    long long perBlock = 0;
    long long decoderBytes = 0; // G.721's one chunk, read to the file's end (0: not so)
    const long long counted =
        unknown ? (seekable ? held : -1) : (seekable ? std::min<long long>(held, size) : size);
    if (blocks && !wave->empty &&
        (counted < 0 || counted >= std::min<long long>(m_SegmentBytes, kCountedRight)))
    {
        // The blocks the library reads the data in: the header's, or blocks of its own size
        // (G.721's, whatever the header says).
        if (FramesOfBlocks(made, *wave, align) <= 0)
            align = static_cast<uint32_t>(LibraryBlockBytes(made, *wave));
        // As long as the library counts right, and of an even size (it counts an odd size one
        // byte longer).
        perBlock = align > 0 ? FramesOfBlocks(made, *wave, align) : 0;
        if (perBlock > 0)
            segmentBlocks =
                std::max<uint32_t>(2, std::min(m_SegmentBytes, 0xFFFFFFFEu) / align) & ~1u;
        while (segmentBlocks > 2 &&
               CountedFrames(sized(segmentBlocks * align), 1ll * segmentBlocks * align) !=
                   perBlock * segmentBlocks)
            segmentBlocks = std::max<uint32_t>(2, segmentBlocks / 2) & ~1u;
    }
    // RIFX's frames of a length not known: RF64, which would take them past 4 GiB, holds no
    // big-endian samples, and the library reads no more than 4 GiB of a RIFX data chunk. They
    // are given to it in data chunks of whole frames as long as it reads, one after the other.
    const bool bigFrames = unknown && wave->bigEndian && !blocks;
    if (bigFrames)
    {
        align = static_cast<uint32_t>(wave->FrameBytes());
        segmentBlocks = std::max<uint32_t>(1, std::min(m_SegmentBytes, 0xFFFFFFFEu) / align);
    }
    // A stream of unknown length always; data of a known length (or a file's) only where the
    // library would count it wrong, or past the segment a test chose.
    const bool segmented =
        segmentBlocks > 0 &&
        (counted < 0 || (counted > 1ll * segmentBlocks * align &&
                         (m_SegmentBytes < kSegmentBytes ||
                          CountedFrames(unknown ? sized(0xFFFFFFFFu) : made, counted) !=
                              DataFrames(made, *wave, counted))));
    if (seekable && !unknown && !segmented)
    {
        // The frames of a file holding less than its header declares, counted from its header
        // and its data's declared bytes, where the library would read only what the file holds
        // (MPEG's are its own frames' count, not its data size's).
        if (inputAt + size > status.st_size && wave->format != kMpegLayer3Format)
            m_HeaderFrames = DataFrames(made, *wave, size);
        // A file that ends within its data chunk (or with it) is read as the library reads it,
        // as far as it goes (Open counts what its header declares).
        const long long chunkEnd = inputAt + size + (size & 1);
        m_MissingBytes = std::max(0ll, inputAt + size - static_cast<long long>(status.st_size));
        if (status.st_size <= chunkEnd && !wave->altered)
        {
            m_File = OpenSource(info);
            return true;
        }
        // What follows the data chunk is no audio, whatever it is: the library is given the
        // file up to the chunk's end (its padding byte included, as a stream brings it). Given
        // more, it fills a codec's block cut by the chunk's end from the bytes after it, takes a
        // second data chunk for the audio, or refuses some chunks it finds there. The chunks the
        // header made dropped are not there either.
        m_Virtual.fd = m_Source;
        m_Virtual.header = made;
        m_Virtual.dataStart = static_cast<sf_count_t>(dataAt);
        m_Virtual.sourceAt = static_cast<off_t>(inputAt);
        m_Virtual.length = static_cast<sf_count_t>(dataAt) +
                           std::min<sf_count_t>(chunkEnd, status.st_size) - inputAt;
        m_Virtual.dataEnd = m_Virtual.length;
        m_Virtual.interrupted = &m_Interrupted;
        m_Virtual.wake = wake;
        m_File = OpenVirtual(info);
        return true;
    }
    if (seekable && !unknown)
        m_MissingBytes = std::max(0ll, size - held);
    // The header the library reads, in place of the input's first bytes. A stream's frames are
    // counted as the library counts those of a file of its bytes, whose header said it did not
    // know its length.
    m_CountHeader = made;
    if (unknown)
        m_CountHeader.replace(wave->sizeAt, 4, "\xFF\xFF\xFF\xFF", 4);
    // A file read in segments is read in order, as a stream is.
    const bool inOrder = !seekable || segmented;
    m_Blocks = inOrder && blocks;
    // RIFX stays RIFX: its samples are big-endian, which RF64 does not hold.
    if (unknown && wave->FrameBytes() > 0 && !wave->bigEndian)
    {
        const long long data = seekable ? held : kStreamLength;
        made = RF64Header(header, *wave, data);
    }
    else if (segmented)
    {
        // The segment's data chunk; then, as the stream goes on, the next chunk.
        made = sized(segmentBlocks * align);
        m_Segmented = true;
        m_BlockAlign = static_cast<uint16_t>(align);
        // G.721's decoder keeps what it had from block to block, and the library cannot take it
        // back to a block for the next chunk: it is given one chunk, that of a file not closed
        // (a RIFF size of 8, a data size of 0), which the library reads to the file's end, past
        // 4 GiB; the file is said as long as the most blocks it counts (in an int: 120 GiB).
        if (wave->format == kG721Format)
        {
            std::string unclosed = sized(0);
            unclosed.replace(4, 4, wave->bigEndian ? "\0\0\0\x08" : "\x08\0\0\0", 4);
            uint32_t most = static_cast<uint32_t>(
                std::min<long long>(m_DecoderBytes / align, std::numeric_limits<int32_t>::max()));
            while (most > 2 && CountedFrames(unclosed, 1ll * most * align) != perBlock * most)
                most /= 2;
            if (most > 2)
            {
                made = unclosed;
                segmentBlocks = most;
                decoderBytes = 1ll * most * align;
            }
        }
        // The library opened again on the next chunk is first given the last blocks of the one
        // before, at most half a chunk (but GSM 6.10's, decoded afresh).
        if (!m_Gsm && !bigFrames)
            m_Virtual.tailBytes =
                std::min<size_t>(kPrimerBytes, 1ull * segmentBlocks * align / 2) / align * align;
    }
    else if (unknown)
        made.replace(wave->sizeAt, 4, "\xFF\xFF\xFF\xFF", 4);
    m_Virtual.dataStart = static_cast<sf_count_t>(made.size());
    made += header.substr(dataAt);
    m_Virtual.fd = m_Source;
    m_Virtual.seekable = !inOrder;
    // The input's offset of the first byte after those read into the header.
    const long long readTo = static_cast<long long>(shift + header.size());
    m_Virtual.sequentialAt = seekable && inOrder ? static_cast<off_t>(readTo) : -1;
    m_Virtual.header = made;
    m_Virtual.sourceAt = static_cast<off_t>(readTo);
    m_Virtual.streamAt = static_cast<sf_count_t>(made.size());
    m_Virtual.dataBytes = static_cast<long long>(header.size() - dataAt);
    m_Virtual.interrupted = &m_Interrupted;
    m_Virtual.wake = wake;
    const long long declaredEnd =
        static_cast<long long>(m_Virtual.dataStart) + (unknown ? 0 : size);
    m_Virtual.length = inOrder ? kStreamLength
                               : static_cast<long long>(made.size()) +
                                     static_cast<long long>(status.st_size) - readTo;
    // A stream's data chunk of an odd size ends with its padding byte, which the library may
    // read with the last block as it reads it in a file; a stream may end without it. Read in
    // segments, the data's end is counted in the stream's bytes.
    m_Virtual.dataEnd =
        unknown || segmented ? m_Virtual.length : declaredEnd + (seekable ? 0 : size & 1);
    if (decoderBytes > 0)
        m_Virtual.length = m_Virtual.dataEnd = m_Virtual.dataStart + decoderBytes;
    // RIFX's frames in parts: the library is given no byte past its part (it reads on past its
    // data chunk's end, and the stream's bytes it read there would be lost to the next part).
    if (bigFrames && segmented)
        m_Virtual.dataEnd = m_Virtual.dataStart + 1ll * segmentBlocks * align;
    if (segmented && !unknown)
        m_Virtual.dataLimit = size + (size & 1);
    if (inOrder && !unknown)
        m_DeclaredBytes = size;
    if (segmented && !unknown && m_KnownFrames < 0)
        m_KnownFrames =
            DataFrames(made.substr(0, static_cast<size_t>(m_Virtual.dataStart)), *wave, size);
    m_VirtualStart = m_Virtual;
    m_File = OpenVirtual(info);
    // The frames of a block: the library goes back to its second block for each segment
    // after the first.
    if (m_File != nullptr && m_Segmented && !bigFrames && info->frames % segmentBlocks == 0)
        m_BlockFrames = static_cast<long long>(info->frames / segmentBlocks);
    if (m_File != nullptr && m_Segmented)
        m_DecoderFrames = static_cast<long long>(info->frames);
    // A file of unknown length read in segments holds the frames of its bytes.
    if (m_File != nullptr && m_Segmented && seekable && unknown)
        m_KnownFrames = bigFrames ? held / wave->FrameBytes() : StreamFrames(held);
    return true;
}

bool CInput::NextSegment()
{
    m_Virtual.header.resize(static_cast<size_t>(m_Virtual.dataStart));
    // The library's second block: going back to its first would start its decoder afresh.
    if (m_BlockFrames > 0)
    {
        m_Virtual.rebase = true;
        if (sf_seek(m_File, m_BlockFrames, SEEK_SET) == m_BlockFrames)
            return true;
        m_Virtual.rebase = false;
    }
    // A codec the library cannot seek in is opened again on the next chunk (GSM 6.10's after
    // 4 GiB of its data, G.721's after 120 GiB: more than five and 67 days at 44.1 kHz). Its
    // decoder would start afresh there, where one going on keeps what it had from block to block
    // (G.721's); it is given the last blocks of the chunk before first, and their frames are
    // dropped. That decoder mostly comes to decode as one that read the whole, but not after
    // silence or a constant, which leave it where it started: the run is told. GSM 6.10 is
    // decoded afresh.
    m_Virtual.streamAt = m_Virtual.dataStart;
    size_t primer = std::min(m_Virtual.tail.size(), m_Virtual.tailBytes);
    primer = m_BlockFrames > 0 ? primer / m_BlockAlign * m_BlockAlign : 0;
    m_Virtual.header.append(m_Virtual.tail, m_Virtual.tail.size() - primer, primer);
    m_Virtual.streamAt += static_cast<sf_count_t>(primer);
    SF_INFO info = {};
    if (!TakeOver(OpenVirtual(&info), info))
        return false;
    const sf_count_t dropped = static_cast<sf_count_t>(primer / m_BlockAlign) * m_BlockFrames;
    if (dropped > 0 && !m_RestartSaid)
    {
        m_RestartSaid = true;
        std::fprintf(stderr,
                     "plughost: %s: libsndfile decodes %lld frames of it with one decoder; from "
                     "frame %lld on (and every %lld frames after) another goes on from the last "
                     "%zu bytes before, and its samples may differ slightly from one decoder's "
                     "after silence or a constant\n",
                     m_Options != nullptr ? m_Options->input.c_str() : "the input", m_DecoderFrames,
                     m_DecoderFrames, m_DecoderFrames - static_cast<long long>(dropped), primer);
    }
    std::vector<float> frames(static_cast<size_t>(dropped) * static_cast<size_t>(m_Channels));
    return sf_readf_float(m_File, frames.data(), dropped) == dropped;
}

long long CInput::StreamFrames(long long dataBytes) const
{
    // Past what a file's header can declare, whole blocks are counted as blocks, and the rest
    // as the library counts it.
    constexpr long long kCounted = 1ll << 30;
    if (m_Gsm)
        return (m_DeclaredBytes >= 0 ? std::min(dataBytes, m_DeclaredBytes) : dataBytes) /
               kGsmBlockBytes * kGsmBlockFrames;
    long long blocks = 0;
    if (dataBytes > kCounted && m_BlockFrames > 0 && m_BlockAlign > 0)
        blocks = (dataBytes - kCounted / 2) / m_BlockAlign;
    const long long counted = CountedFrames(m_CountHeader, dataBytes - blocks * m_BlockAlign);
    return counted < 0 ? 0 : counted + blocks * m_BlockFrames;
}

long long CInput::DeclaredFrames(const SF_INFO& info, long long fileBytes, long long* dataEnd) const
{
    *dataEnd = -1;
    long long start = -1;
    long long size = -1;
    switch (info.format & SF_FORMAT_TYPEMASK)
    {
    case SF_FORMAT_W64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_CAF:
    case SF_FORMAT_AU:
        // Where the container's walk found its audio, and the bytes its header declares (-1: a
        // length not known, read to the end).
        if (m_Container.walk == EContainerWalk::kFound)
        {
            start = m_Container.start;
            size = m_Container.size;
        }
        break;
    default:
        break;
    }
    if (start < 0 || size < 0 || start + size <= fileBytes)
        return -1;
    *dataEnd = start + size;
    // The frames of samples the data's bytes hold, as the library counts them.
    const long long frameBytes = LibraryFrameBytes(info);
    if (frameBytes > 0)
        return size / frameBytes;
    // A codec's: as the library counts them in a file of the walk's header and silence for the
    // data it declares, as long as the header says and no longer.
    if (m_Container.walk != EContainerWalk::kFound)
        return -1;
    return CountedFrames(SizedContainerHeader(m_Container, size), size);
}

void CInput::OpenContainer(SF_INFO* info, const char** refused, long long fileBytes)
{
    const int source = m_Source;
    auto readAt = [source](long long at, size_t count, char* to)
    { return pread(source, to, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count); };
    m_Container = WalkContainer(readAt, fileBytes);
    const std::string name = m_Container.Name();
    switch (m_Container.walk)
    {
    case EContainerWalk::kCut:
        m_Refusal = "its " + name + " header ends before its audio data";
        break;
    case EContainerWalk::kPastBound:
        m_Refusal = "its " + name + " header has no audio data within its first " +
                    std::to_string(kMostContainerChunks) +
                    " chunks, as far as plughost looks for it";
        break;
    case EContainerWalk::kNoFormat:
        m_Refusal = "its " + name + " header has no usable format chunk before its audio data";
        break;
    case EContainerWalk::kFormatPastBound:
        // AIFF's, whose COMM chunk may follow its audio.
        m_Refusal = "its " + name + " header has no format (COMM) chunk within its first " +
                    std::to_string(kMostContainerChunks) +
                    " chunks, as far as plughost looks for it";
        break;
    case EContainerWalk::kLibrary:
        m_File = OpenSource(info);
        return;
    case EContainerWalk::kFound:
    {
        // The library is shown the walk's header, the audio right after it: wherever the audio
        // lies in the file, and whatever chunks come before it, it reads it from there. It is
        // given the audio the file holds, as far as its header declares it (a length not known:
        // to where the audio ends); what follows is no audio.
        const long long end = m_Container.size >= 0
                                  ? std::min(fileBytes, m_Container.start + m_Container.size)
                                  : m_Container.end;
        const long long held = std::max(0ll, end - m_Container.start);
        m_Virtual.fd = m_Source;
        m_Virtual.header = SizedContainerHeader(m_Container, held);
        m_Virtual.dataStart = static_cast<sf_count_t>(m_Virtual.header.size());
        m_Virtual.sourceAt = static_cast<off_t>(m_Container.start);
        m_Virtual.length = m_Virtual.dataStart + held;
        m_Virtual.dataEnd = m_Virtual.length;
        m_Virtual.interrupted = &m_Interrupted;
        m_Virtual.wake = m_Wake[0];
        m_File = OpenVirtual(info);
        return;
    }
    }
    if (!m_Refusal.empty())
        *refused = m_Refusal.c_str();
    else
        m_File = OpenSource(info);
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

SNDFILE* CInput::OpenSource(SF_INFO* info)
{
    // The library closes the descriptor it was given when it cannot open the file, whatever
    // it was asked: it is given one of its own.
    const int fd = fcntl(m_Source, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (lseek(fd, 0, SEEK_SET) != 0)
    {
        close(fd);
        return nullptr;
    }
    return sf_open_fd(fd, SFM_READ, info, SF_TRUE);
}

SNDFILE* CInput::OpenVirtual(SF_INFO* info)
{
    SF_VIRTUAL_IO io = SVirtualFile::Io();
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
    // A file read in segments starts again from its first.
    if (m_Segmented)
        m_Virtual = m_VirtualStart;
    SF_INFO info = {};
    SNDFILE* file = m_Virtual.fd >= 0 ? OpenVirtual(&info) : OpenSource(&info);
    return TakeOver(file, info);
}

long long CInput::DataFrames(const std::string& header, const SWaveData& wave, long long bytes)
{
    if (wave.FrameBytes() > 0)
        return bytes / wave.FrameBytes();
    if (wave.format == kGsmFormat)
        return bytes / kGsmBlockBytes * kGsmBlockFrames;
    // The library counts the first blocks and the rest (a partial block as it counts one); the
    // blocks between are counted here.
    const long long align = std::max<uint16_t>(1, wave.blockAlign);
    auto counted = [&header, &wave](long long data) { return SizedFrames(header, wave, data); };
    const long long two = counted(2 * align);
    // A codec the library does not count by the header's blocks: its own count.
    if (two < 0 || FramesOfBlocks(header, wave, align) != two / 2)
        return counted(bytes);
    const long long between = std::max(0ll, bytes / align - 2);
    const long long rest = counted(bytes - between * align);
    return rest < 0 ? -1 : rest + between * (two / 2);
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
        else if (f.rebase && !f.seekable)
        {
            f.streamAt = at;
            f.rebase = false;
            continue;
        }
        else if ((f.seekable || at == f.streamAt) && at < f.dataEnd)
        {
            // Nothing after the data: another chunk is no audio, also where the library reads
            // a codec's whole block past the data's end.
            sf_count_t wanted = std::min(count - done, f.dataEnd - at);
            if (!f.seekable && f.dataLimit >= 0)
                wanted = std::min<sf_count_t>(wanted, f.dataLimit - f.dataBytes);
            const off_t from = f.seekable ? f.sourceAt + static_cast<off_t>(at - made)
                                          : std::max<off_t>(f.sequentialAt, 0);
            n = wanted <= 0
                    ? 0
                    : ReadSource(f.fd, f.seekable || f.sequentialAt >= 0, from, bytes + done,
                                 static_cast<size_t>(wanted), *f.interrupted, f.wake);
            if (!f.seekable && n > 0)
            {
                f.streamAt += n;
                f.dataBytes += n;
                if (f.sequentialAt >= 0)
                    f.sequentialAt += n;
                if (f.opening)
                    f.header.append(bytes + done, static_cast<size_t>(n));
                if (f.tailBytes > 0)
                {
                    f.tail.append(bytes + done, static_cast<size_t>(n));
                    if (f.tail.size() > 2 * f.tailBytes)
                        f.tail.erase(0, f.tail.size() - f.tailBytes);
                }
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
