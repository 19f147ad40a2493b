#include "Host/WaveHeader.h"

#include <cctype>

namespace PlugHost
{

namespace
{

uint32_t LittleEndian(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

} // namespace

EWaveHeader ReadWaveHeader(std::string& bytes,
                           const std::function<bool(std::string&, size_t)>& read, SWaveData* wave)
{
    if (!read(bytes, 12))
        return bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0 ? EWaveHeader::kCut
                                                                     : EWaveHeader::kNotWave;
    if (bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return EWaveHeader::kNotWave;
    for (size_t at = 12;;)
    {
        if (at + 8 > kWaveHeaderBound)
            return EWaveHeader::kPastBound;
        if (!read(bytes, at + 8))
            return EWaveHeader::kCut;
        const uint32_t size = LittleEndian(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            wave->sizeAt = at + 4;
            wave->size = size;
            return wave->channels > 0 ? EWaveHeader::kWave : EWaveHeader::kNoFormat;
        }
        const size_t next = at + 8 + static_cast<size_t>(size) + (size & 1);
        // Of two format chunks, the first says the format (as other readers take it).
        if (bytes.compare(at, 4, "fmt ") == 0 && wave->channels == 0)
        {
            if (size < 16)
                return EWaveHeader::kNoFormat;
            if (at + 8 + 16 > kWaveHeaderBound)
                return EWaveHeader::kPastBound;
            if (!read(bytes, at + 8 + 16))
                return EWaveHeader::kCut;
            wave->formatAt = at;
            wave->formatBytes = next - at;
            wave->format = static_cast<uint16_t>(LittleEndian(bytes, at + 8, 2));
            wave->channels = static_cast<uint16_t>(LittleEndian(bytes, at + 8 + 2, 2));
            wave->blockAlign = static_cast<uint16_t>(LittleEndian(bytes, at + 8 + 12, 2));
            wave->bitsPerSample = static_cast<uint16_t>(LittleEndian(bytes, at + 8 + 14, 2));
        }
        at = next;
    }
}

bool IsChunkHeader(const std::string& bytes, size_t at)
{
    if (bytes.size() < at + 8 || !std::isalpha(static_cast<unsigned char>(bytes[at])))
        return false;
    for (size_t i = at; i < at + 4; ++i)
        if (!std::isalnum(static_cast<unsigned char>(bytes[i])) && bytes[i] != ' ')
            return false;
    return true;
}

} // namespace PlugHost
