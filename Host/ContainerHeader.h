// The headers of the containers other than WAV that plughost reads from a file (AIFF and AIFC,
// AU, CAF, Wave64): one walk of each finds where its audio data starts and the size its header
// declares, wherever the data lies, and makes the header the sound-file library is shown in
// place of the file's, so that the library reads the audio from where the walk found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace PlugHost
{

// The sizes writers leave where they cannot go back in their output (a pipe) to write the real
// one: each is a length not known, and the data is read to the file's end.
//  - AIFF and AIFC: sox leaves a data size of 0x7F000000 rounded down to a whole number of
//    frames (0x7F000000 for 16-bit samples, 0x7EFFFFFF for 24-bit mono; an SSND chunk size 8
//    more, a FORM size of 0x7F000050, a frame count of 0x7F000000 over the frame's bytes);
//    ffmpeg leaves an SSND chunk size of 0 (and a FORM size and frame count of 0). In a file
//    where chunks follow an SSND chunk of just sox's mark to the file's end, as they follow
//    none that a writer into a pipe left, the size is the data's own (as a WAV data size's is).
//  - AU: sox and ffmpeg leave a data size of 0xFFFFFFFF.
//  - Wave64: ffmpeg leaves a data chunk size of 0x7FFFFFFFFFFFFFFF (and a riff size of all ones).
//  - CAF and Wave64 as sox writes them (through the sound-file library): an empty data chunk
//    (a CAF data size of 4, its edit count alone; a Wave64 data chunk size of 23 or 24) followed
//    by the whole header written again, whose data chunk is empty too and is followed by the
//    audio; at the end a third copy of the header, which is no audio.
// ffmpeg's CAF data size of -1 is left to the library, which refuses it.
constexpr uint32_t kAiffLengthUnknownMark = 0x7F000000u;
constexpr unsigned long long kWave64LengthUnknownMark = 0x7FFFFFFFFFFFFFFFull;
constexpr uint32_t kAuLengthUnknownMark = 0xFFFFFFFFu;

// A container's chunks are walked one by one, seeking from each to the next: at most this many
// before its audio data, whatever their sizes. The bytes of the chunks the library is shown
// (the format's) are bounded by kMostKeptChunkBytes each.
constexpr int kMostContainerChunks = 4096;
constexpr long long kMostKeptChunkBytes = 65536;

enum class EContainer
{
    kNone, // none of these: WAV, or a format the library reads by itself
    kAiff, // AIFF or AIFC
    kAu,   // ".snd" (big-endian) or "dns." (little-endian)
    kCaf,
    kWave64,
};

// What the walk of a container's header found.
enum class EContainerWalk
{
    kFound,     // the audio data, after the format: start, size
    kCut,       // the file ends inside the header, before its audio data starts
    kPastBound, // no audio data within kMostContainerChunks chunks
    kNoFormat,  // audio data with no usable format chunk (none, or one past kMostKeptChunkBytes)
    kFormatPastBound, // audio data, but no format chunk within kMostContainerChunks chunks (AIFF,
                      // whose COMM chunk may follow its audio)
    kLibrary, // a shape the library is left to read by itself (no audio data chunk at all, an
              // encoding whose chunks are not kept here, a length it refuses)
};

struct SContainerData
{
    EContainer container = EContainer::kNone;
    EContainerWalk walk = EContainerWalk::kLibrary;
    long long start = -1; // the file's offset of the audio's first byte
    long long size = -1;  // the audio's bytes, as the header declares them (-1: not known)
    // Where the audio of a length not known ends: the file's end, or where a copy of the header
    // the writer added at the end starts.
    long long end = -1;
    long long frameBytes = 0; // the bytes of a frame of samples (0: a codec's blocks)
    // The header the library is shown: the file's with only the chunks that say the format, its
    // audio data right after it (SizedContainerHeader writes the data's size in it).
    std::string header;

    // The container's name, for messages ("AIFF", "AU", "CAF", "Wave64").
    const char* Name() const;
};

// Walks the header of a file of the bytes given, read(offset, count, to) reading them: which
// container it is (kNone: none of these) and where its audio lies.
SContainerData WalkContainer(const std::function<bool(long long, size_t, char*)>& read,
                             long long fileBytes);

// The walk's header declaring audio data of the bytes given, which follow it.
std::string SizedContainerHeader(const SContainerData& data, long long dataBytes);

} // namespace PlugHost
