// The header of a WAV input: its format chunk and where its audio data starts, read chunk by
// chunk from the input as it comes (a pipe's included), wherever the audio starts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace PlugHost
{

// The data size some programs (sox among them) write to a pipe for a length they do not know,
// made a whole number of the header's blocks (0x7FFFF000 for 16-bit samples, 0x7FFFEFFF for
// 24-bit mono, 0x7FFFEFC2 for GSM 6.10): their mark of a length not known, read as one
// that goes on to the data's end.
constexpr uint32_t kWaveLengthUnknownMark = 0x7FFFF000u;
// The marks other programs write to a pipe as they are, in the frames of samples they write
// (not rounded: none is a whole number of frames of every format): gstreamer's wavenc
// 0x7FFF0000, lame --decode's and opusdec --force-wav's 0x7FFFFFFF, arecord's 0x80000000
// (recording with no duration). A codec's blocks of such a size are a length (2 GiB of IMA
// ADPCM is more than 2^31 frames).
constexpr uint32_t kWaveLengthUnknownWriterMarks[] = {0x7FFF0000u, 0x7FFFFFFFu, 0x80000000u};

// A WAV header's data chunk: where its size lies and what the header declares. Programs that
// write WAV to a pipe cannot go back to fill in the size: they leave 0xFFFFFFFF, 0, or a
// length-unknown mark (kWaveLengthUnknownMark in whole blocks, or one of
// kWaveLengthUnknownWriterMarks).
struct SWaveData
{
    size_t sizeAt = 0;             // the offset of the data chunk's size field in the header made
    unsigned long long dataAt = 0; // where the audio starts in the input
    // The bytes of the chunks before the data that the header made does not hold.
    unsigned long long dropped = 0;
    // In bytes: the data chunk's size, or RF64's as its ds64 chunk declares it (64 bits).
    unsigned long long size = 0;
    // RF64: the data size its ds64 chunk declares, whatever the data chunk's size says.
    unsigned long long ds64Size = 0;
    bool ds64 = false;      // RF64: a ds64 chunk came before the data (without one, the data
                            // chunk's size holds)
    bool rf64 = false;      // the header made is RF64 (its ds64 chunk first): its size is known
    bool bigEndian = false; // the header made is RIFX: its numbers and samples big-endian
    size_t formatAt = 0;    // the offset of the fmt chunk (its id) in the header made
    size_t formatBytes = 0; // the fmt chunk's bytes, id, size and padding included
    uint16_t format = 0;
    uint16_t channels = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    bool empty = false; // a size of 0 with another chunk after it: no audio
    // An empty data chunk followed by a chunk that the input ends inside of: it is cut short.
    bool cutAfter = false;
    // A length-unknown mark followed, in a file, by chunks to the file's end: the data's true
    // size.
    bool sized = false;
    // The header made is not the input's first bytes as they are: chunks in it were dropped,
    // made JUNK, padded to an even size or moved.
    bool altered = false;

    // RF64's size is known, but where its ds64 chunk says more than any file holds (2^62 bytes
    // or more): its data then goes on to its end.
    bool LengthUnknown() const
    {
        if (rf64)
            return ds64 && size >= (1ull << 62);
        return !empty && !sized && (size == 0 || size == 0xFFFFFFFFu || IsLengthUnknownMark());
    }
    // Whether the size is a length-unknown mark (kWaveLengthUnknownMark in whole blocks, or one
    // of kWaveLengthUnknownWriterMarks of frames of samples).
    bool IsLengthUnknownMark() const
    {
        return size == kWaveLengthUnknownMark -
                           kWaveLengthUnknownMark % std::max<uint32_t>(1, blockAlign) ||
               (HoldsFrames() && std::find(std::begin(kWaveLengthUnknownWriterMarks),
                                           std::end(kWaveLengthUnknownWriterMarks),
                                           size) != std::end(kWaveLengthUnknownWriterMarks));
    }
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

// A stream's header is read in this many bytes at most.
constexpr size_t kWaveHeaderBound = 1 << 20;
// The header shown to the sound-file library keeps the chunks before the audio while they come
// to at most this many bytes (the format chunk and RF64's ds64 chunk are kept whatever the
// rest); a chunk that would take it past is read past and dropped (audio is no part of it). The
// library reads small chunks into a header buffer of its own, which refuses some 100 kB of them.
constexpr size_t kKeptHeaderBytes = 64 << 10;
// The most bytes of a format chunk: more is no format any writer makes.
constexpr uint32_t kMostFormatBytes = 1 << 16;
// The most chunks walked before the audio (RF64's ds64 chunk aside: it is its form's, as the
// first 12 bytes are): a file of more (a million tiny chunks) is refused at the cost of these,
// whatever their sizes.
constexpr int kMostHeaderChunks = 4096;

// What the first bytes of an input say of it as a WAV file.
enum class EWaveHeader
{
    kNotWave,   // no RIFF/WAVE, RF64/WAVE or RIFX/WAVE: another format
    kWave,      // the data chunk was found after a usable fmt chunk
    kCut,       // the input ends before its data
    kPastBound, // more than kMostHeaderChunks chunks before the data
    kNoFormat,  // a data chunk with no usable fmt chunk before it (no channels, frames of
                // samples of no bits, or a fmt chunk of more than kMostFormatBytes)
    kBadSizes,  // an RF64 ds64 chunk shorter than its sizes (28 bytes) or longer than
                // kMostFormatBytes: no header its chunks lead through as the library reads them
};

// Reads count bytes of the input from its offset at, appending them to the bytes given (as many
// as came, where the input ends first: then false). A stream reads on to the offset, the bytes
// between read and dropped; it is never asked for an offset it read past.
using WaveSource = std::function<bool(std::string&, unsigned long long, size_t)>;

// Reads a WAV header (RIFF, RF64 or RIFX) from the input, chunk by chunk wherever its data
// starts: bytes becomes the header shown to the library, in the form the input has, its first
// 12 bytes, the chunks kept (see kKeptHeaderBytes), and the data chunk's id and size (the RIFF
// size less the bytes dropped); wave->dataAt says where the audio starts in the input, and its
// other offsets are the header made's. A file is read at the offsets of its chunks, a stream as
// it comes, so that the cost is that of the chunks, not of their sizes. Every form by the same
// rules, so that the library reads the header made as the walk did: the first fmt chunk gives
// the format (later ones are made JUNK, as is RF64's second ds64 chunk), a chunk of an odd size
// is said with its padding byte (RF64's reader skips none), and every chunk but the ones
// plughost needs (the first fmt chunk, RF64's ds64 chunk, the data chunk) is made JUNK of the
// same size, whatever its id, known or not, and whatever it holds: a chunk the library parses
// on its way to the audio (fact, cue, smpl, acid, PEAK, cart, a LIST and what it holds) could
// otherwise lead its walk elsewhere than the chunks lead, or make it refuse the input. RF64's ds64
// chunk, wherever it stood before the data, comes first, and says the data's size. An RF64 header
// whose sizes are those a writer leaves when it cannot go back to fill them in (the ds64 chunk's
// data size 0 or all ones, the data chunk's 0xFFFFFFFF or 0) is made the RIFF/WAVE header of a data
// size of 0 (its ds64 chunk JUNK).
EWaveHeader ReadWaveHeader(std::string& bytes, const WaveSource& read, SWaveData* wave);
// The same from the input's first bytes, as many as read(buffer, wanted) appends (fewer at the
// end of the input).
EWaveHeader ReadWaveHeader(std::string& bytes,
                           const std::function<bool(std::string&, size_t)>& read, SWaveData* wave);

// An RF64 header for a WAV header's format (its fmt chunk, as wave gives it) whose data holds
// the bytes given of frames, up to the data chunk's size field (0xFFFFFFFF: the ds64 chunk
// says it).
std::string RF64Header(const std::string& header, const SWaveData& wave, long long data);

// Whether the 4 bytes at the offset are an id that WAV files carry (LIST, JUNK, junk, PAD ,
// FLLR, fact, cue , plst, smpl, inst, bext, iXML, axml, id3 , ID3 , PEAK, acid, strc, cart,
// levl, umid, DISP, afsp, labl, ltxt, note, fmt , data).
bool IsWaveChunkId(const std::string& bytes, size_t at);

// Whether the 8 bytes at the offset are a chunk's header rather than audio: an id that WAV
// files carry whose size fits in the room given (the bytes the input holds after the chunk's
// header; -1: none). Audio can spell letters (quiet A-law is 'U', 8-bit samples anything), but
// rarely one of these ids followed by a size that fits.
bool IsWaveChunk(const std::string& bytes, size_t at, long long room, bool bigEndian = false);

// Writes the data's size into the header made, as its form says it: RIFF's and RIFX's data
// chunk's size (32 bits, in their byte order), RF64's ds64 data size (64 bits).
void PutDataSize(std::string& header, const SWaveData& wave, unsigned long long bytes);

// Whether the bytes of an input of known length from the offset at to its end are a chain of
// chunks, each an id of four printable characters (space to tilde) and a size that fits what
// is left, followed by its padding byte where the size is odd (the last chunk's may be left
// out): metadata after a data chunk, as no audio is laid out. read(offset, count, to) reads
// bytes of the input. A chain of more than kMostChainedChunks is taken for audio: chunks are
// looked through one by one, and metadata holds a few. bigEndian: the sizes are big-endian
// (RIFX's, AIFF's).
constexpr int kMostChainedChunks = 4096;
bool IsChunkChain(const std::function<bool(long long, size_t, char*)>& read, long long at,
                  long long end, bool bigEndian = false);

} // namespace PlugHost
