#include "Host/OutputFile.h"

#include <cstdio>

namespace PlugHost
{

bool COutputFile::Open(const std::string& path, int rate, int32_t channels)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    if (channels < 1)
        return false;
    m_File = sf_open(path.c_str(), SFM_WRITE, &info);
    if (m_File == nullptr)
    {
        std::fprintf(stderr, "plughost: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (sf_command(m_File, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE) != SF_TRUE)
    {
        std::fprintf(stderr, "plughost: cannot write %s as WAV\n", path.c_str());
        sf_close(m_File);
        m_File = nullptr;
        return false;
    }
    m_Channels = channels;
    m_UpdateEvery = rate;
    m_SinceUpdate = 0;
    return true;
}

void COutputFile::Write(const std::vector<std::vector<float>>& channels, int32_t frames)
{
    if (m_File == nullptr || frames <= 0)
        return;
    m_Interleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(m_Channels));
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < m_Channels; ++c)
            m_Interleaved[static_cast<size_t>(f) * static_cast<size_t>(m_Channels) +
                          static_cast<size_t>(c)] =
                channels[static_cast<size_t>(c)][static_cast<size_t>(f)];
    if (sf_writef_float(m_File, m_Interleaved.data(), frames) != frames)
        m_Failed = true;
    m_SinceUpdate += frames;
    if (m_SinceUpdate >= m_UpdateEvery && !m_Failed)
    {
        sf_command(m_File, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        m_SinceUpdate = 0;
    }
}

bool COutputFile::Close()
{
    if (m_File != nullptr && sf_close(m_File) != 0)
        m_Failed = true;
    m_File = nullptr;
    return !m_Failed;
}
} // namespace PlugHost
