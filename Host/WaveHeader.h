// The header of a WAV input: its format chunk and where its audio data starts, read from the
// input's first bytes as they come (a pipe's included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace PlugHost
{

// A WAV header's data chunk: where its size lies and what the header declares. Programs that
// write WAV to a pipe cannot go back to fill in the size: they leave 0xFFFFFFFF, or 0.
struct SWaveData
{
    size_t sizeAt = 0;      // the offset of the data chunk's size field; the audio follows it
    uint32_t size = 0;      // in bytes
    size_t formatAt = 0;    // the offset of the fmt chunk (its id)
    size_t formatBytes = 0; // the fmt chunk's bytes, id, size and padding included
    uint16_t format = 0;
    uint16_t channels = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    bool empty = false; // a size of 0 with another chunk after it: no audio

    bool LengthUnknown() const { return !empty && (size == 0 || size == 0xFFFFFFFFu); }
    // Whether the data is a sequence of frames of samples (PCM, float, A-law, mu-law or
    // extensible) rather than a codec's blocks.
    bool HoldsFrames() const
    {
        return format == 1 || format == 3 || format == 6 || format == 7 || format == 0xFFFE;
    }
    // The bytes of a frame as the sound-file library reads it: a sample of each channel, as
    // wide as its bits take (a byte for A-law and mu-law, whatever the bits say). The header's
    // block align is not asked: writers get it wrong, and the library does not read by it (0:
    // not a frame format).
    long long FrameBytes() const
    {
        if (format == 6 || format == 7)
            return channels;
        return HoldsFrames() ? static_cast<long long>(channels) * ((bitsPerSample + 7) / 8) : 0;
    }
};

// The header's chunks before the audio are looked for within this many bytes.
constexpr size_t kWaveHeaderBound = 1 << 20;

// What the first bytes of an input say of it as a WAV file.
enum class EWaveHeader
{
    kNotWave,   // no RIFF/WAVE: another format
    kWave,      // the data chunk was found after a usable fmt chunk
    kCut,       // the input ends before its data
    kPastBound, // no data chunk within kWaveHeaderBound bytes
    kNoFormat,  // a data chunk with no usable fmt chunk before it
};

// Reads a WAV header from its first bytes, as many as read(buffer, wanted) appends (fewer at
// the end of the input); once it found the data chunk, the bytes end with its size field.
EWaveHeader ReadWaveHeader(std::string& bytes,
                           const std::function<bool(std::string&, size_t)>& read, SWaveData* wave);

// Whether the 8 bytes at the offset are a chunk's header (an id of four letters, digits or
// spaces, starting with a letter) rather than audio.
bool IsChunkHeader(const std::string& bytes, size_t at);

} // namespace PlugHost
