// The run's output: the first instance's output as a WAV file, written as the run goes.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PlugHost
{

// The first instance's output, written as a WAV file block by block, in place. Its header is
// brought up to date about once a second of audio, so that a file cut where nothing could
// finish it (the process killed, a crash, the power lost) still says the frames it holds, to
// within a second. It is written as RF64 that falls back to WAV: a plain WAV file (its header
// keeps room for RF64's) while its data stays under 4 GiB, RF64 once past, never a WAV header
// whose sizes wrap.
class COutputFile
{
public:
    COutputFile() = default;
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    ~COutputFile() { Close(); }

    bool Open(const std::string& path, int rate, int32_t channels);

    bool IsOpen() const { return m_File != nullptr; }

    void Write(const std::vector<std::vector<float>>& channels, int32_t frames);

    // Closes the file; false when any write failed.
    bool Close();

private:
    SNDFILE* m_File = nullptr;
    int32_t m_Channels = 0;
    long long m_UpdateEvery = 44100; // frames between updates of the header: a second
    long long m_SinceUpdate = 0;
    bool m_Failed = false;
    std::vector<float> m_Interleaved;
};

} // namespace PlugHost
