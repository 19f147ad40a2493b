#pragma once
// WAV inputs for the tests of plughost's input: a file whose header declares what the test
// chooses (its true length, more than it holds, or an unknown length), fed through a FIFO as
// a program writing to a pipe feeds it, and the frames of the WAV file plughost writes.
//
// Threads: the test's own thread only (the FIFO's writer is a process of its own).

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Testing
{

// The data size a header writes when it does not know the length.
constexpr uint32_t kUnknownWaveLength = 0xFFFFFFFFu;

// The 16-bit sample of frame i of the test's sine.
inline int16_t WaveSample(long i)
{
    return static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.06));
}

// The bytes of a 16-bit 44.1 kHz WAV file holding the frames given of the test's sine (in its
// first channel; any other is silent), whose header declares dataSize bytes of audio (and a
// RIFF size to match, or the same unknown length).
inline std::string WaveBytes(long frames, uint32_t dataSize, uint16_t channels = 1)
{
    std::string bytes;
    auto put = [&bytes](uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "RIFF";
    put(dataSize == 0 || dataSize == kUnknownWaveLength ? dataSize : 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(44100, 4);
    put(2u * channels * 44100, 4);
    put(2u * channels, 2);
    put(16, 2);
    bytes += "data";
    put(dataSize, 4);
    for (long i = 0; i < frames; ++i)
    {
        put(static_cast<uint16_t>(WaveSample(i)), 2);
        for (uint16_t c = 1; c < channels; ++c)
            put(0, 2);
    }
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A FIFO at the path whose writer process writes the bytes once a reader opens it and then
// closes it, as `cat input.wav > fifo &` does; or keeps it open without writing more, as a
// program that paused does; or a FIFO nobody ever opens for writing. The writer is killed when
// the object goes (should the reader never come) or the test program ends.
class CFifoWriter
{
public:
    enum class EAfter
    {
        kCloses,
        kPauses,
        kNoWriter
    };

    CFifoWriter(const std::string& path, const std::string& bytes, EAfter after = EAfter::kCloses)
        : m_Path(path)
    {
        ::unlink(path.c_str());
        if (::mkfifo(path.c_str(), 0600) != 0)
            return;
        m_Made = true;
        m_Writes = after != EAfter::kNoWriter;
        if (!m_Writes)
            return;
        const pid_t parent = ::getpid();
        m_Pid = ::fork();
        if (m_Pid == 0)
        {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
                ::_exit(1);
            ::signal(SIGPIPE, SIG_DFL);
            const int fd = ::open(path.c_str(), O_WRONLY);
            size_t done = 0;
            while (fd >= 0 && done < bytes.size())
            {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0)
                    ::_exit(1);
                done += static_cast<size_t>(n);
            }
            while (fd >= 0 && after == EAfter::kPauses)
                ::pause();
            ::_exit(fd >= 0 ? 0 : 1);
        }
    }
    CFifoWriter(const CFifoWriter&) = delete;
    CFifoWriter& operator=(const CFifoWriter&) = delete;
    ~CFifoWriter()
    {
        if (m_Pid > 0)
        {
            ::kill(m_Pid, SIGKILL);
            int status = 0;
            ::waitpid(m_Pid, &status, 0);
        }
        ::unlink(m_Path.c_str());
    }

    bool IsValid() const { return m_Made && (m_Pid > 0 || !m_Writes); }

private:
    std::string m_Path;
    pid_t m_Pid = -1;
    bool m_Made = false;
    bool m_Writes = true;
};

// The frames of a WAV file as plughost writes it (32-bit floats): those its header declares, or
// (held) those its data chunk holds from its start to the file's end, whatever the header says;
// -1 where it cannot be read.
inline long WavFrames(const std::string& path, bool held = false)
{
    const std::string bytes = ReadBytes(path);
    const size_t format = bytes.find("fmt ");
    const size_t data = bytes.find("data");
    if (format == std::string::npos || data == std::string::npos || bytes.size() < format + 12 ||
        bytes.size() < data + 8)
        return -1;
    uint16_t channels = 0;
    uint32_t size = 0;
    std::memcpy(&channels, bytes.data() + format + 10, sizeof(channels));
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    const size_t bytesOfFrames = held ? bytes.size() - data - 8 : size;
    return channels > 0 ? static_cast<long>(bytesOfFrames / (4u * channels)) : -1;
}

// The first channel of a WAV file as plughost writes it (32-bit floats), as many frames as
// its header declares; empty when it cannot be read.
inline std::vector<float> WrittenFrames(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    const size_t format = bytes.find("fmt ");
    const size_t data = bytes.find("data");
    std::vector<float> frames;
    if (format == std::string::npos || data == std::string::npos || bytes.size() < format + 12 ||
        bytes.size() < data + 8)
        return frames;
    uint16_t channels = 0;
    uint32_t size = 0;
    std::memcpy(&channels, bytes.data() + format + 10, sizeof(channels));
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    if (channels == 0)
        return frames;
    const size_t frameBytes = 4u * channels;
    const size_t count = std::min<size_t>(size, bytes.size() - data - 8) / frameBytes;
    frames.resize(count);
    for (size_t f = 0; f < count; ++f)
        std::memcpy(&frames[f], bytes.data() + data + 8 + f * frameBytes, sizeof(float));
    return frames;
}

} // namespace Testing
