#pragma once
// An input read two ways, for the tests and the fuzz target of plughost's input: as the
// sound-file library reads a file of its bytes, and as plughost's input (CInput) reads it as a
// file, through a FIFO or through a pipe (/dev/fd/N, as /dev/stdin fed by a pipe is), one
// block at a time. The two readings are compared as they go, so that long inputs take no
// memory.
//
// Threads: the caller's; a FIFO's or a pipe's writer is a thread of its own.

#include "Host/Input.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Testing
{

// How an input reaches plughost.
enum class EWayIn
{
    kFile,
    kFifo,
    kPipe
};

inline const char* WayInName(EWayIn way)
{
    return way == EWayIn::kFile ? "a file" : way == EWayIn::kFifo ? "a FIFO" : "a pipe";
}

// The bytes given, as a way in brings them: a file, or a FIFO or a pipe whose writer (a thread,
// or the constructor where the pipe holds them all) writes them and closes its end. The writer
// stops once nobody reads (it does not take SIGPIPE); the object waits for it when it goes.
class CWayIn
{
public:
    CWayIn(const std::string& path, const std::string& bytes, EWayIn way) : m_Path(path)
    {
        if (way == EWayIn::kFile)
        {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            m_Valid = fd >= 0 && WriteAll(fd, bytes);
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (way == EWayIn::kFifo)
        {
            ::unlink(path.c_str());
            if (::mkfifo(path.c_str(), 0600) != 0)
                return;
            m_Fifo = true;
            m_Writer = std::thread(
                [this, bytes]()
                {
                    BlockBrokenPipe();
                    const int fd = ::open(m_Path.c_str(), O_WRONLY | O_CLOEXEC);
                    if (fd >= 0)
                    {
                        WriteAll(fd, bytes);
                        ::close(fd);
                    }
                });
            m_Valid = true;
            return;
        }
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        m_Read = ends[0];
        m_Path = "/dev/fd/" + std::to_string(ends[0]);
        const int write = ends[1];
        // Bytes the pipe holds are written at once (a thread is slow to start under the
        // sanitizers).
        const int capacity = ::fcntl(write, F_SETPIPE_SZ, 1 << 20);
        if (capacity > 0 && bytes.size() <= static_cast<size_t>(capacity))
        {
            m_Valid = WriteAll(write, bytes);
            ::close(write);
            return;
        }
        m_Writer = std::thread(
            [write, bytes]()
            {
                BlockBrokenPipe();
                WriteAll(write, bytes);
                ::close(write);
            });
        m_Valid = true;
    }
    CWayIn(const CWayIn&) = delete;
    CWayIn& operator=(const CWayIn&) = delete;
    ~CWayIn()
    {
        // A writer still waiting for its reader is let go: it finds nobody reading.
        if (m_Read >= 0)
            ::close(m_Read);
        if (m_Fifo)
        {
            const int unblock = ::open(m_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_Writer.joinable())
            {
                if (unblock >= 0)
                    ::close(unblock);
            }
        }
        if (m_Writer.joinable())
            m_Writer.join();
        if (m_Fifo)
            ::unlink(m_Path.c_str());
    }

    bool IsValid() const { return m_Valid; }
    // The path plughost is given.
    const std::string& Path() const { return m_Path; }

private:
    static void BlockBrokenPipe()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    }
    static bool WriteAll(int fd, const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    std::string m_Path;
    std::thread m_Writer;
    int m_Read = -1;
    bool m_Fifo = false;
    bool m_Valid = false;
};

// What CInput made of an input, beside its frames.
struct SInputEnd
{
    bool opened = false;        // CInput opened it
    bool libraryOpened = false; // the library opened the reference file
    bool libraryFailed = false; // the library's reading failed (a decoding error) before its end
    long long frames = 0;       // the frames CInput read
    long long length = 0;       // its Frames() once read
    bool cut = false;
    std::string cutReason; // what the run says of a cut
    bool lengthKnown = true;
    // Empty when CInput read what the library reads: the same channels, frames and samples (bit
    // for bit); else what differs first.
    std::string difference;
};

// The one place plughost departs from the library: a partial GSM 6.10 block is no audio (the
// library decodes one from an odd data size's padding byte, or from a block cut short, reaching
// full scale). Answers the frames of the whole blocks a WAV file's first data chunk holds
// (320 frames in 65 bytes), as far as its size says and the file goes; -1 where the file is no
// GSM 6.10 WAV. Read here from the bytes, apart from plughost's header reader.
inline long long WholeGsmFrames(const std::string& bytes)
{
    auto word = [&bytes](size_t at, int count)
    {
        uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        return value;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return -1;
    bool gsm = false;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const uint32_t size = word(at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            const long long held = std::min<long long>(size, static_cast<long long>(bytes.size()) -
                                                                 static_cast<long long>(at + 8));
            return gsm ? held / 65 * 320 : -1;
        }
        if (bytes.compare(at, 4, "fmt ") == 0 && at + 10 <= bytes.size())
            gsm = word(at + 8, 2) == 0x31;
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return -1;
}

inline std::string FileBytesAt(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[1 << 16];
    ssize_t n = 0;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

// Whether the library would walk a LIST chunk before the data of the RIFF, RF64 or RIFX file
// at path without end (it never returns from opening it): it counts what it read of a list's
// sub-chunks in 32 bits, and a sub-chunk's size (with its padding byte) that takes that count
// past 4 GiB takes it back. Such a file is not handed to it, and counts as one it refuses.
// Read here from the file's first MiB, apart from plughost's header reader.
inline bool LibraryLoopsOnList(const std::string& path)
{
    std::string bytes(1 << 20, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? ::pread(fd, &bytes[0], bytes.size(), 0) : -1;
    if (fd >= 0)
        ::close(fd);
    bytes.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
    const bool big = bytes.compare(0, 4, "RIFX") == 0;
    if (bytes.size() < 12 || bytes.compare(8, 4, "WAVE") != 0 ||
        (!big && bytes.compare(0, 4, "RIFF") != 0 && bytes.compare(0, 4, "RF64") != 0))
        return false;
    auto word = [&bytes, big](size_t at)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<uint8_t>(bytes[at + (big ? i : 3 - i)]);
        return value;
    };
    for (size_t at = 12; at + 8 <= bytes.size() && bytes.compare(at, 4, "data") != 0;)
    {
        const uint64_t size = word(at + 4);
        const size_t end = static_cast<size_t>(std::min<uint64_t>(bytes.size(), at + 8 + size));
        uint64_t count = 0;
        for (size_t sub = at + 8; bytes.compare(at, 4, "LIST") == 0 && sub + 8 <= end;)
        {
            // The list's type, and marks, have no size.
            const bool mark =
                bytes.compare(sub, 4, "INFO") == 0 || bytes.compare(sub, 4, "adtl") == 0;
            const uint64_t step = mark ? 4 : 8 + word(sub + 4) + (word(sub + 4) & 1);
            if (count + step > 0xFFFFFFFFu)
                return true;
            if (!mark && sub + 8 + word(sub + 4) > end)
                break;
            sub += static_cast<size_t>(step);
            count += step;
        }
        at += static_cast<size_t>(8 + size + (size & 1));
    }
    return false;
}

// Writes a WAV size field: value as 4 little-endian bytes at the offset.
inline void PutLittleEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bytes of a WAV file the library writes at path in the encoding given: a sine in each
// channel, each channel its own (step radians a frame, times the channel's number); empty where
// the library does not write that encoding with that many channels.
inline std::string LibraryWave(const std::string& path, int encoding, int channels, long frames,
                               double step = 0.013)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | encoding;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return std::string();
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(f * channels + c)] =
                static_cast<float>(0.6 * std::sin(step * (c + 1) * static_cast<double>(f)));
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && whole ? FileBytesAt(path) : std::string();
}

// Reads the input at path with CInput, block frames at a time (a codec's stream of unknown
// length in segments of segmentBytes), and the reference file with the library, and compares
// them. A reader that does not open its input reads nothing; whether both opened is the
// caller's to judge.
inline SInputEnd CompareWithLibrary(const std::string& reference, const std::string& path,
                                    int block,
                                    uint32_t segmentBytes = PlugHost::CInput::kSegmentBytes)
{
    SInputEnd end;
    SF_INFO info = {};
    SNDFILE* library =
        LibraryLoopsOnList(reference) ? nullptr : sf_open(reference.c_str(), SFM_READ, &info);
    end.libraryOpened = library != nullptr;
    // The library's frames compared: GSM 6.10's whole blocks (the departure above).
    long long libraryMost = -1;
    if (library != nullptr && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_GSM610)
        libraryMost = WholeGsmFrames(FileBytesAt(reference));
    PlugHost::SOptions options;
    options.input = path;
    options.block = block;
    PlugHost::CInput input(segmentBytes);
    // CInput says why it refuses on the C stream stderr: a table of inputs would fill it. That
    // stream alone is quieted, not descriptor 2, so that a report written there while the input
    // opens (a fuzzer's timeout, a sanitizer's error, a deadly signal) still reaches standard
    // error.
    FILE* const error = stderr;
    FILE* const quiet = std::fopen("/dev/null", "we");
    if (quiet != nullptr)
        stderr = quiet;
    end.opened = input.Open(options, 0);
    stderr = error;
    if (quiet != nullptr)
        std::fclose(quiet);
    const int channels = end.opened ? input.Channels() : 0;
    if (end.opened && library != nullptr && channels != info.channels)
        end.difference = "channels " + std::to_string(channels) + " where the library reads " +
                         std::to_string(info.channels);
    std::vector<std::vector<float>> blocks(static_cast<size_t>(std::max(channels, 1)),
                                           std::vector<float>(static_cast<size_t>(block)));
    std::vector<float> expected;
    long long libraryFrames = 0;
    bool libraryEnded = library == nullptr;
    // The library's next frames, as many as wanted (fewer at its end).
    auto libraryRead = [&](long long wanted)
    {
        if (libraryMost >= 0)
            wanted = std::max(0ll, std::min(wanted, libraryMost - libraryFrames));
        expected.resize(static_cast<size_t>(wanted) * static_cast<size_t>(info.channels));
        const sf_count_t got =
            libraryEnded || wanted == 0 ? 0 : sf_readf_float(library, expected.data(), wanted);
        if (got < wanted || (libraryMost >= 0 && libraryFrames + got >= libraryMost))
            libraryEnded = true;
        libraryFrames += got;
        return static_cast<long long>(got);
    };
    while (end.opened && end.difference.empty())
    {
        const int32_t n = input.Read(blocks, block);
        if (n <= 0)
            break;
        const long long got = library != nullptr ? libraryRead(n) : 0;
        // Mono blocks at once (a long stream is mostly that); a frame at a time where they differ.
        const bool same = channels == 1 && got >= n &&
                          std::memcmp(expected.data(), blocks[0].data(),
                                      static_cast<size_t>(n) * sizeof(float)) == 0;
        for (long long f = 0; !same && f < std::min<long long>(got, n) && end.difference.empty();
             ++f)
            for (int c = 0; c < channels; ++c)
            {
                const float want = expected[static_cast<size_t>(f) * static_cast<size_t>(channels) +
                                            static_cast<size_t>(c)];
                const float have = blocks[static_cast<size_t>(c)][static_cast<size_t>(f)];
                if (std::memcmp(&want, &have, sizeof(float)) != 0)
                {
                    end.difference = "frame " + std::to_string(end.frames + f) + " channel " +
                                     std::to_string(c) + ": " + std::to_string(have) +
                                     " where the library reads " + std::to_string(want);
                    break;
                }
            }
        end.frames += n;
    }
    if (end.opened)
    {
        end.length = input.Frames();
        end.cut = input.IsCut();
        end.cutReason = end.cut ? input.CutReason() : "";
        end.lengthKnown = input.IsLengthKnown();
    }
    // The library's frames past CInput's.
    while (end.opened && !libraryEnded && library != nullptr)
        libraryRead(4096);
    if (end.opened && library != nullptr && end.difference.empty() && libraryFrames != end.frames)
        end.difference = std::to_string(end.frames) + " frames where the library reads " +
                         std::to_string(libraryFrames);
    if (library != nullptr)
    {
        end.libraryFailed = sf_error(library) != SF_ERR_NO_ERROR;
        sf_close(library);
    }
    return end;
}

} // namespace Testing
