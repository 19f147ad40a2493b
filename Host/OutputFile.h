// The run's output: the first instance's output as a WAV file, written as the run goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PlugHost
{

// The first instance's output, written as a WAV file block by block, in place, float samples.
// The file is a whole WAV file at every instant the process could stop: its header is written
// first (0 frames), the audio is appended after it, and the header is brought up to date about
// once a second of audio (one write of the header's bytes where the WAV starts), so that a file
// cut where nothing could finish it (the process killed, a crash) still says the frames it
// holds, to within a second, and declares no byte it does not hold. Nothing is flushed to the
// disk as it goes: after a power loss the file holds what the file system kept of those
// writes. The header keeps room for RF64's sizes (a JUNK chunk where RF64 has its ds64): a
// plain WAV file while its RIFF sizes fit in 32 bits, RF64 once past, never a WAV header whose
// sizes wrap.
//
// A write that fails (the disk full, the file size limit) keeps what was written whole: the
// file is cut back to its last whole frame and its header declares those frames; nothing more
// is written. An output whose header cannot even be written is removed rather than left as a
// file that is not a WAV: the file the run made, by its own name (behind a symbolic link, which
// stays), or a file that was there under its one name; a file a link of the user's names, or
// one with other names, is left empty instead. The output must be a file that can be rewritten
// in place (not a pipe); opening it never waits (a FIFO without a reader fails at once).
//
// OpenDescriptor writes through a descriptor the process already holds (standard output's,
// when that is a file): from where the descriptor stands, which it is left past the WAV's end
// at Close; a descriptor opened for appending is refused, since the header could not be
// rewritten in place. Such a file is never removed: a header that cannot be written is cut off.
//
// Threads: Open and Close on one thread, Write on one thread at a time between them.
class COutputFile
{
public:
    COutputFile() = default;
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    ~COutputFile() { Close(); }

    // Creates (or empties) the file and writes its header; says why on standard error when it
    // cannot. "-" is /dev/stdout (WritePath), named "-" in the messages.
    bool Open(const std::string& path, int rate, int32_t channels);
    // The same through a copy of the descriptor fd (a regular file not opened for appending);
    // name is what the messages call it.
    bool OpenDescriptor(int fd, const std::string& name, int rate, int32_t channels);

    bool IsOpen() const { return m_Fd >= 0; }

    void Write(const std::vector<std::vector<float>>& channels, int32_t frames);

    // Brings the header up to date and closes the file; false when any write failed.
    bool Close();

    // After a failure: its errno, the frames the file holds (a whole WAV file of them) and the
    // frames it was given.
    int Error() const { return m_Error; }
    long long FramesHeld() const { return static_cast<long long>(m_DataBytes / m_FrameBytes); }
    long long FramesGiven() const { return m_FramesGiven; }

    // The largest RIFF size written as a plain WAV file; past it the file is RF64. Only tests
    // lower it, to see the change without writing 4 GiB.
    void SetLargestWave(uint64_t riffBytes) { m_LargestWave = riffBytes; }

    // The header of a float WAV file of the rate, channels and audio bytes given: a WAV header
    // while its RIFF size is at most largestWave, else an RF64 one. Its size is HeaderSize().
    static std::vector<unsigned char> Header(int rate, int32_t channels, uint64_t dataBytes,
                                             uint64_t largestWave = 0xFFFFFFFFu);
    static size_t HeaderSize();

private:
    bool Start(int fd, const std::string& path, int rate, int32_t channels, uint64_t base);
    // Removes or empties the file whose header could not be written; answers what is left,
    // for the message.
    std::string Unmake(const std::string& path);
    bool UpdateHeader();
    void Fail(int error);

    int m_Fd = -1;
    bool m_Regular = false;
    bool m_OwnFile = true; // opened by its path (else a copy of a descriptor given)
    bool m_Made = false;   // the file was not there before Open made it
    std::string m_Path;
    int m_Rate = 0;
    int32_t m_Channels = 0;
    uint64_t m_FrameBytes = 4;
    uint64_t m_Base = 0; // where the WAV starts in the file
    uint64_t m_DataBytes = 0;
    uint64_t m_LargestWave = 0xFFFFFFFFu;
    long long m_FramesGiven = 0;
    long long m_UpdateEvery = 44100; // frames between updates of the header: a second
    long long m_SinceUpdate = 0;
    int m_Error = 0;
    std::vector<float> m_Interleaved;
};

} // namespace PlugHost
