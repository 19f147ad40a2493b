// plughost's input (its CInput, compiled in): the input is written to a file and read by
// plughost as that file and through a pipe (/dev/fd/N, as /dev/stdin fed by a pipe is), a block
// at a time (the block's size taken from the input's length), and by the sound-file library as
// a reference file. The reference is made here from the bytes by the rules plughost.1 gives a
// WAV input, RIFF, RF64 and RIFX alike, with a header reader of its own (not plughost's), in the
// input's form: of two fmt chunks the first, RF64's first ds64 chunk and the data chunk handed to
// the library as they are, every other chunk before the data, whatever its id and whatever it
// holds, as JUNK of its size (the library skips JUNK by its size, and reads nothing of it),
// an odd size said with its padding byte, RF64's ds64 chunk first wherever it stood. RF64's size is
// its ds64 chunk's (without one, its data chunk's); a RIFF or RIFX data size of 0 is an empty chunk
// where a chunk WAV files carry follows it whose size ends it within the first 1 MiB (an input that
// ends inside it, or inside its 8-byte header, cut with no audio), or (in a file) such a chunk that
// fits the file or a chain of chunks of printable ids to the file's end, and else a length not
// known (said as 0xFFFFFFFF), as is a data size of 0x7FFFF000 made whole blocks of the fmt chunk's
// block align, or of frames of samples (PCM, float, A-law, mu-law, extensible) 0x7FFF0000,
// 0x7FFFFFFF or 0x80000000, but where (in a file) such a chain follows that many bytes; a data
// chunk of known size ends the file (with its padding byte), whatever follows it. RF64 whose ds64
// chunk (wherever it stands before the data) declares a data size of 0 or all ones and whose data
// size is 0xFFFFFFFF or 0 (a writer's marks) is the RIFF/WAVE header of a data size of 0 it would
// be (its ds64 chunk JUNK). Whatever the bytes:
// - plughost opens what the library opens, but for the refusals plughost.1 lists (a pipe that
//   is not WAV or is MPEG Layer III in WAV, a header cut before its audio or without a usable
//   format chunk before it, more than 64 channels, a WAV header of more than 4096 chunks before
//   its data (RF64's ds64 chunk aside) or with a ds64 chunk not of 28 bytes to 64 KiB, another
//   container whose audio, or AIFF's COMM chunk after it, is not among its first 4096 chunks);
//   its audio is found wherever it starts;
// - a header cut before its audio (RIFF, RF64, RIFX, Wave64, AIFF, AIFC, AU, CAF) is refused or
//   said cut, never read as whole;
// - where both open it, they read the same channels and frames, sample for sample (bit for
//   bit), GSM 6.10's partial block aside (no audio to plughost: see WaveReading.h), and once
//   read the input's length is known;
// - an input of any of those containers is cut exactly where its data holds less than its
//   header declares (a length not known, as writers that cannot go back mark it, is never cut),
//   wherever the library read it without a decoding error (but MPEG, whose frames its own header
//   counts); an input of samples cut so declares its header's frames, one read whole the frames
//   read. The other containers are read here by their own header readers (below), and handed
//   to the library as they are, but a CAF data chunk that runs past the file's end or whose size
//   is not known, which it reads from the wrong place or refuses: it is shown the chunk the file
//   holds. An input plughost may refuse is no reference, but a CAF of frames whose data chunk
//   runs past the file's end: what plughost renders of it is judged against the library's
//   reading of the oracle's own header (description and data alone) over the bytes the file
//   holds.

#include "FuzzSupport.h"

#include "Host/WaveReading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// A reader that disagrees with the library, or with the rules, ends the run where a fuzzer
// sees it.
void Check(bool holds, const char* what, const Testing::SInputEnd& end, const char* way)
{
    if (holds)
        return;
    std::fprintf(stderr, "wave_input: %s, through %s (%s; %lld frames; cut %d: %s)\n", what, way,
                 end.difference.c_str(), end.frames, end.cut ? 1 : 0, end.cutReason.c_str());
    std::abort();
}

// A chunk WAV files carry that follows a data size of 0 makes it an empty data chunk where its
// size ends it within this many bytes (in a file also where it fits the file).
constexpr size_t kBound = 1 << 20;
constexpr int kMostChannels = 64; // plughost reads no more channels than these
// The chunks plughost walks: a WAV header (RIFF, RF64, RIFX) of more before its data, and
// another container whose audio is not among its first ones, may be refused.
constexpr int kMostChunks = 4096;

// The channels the library reads in the file at the path (0: it does not open it, nor is it
// handed a file whose list it would walk without end).
int LibraryChannels(const std::string& path)
{
    if (Testing::LibraryLoopsOnList(path))
        return 0;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return 0;
    sf_close(file);
    return info.channels;
}

uint32_t Word(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// What the input is as a WAV header, or as another container's, read here.
struct SWave
{
    bool riff = false;      // a WAV input: RIFF, RF64 or RIFX
    bool refused = false;   // a header plughost may refuse: cut, no usable format, past the bound
    bool headerCut = false; // the input ends inside its header, before its audio
    bool tooWide = false;   // more than 64 channels
    bool mpeg = false;      // MPEG Layer III (read only from a file)
    // Another container's cut and count are judged (its audio found, its declared size one of a
    // file, not a mark the rules leave open).
    bool judged = false;
    const char* container = "RIFF/WAVE";
    size_t dataAt = 0;        // where the audio starts
    long long size = 0;       // the bytes of audio the header declares
    bool unknown = false;     // a length not known
    bool empty = false;       // WAV: a data size of 0 that is an empty data chunk
    bool cutAfter = false;    // WAV: an empty data chunk followed by a chunk the input ends in
    long long frameBytes = 0; // the bytes of a frame of samples (0: a codec's blocks)
    std::string reference;    // the library's file
    // The reference is the oracle's own header of the input's format and the audio the input
    // holds, no chunk of the input's beside: the library is handed it even where plughost may
    // refuse the input, and what plughost reads of it is judged by it.
    bool ownReference = false;
};

// A number of count bytes at the offset, big- or little-endian (0 past the end).
uint64_t Number(const std::string& bytes, size_t at, int count, bool big)
{
    uint64_t value = 0;
    if (at + static_cast<size_t>(count) > bytes.size())
        return 0;
    for (int i = 0; i < count; ++i)
    {
        const uint64_t byte = static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        value = big ? value << 8 | byte : value | byte << (8 * i);
    }
    return value;
}

bool IdAt(const std::string& bytes, size_t at, const char* id, size_t length = 4)
{
    return at + length <= bytes.size() && bytes.compare(at, length, id, length) == 0;
}

// Whether the bytes from the offset given to the end are chunks one after the other: ids of
// printable characters, sizes (little- or big-endian) that fit, odd sizes padded (but perhaps
// the last).
bool IsChain(const std::string& bytes, long long at, bool big = false)
{
    const long long end = static_cast<long long>(bytes.size());
    if (at >= end)
        return false;
    for (int chunks = 0; chunks < 4096 && at + 8 <= end; ++chunks)
    {
        for (size_t i = 0; i < 4; ++i)
        {
            const char c = bytes[static_cast<size_t>(at) + i];
            if (c < 0x20 || c > 0x7E)
                return false;
        }
        const long long size =
            static_cast<long long>(Number(bytes, static_cast<size_t>(at) + 4, 4, big));
        if (at + 8 + size > end)
            return false;
        at += 8 + size + (size & 1);
        if (at == end || at == end + 1)
            return true;
    }
    return false;
}

// The bytes of a frame of a WAV format (tag, channels, bits per sample): a sample of each
// channel as wide as its bits (PCM, float; A-law and mu-law a byte); 0 for a codec's blocks. A
// header the library reads (align: its block align) is judged only where its block align says the
// same: which of the two the library counts frames in is left open.
long long WaveFrameBytes(uint64_t tag, uint64_t channels, uint64_t bits, uint64_t align = 0)
{
    const bool samples = tag == 1 || tag == 3 || tag == 6 || tag == 7;
    // A-law and mu-law are a byte a sample, whatever the bits say.
    const uint64_t width = tag == 6 || tag == 7 ? 1 : (bits + 7) / 8;
    const uint64_t frame = samples && bits > 0 ? channels * width : 0;
    return align == 0 || frame == align ? static_cast<long long>(frame) : 0;
}

// An AIFF or AIFC input (FORM, big-endian chunks of even length): the audio where its SSND
// chunk's offset puts it, the SSND chunk's bytes past that its size. A writer that cannot go
// back leaves sox's mark (the frames of 0x7F000000 bytes in COMM, its SSND chunk that many
// bytes) or 0 in SSND's size: a length not known, but where (in a file) chunks follow sox's
// mark to the file's end: then it is the data's size. Where COMM's frames and SSND's bytes
// disagree, which one declares the input is left unjudged. A file whose SSND chunk, or whose
// COMM chunk after it, is not among its first kMostChunks may be refused.
void ReadAiff(const std::string& bytes, SWave& wave)
{
    const bool compressed = IdAt(bytes, 8, "AIFC");
    wave.container = compressed ? "AIFC" : "AIFF";
    long long frames = -1;
    bool audio = false;   // an SSND chunk came before any COMM chunk
    uint64_t audioAt = 0; // where that chunk's offset puts its audio
    int chunks = 0;       // before this one
    for (size_t at = 12;; ++chunks)
    {
        if (at + 8 > bytes.size())
        {
            wave.headerCut = !audio;
            return;
        }
        // The COMM chunk after the audio, its format (the audio is not judged). An offset
        // that puts the audio past the input's end is a header cut before its audio, wherever
        // the COMM chunk stands.
        if (audio)
        {
            if (IdAt(bytes, at, "COMM"))
            {
                wave.refused = chunks >= kMostChunks;
                wave.headerCut = audioAt > bytes.size();
                return;
            }
            at += 8 + Number(bytes, at + 4, 4, true) + (Number(bytes, at + 4, 4, true) & 1);
            continue;
        }
        const uint64_t size = Number(bytes, at + 4, 4, true);
        if (IdAt(bytes, at, "COMM"))
        {
            if (at + 8 + (compressed ? 22 : 18) > bytes.size())
            {
                wave.headerCut = true;
                return;
            }
            const uint64_t channels = Number(bytes, at + 8, 2, true);
            const uint64_t bits = Number(bytes, at + 14, 2, true);
            frames = static_cast<long long>(Number(bytes, at + 10, 4, true));
            const std::string kind = compressed ? bytes.substr(at + 26, 4) : "NONE";
            uint64_t width = 0;
            if (kind == "NONE" || kind == "twos" || kind == "sowt" || kind == "raw ")
                width = (bits + 7) / 8;
            else if (kind == "in24")
                width = 3;
            else if (kind == "in32" || kind == "fl32" || kind == "FL32")
                width = 4;
            else if (kind == "fl64" || kind == "FL64")
                width = 8;
            else if (kind == "ulaw" || kind == "ULAW" || kind == "alaw" || kind == "ALAW")
                width = 1;
            wave.frameBytes = static_cast<long long>(channels * width);
        }
        if (IdAt(bytes, at, "SSND"))
        {
            if (chunks >= kMostChunks)
            {
                wave.refused = true;
                return;
            }
            if (at + 16 > bytes.size())
            {
                wave.headerCut = true;
                return;
            }
            if (frames < 0)
            {
                audio = true;
                audioAt = at + 16 + Number(bytes, at + 8, 4, true);
                at += 8 + size + (size & 1);
                continue;
            }
            const uint64_t offset = Number(bytes, at + 8, 4, true);
            wave.dataAt = at + 16 + offset;
            if (wave.dataAt > bytes.size())
            {
                wave.headerCut = true;
                return;
            }
            const long long declared =
                static_cast<long long>(size) - 8 - static_cast<long long>(offset);
            const long long after = static_cast<long long>(wave.dataAt) + declared;
            const bool soxMark = wave.frameBytes > 0 && frames == 0x7F000000 / wave.frameBytes &&
                                 declared == frames * wave.frameBytes &&
                                 !IsChain(bytes, after + static_cast<long long>(size & 1), true) &&
                                 !((size & 1) != 0 && IsChain(bytes, after, true));
            wave.unknown = size == 0 || soxMark;
            wave.size = declared;
            wave.judged =
                wave.unknown ||
                (declared >= 0 && (wave.frameBytes == 0 || declared == frames * wave.frameBytes));
            return;
        }
        at += 8 + size + (size & 1);
    }
}

// An AU input (".snd" big-endian, "dns." little-endian): the audio at its header's offset, its
// size the header's, 0xFFFFFFFF a length not known.
void ReadAu(const std::string& bytes, SWave& wave)
{
    const bool big = IdAt(bytes, 0, ".snd");
    wave.container = big ? "AU (.snd)" : "AU (dns.)";
    if (bytes.size() < 24)
    {
        wave.headerCut = true;
        return;
    }
    const uint64_t offset = Number(bytes, 4, 4, big);
    const uint64_t size = Number(bytes, 8, 4, big);
    const uint64_t encoding = Number(bytes, 12, 4, big);
    const uint64_t channels = Number(bytes, 20, 4, big);
    if (offset < 24)
        return;
    if (offset > bytes.size())
    {
        wave.headerCut = true;
        return;
    }
    static const uint64_t kWidths[] = {0, 1, 1, 2, 3, 4, 4, 8};
    const uint64_t width = encoding < 8 ? kWidths[encoding] : encoding == 27 ? 1 : 0;
    wave.frameBytes = static_cast<long long>(channels * width);
    wave.dataAt = offset;
    wave.unknown = size == 0xFFFFFFFFu;
    wave.size = static_cast<long long>(size);
    wave.judged = true;
    // The library reads no frame of a data size of 2 GiB or more (it takes it for a negative
    // one): a size past the file's end is shown to it as the bytes the file holds.
    const uint64_t holds = bytes.size() - offset;
    if (!wave.unknown && size > holds)
        for (int i = 0; i < 4; ++i)
            wave.reference[8 + static_cast<size_t>(big ? 3 - i : i)] =
                static_cast<char>(holds >> (8 * i) & 0xFF);
}

// A CAF input (big-endian chunks of 64-bit sizes): the audio after its data chunk's edit count,
// the chunk's size less that count its size, -1 a length not known.
void ReadCaf(const std::string& bytes, SWave& wave)
{
    wave.container = "CAF";
    bool described = false;
    size_t descAt = 0;
    int chunks = 0; // before this one
    for (size_t at = 8;; ++chunks)
    {
        if (at + 12 > bytes.size())
        {
            wave.headerCut = true;
            return;
        }
        const long long size = static_cast<long long>(Number(bytes, at + 4, 8, true));
        if (IdAt(bytes, at, "desc"))
        {
            if (at + 12 + 32 > bytes.size())
            {
                wave.headerCut = true;
                return;
            }
            // Frames of samples: a packet of one frame, as many bytes as a sample of each
            // channel as wide as its bits (where the two disagree, left unjudged).
            const std::string kind = bytes.substr(at + 20, 4);
            const uint64_t packet = Number(bytes, at + 28, 4, true);
            const uint64_t channels = Number(bytes, at + 36, 4, true);
            const uint64_t width = kind == "lpcm" ? (Number(bytes, at + 40, 4, true) + 7) / 8
                                   : kind == "ulaw" || kind == "alaw" ? 1
                                                                      : 0;
            if (width > 0 && Number(bytes, at + 32, 4, true) == 1 && channels * width == packet)
                wave.frameBytes = static_cast<long long>(packet);
            described = true;
            descAt = at;
        }
        if (IdAt(bytes, at, "data"))
        {
            if (chunks >= kMostChunks)
            {
                wave.refused = true;
                return;
            }
            if (at + 16 > bytes.size())
            {
                wave.headerCut = true;
                return;
            }
            if (!described)
                return;
            wave.dataAt = at + 16;
            wave.unknown = size == -1;
            wave.size = size - 4;
            wave.judged = wave.unknown || (size >= 4 && size < (1ll << 62));
            // The library reads a CAF data chunk that runs past the file's end (or of a size
            // not known) from the wrong place, or not at all, and so it does the frames after a
            // large chunk before them: a file of frames of samples is shown to it as its
            // description and its data alone, a data chunk past the file's end as long as what
            // the file holds, whose samples are the source's. plughost may refuse a chunk past
            // the file's end, and one of a size not known (a writer into a pipe leaves it, and
            // the library refuses it), rather than show the library a header of its own; what it
            // reads of it must be the source's, said cut.
            const uint64_t holds = bytes.size() - wave.dataAt + 4;
            const bool past = wave.unknown || static_cast<uint64_t>(size) > holds;
            wave.refused = past;
            const uint64_t shown = past ? holds : static_cast<uint64_t>(size);
            std::string sizeBytes(8, '\0');
            for (int i = 0; i < 8; ++i)
                sizeBytes[static_cast<size_t>(i)] =
                    static_cast<char>(shown >> (8 * (7 - i)) & 0xFF);
            if (wave.frameBytes > 0)
            {
                wave.reference = bytes.substr(0, 8) + bytes.substr(descAt, 12 + 32) + "data" +
                                 sizeBytes + bytes.substr(at + 12);
                wave.ownReference = true;
            }
            else if (past)
                wave.reference.replace(at + 4, 8, sizeBytes);
            return;
        }
        if (size < 0 || size > (1ll << 62))
            return;
        at += 12 + static_cast<size_t>(size);
    }
}

// The GUIDs of Wave64's chunks: four letters, then one of two tails.
bool GuidAt(const std::string& bytes, size_t at, const char* letters)
{
    static const char kRiffTail[] = "\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00";
    static const char kTail[] = "\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A";
    const char* tail = std::strcmp(letters, "riff") == 0 ? kRiffTail : kTail;
    return IdAt(bytes, at, letters) && IdAt(bytes, at + 4, tail, 12);
}

// A Wave64 input (little-endian chunks of GUIDs and 64-bit sizes counting their own 24 bytes,
// 8-byte aligned): the audio after its data chunk's header, that chunk's size its size. Sizes
// too large for any file (a writer's mark or garbage) are left unjudged.
void ReadWave64(const std::string& bytes, SWave& wave)
{
    wave.container = "Wave64";
    size_t format = 0;
    int chunks = 0; // before this one
    for (size_t at = 40;; ++chunks)
    {
        if (at + 24 > bytes.size())
        {
            wave.headerCut = true;
            return;
        }
        const uint64_t size = Number(bytes, at + 16, 8, false);
        if (GuidAt(bytes, at, "fmt ") && format == 0)
        {
            if (at + 24 + 16 > bytes.size())
            {
                wave.headerCut = true;
                return;
            }
            format = at + 24;
        }
        if (GuidAt(bytes, at, "data"))
        {
            if (chunks >= kMostChunks)
            {
                wave.refused = true;
                return;
            }
            if (format == 0)
                return;
            wave.dataAt = at + 24;
            wave.frameBytes = WaveFrameBytes(
                Number(bytes, format, 2, false), Number(bytes, format + 2, 2, false),
                Number(bytes, format + 14, 2, false), Number(bytes, format + 12, 2, false));
            wave.size = static_cast<long long>(size) - 24;
            wave.judged = size >= 24 && size < (1ull << 62);
            // The library reads a Wave64 file's audio to the file's end, whatever its data
            // chunk declares: the data of a known size ends the file it is shown, as a WAV
            // file's does (an empty chunk aside: sox's mark of a length not known).
            if (wave.judged && wave.size > 0 &&
                wave.dataAt + static_cast<uint64_t>(wave.size) < bytes.size())
                wave.reference.resize(wave.dataAt + static_cast<size_t>(wave.size));
            return;
        }
        if (size < 24 || size > (1ull << 62))
            return;
        at += static_cast<size_t>((size + 7) & ~uint64_t(7));
    }
}

// Reads the input as the container its first bytes name (not WAV, read by ReadWave).
void ReadContainer(const std::string& bytes, SWave& wave)
{
    if (bytes.size() >= 12 && IdAt(bytes, 0, "FORM") &&
        (IdAt(bytes, 8, "AIFF") || IdAt(bytes, 8, "AIFC")))
        ReadAiff(bytes, wave);
    else if (IdAt(bytes, 0, ".snd") || IdAt(bytes, 0, "dns."))
        ReadAu(bytes, wave);
    else if (IdAt(bytes, 0, "caff") && Number(bytes, 4, 2, true) == 1)
        ReadCaf(bytes, wave);
    else if (GuidAt(bytes, 0, "riff") && bytes.size() >= 40 && GuidAt(bytes, 24, "wave"))
        ReadWave64(bytes, wave);
    else
        return;
    // A header cut before its audio may be refused, said with its reason.
    wave.refused = wave.refused || wave.headerCut;
    wave.judged = wave.judged && !wave.headerCut;
}

// The chunk ids that may follow a data size of 0 (an empty data chunk).
bool IsCarriedId(const std::string& bytes, size_t at)
{
    static const char* const kIds[] = {"LIST", "JUNK", "junk", "PAD ", "FLLR", "fact", "cue ",
                                       "plst", "smpl", "inst", "bext", "iXML", "axml", "id3 ",
                                       "ID3 ", "PEAK", "acid", "strc", "cart", "levl", "umid",
                                       "DISP", "afsp", "labl", "ltxt", "note", "fmt ", "data"};
    for (const char* id : kIds)
        if (std::memcmp(bytes.data() + at, id, 4) == 0)
            return true;
    return false;
}

// RF64 as a writer leaves it when it cannot go back: its ds64 chunk (the first before its data,
// wherever it stands) declaring a data size of 0 or all ones, its first data chunk's size
// 0xFFFFFFFF or 0: the RIFF/WAVE bytes it is read as (RIFF, the ds64 chunk JUNK, a data size of
// 0); else the bytes as they are.
std::string AsRiff(const std::string& bytes)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RF64") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return bytes;
    size_t ds64 = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const uint32_t size = Word(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "ds64") == 0 && ds64 == 0)
        {
            if (size < 28 || size > (64u << 10) || at + 8 + 16 > bytes.size() ||
                Word(bytes, at + 16, 4) != Word(bytes, at + 20, 4) ||
                (Word(bytes, at + 16, 4) != 0 && Word(bytes, at + 16, 4) != 0xFFFFFFFFu))
                return bytes;
            ds64 = at;
        }
        if (bytes.compare(at, 4, "data") == 0)
        {
            if (ds64 == 0 || (size != 0xFFFFFFFFu && size != 0))
                return bytes;
            std::string riff = bytes;
            riff.replace(0, 4, "RIFF");
            riff.replace(ds64, 4, "JUNK");
            riff.replace(at + 4, 4, std::string(4, '\0'));
            return riff;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return bytes;
}

// A WAV input, RIFF, RF64 or RIFX, all three by the same rules: the reference keeps the input's
// form, its first fmt chunk the format, every chunk before the data but that one and RF64's first
// ds64 chunk JUNK, each odd size said with its padding byte, RF64's ds64 chunk
// first wherever it stood. RF64's size is its ds64 chunk's (without one, its data chunk's); a
// RIFF or RIFX data size of 0 or a writer's mark is read by the page's rules (below). An input
// of another container is read by its own reader.
SWave ReadWave(const std::string& input, bool pipe)
{
    SWave wave;
    const std::string bytes = AsRiff(input);
    const bool rf64 = IdAt(bytes, 0, "RF64");
    const bool big = IdAt(bytes, 0, "RIFX");
    if (bytes.size() < 12 || (!IdAt(bytes, 0, "RIFF") && !rf64 && !big) || !IdAt(bytes, 8, "WAVE"))
    {
        wave.reference = input;
        ReadContainer(input, wave);
        return wave;
    }
    wave.riff = true;
    wave.container = rf64 ? "RF64" : big ? "RIFX" : "RIFF/WAVE";
    wave.reference = bytes;
    wave.refused = true;
    size_t format = 0;
    size_t ds64 = 0; // the first ds64 chunk (its id)
    int chunks = 0;  // before this one, RF64's ds64 chunk aside
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const uint64_t size = Number(bytes, at + 4, 4, big);
        if (IdAt(bytes, at, "data"))
        {
            const uint64_t tag = format == 0 ? 0 : Number(bytes, format, 2, big);
            const uint64_t channels = format == 0 ? 0 : Number(bytes, format + 2, 2, big);
            const uint64_t bits = format == 0 ? 0 : Number(bytes, format + 14, 2, big);
            const bool frames = tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE;
            // More chunks than the bound before the data may be refused, as may a format of no
            // channels.
            if (format == 0 || channels == 0 || chunks > kMostChunks)
                return wave;
            wave.refused = false;
            wave.tooWide = channels > static_cast<uint64_t>(kMostChannels);
            wave.mpeg = tag == 0x55;
            wave.dataAt = at + 8;
            wave.frameBytes = WaveFrameBytes(tag, channels, bits);
            // RF64's ds64 chunk comes first in the header shown to the library.
            if (ds64 > 12)
            {
                const size_t length =
                    static_cast<size_t>(8 + Number(wave.reference, ds64 + 4, 4, big));
                const std::string chunk = wave.reference.substr(ds64, length);
                wave.reference.erase(ds64, length);
                wave.reference.insert(12, chunk);
            }
            const long long after =
                static_cast<long long>(bytes.size()) - static_cast<long long>(wave.dataAt + 8);
            if (rf64)
            {
                // Its size is the ds64 chunk's, whatever the data chunk says; 2^62 bytes or
                // more, which no input holds, is a length not known.
                wave.size = static_cast<long long>(
                    ds64 > 0 ? Number(bytes, ds64 + 8 + 8, 8, false) & ~(1ull << 63) : size);
                wave.unknown = ds64 > 0 && Number(bytes, ds64 + 8 + 8, 8, false) >= (1ull << 62);
            }
            else if (size == 0)
            {
                // A data size of 0 is an empty data chunk where a chunk WAV files carry follows
                // whose size ends it within the first kBound bytes (an input that ends inside
                // it, or inside its 8-byte header, cut short), in a file also where such a chunk
                // fits the file or a chain of chunks runs to its end; else a length not known.
                const bool carried =
                    wave.dataAt + 4 <= bytes.size() && IsCarriedId(bytes, wave.dataAt);
                const bool headed = after >= 0;
                const long long chunk =
                    headed ? static_cast<long long>(Number(bytes, wave.dataAt + 4, 4, big)) : -1;
                const bool announced =
                    carried && (!headed || static_cast<long long>(wave.dataAt + 8) + chunk <=
                                               static_cast<long long>(kBound));
                wave.empty =
                    announced || (!pipe && headed &&
                                  ((carried && chunk <= after) ||
                                   IsChain(bytes, static_cast<long long>(wave.dataAt), big)));
                wave.cutAfter = announced && (!headed || chunk > after);
                wave.unknown = !wave.empty;
            }
            else
            {
                const uint32_t align = std::max<uint32_t>(
                    1, static_cast<uint32_t>(Number(bytes, format + 12, 2, big)));
                const bool marked =
                    (size == 0x7FFFF000u - 0x7FFFF000u % align ||
                     (frames &&
                      (size == 0x7FFF0000u || size == 0x7FFFFFFFu || size == 0x80000000u))) &&
                    (pipe ||
                     (!IsChain(bytes, static_cast<long long>(wave.dataAt + size + (size & 1)),
                               big) &&
                      ((size & 1) == 0 ||
                       !IsChain(bytes, static_cast<long long>(wave.dataAt + size), big))));
                wave.unknown = size == 0xFFFFFFFFu || marked;
            }
            if (!rf64)
                wave.size = static_cast<long long>(wave.unknown ? 0 : size);
            if (wave.unknown && !rf64)
                wave.reference.replace(at + 4, 4, "\xFF\xFF\xFF\xFF", 4);
            // A data chunk of known size ends the file, with its padding byte.
            const unsigned long long end = wave.dataAt +
                                           static_cast<unsigned long long>(wave.size) +
                                           (static_cast<unsigned long long>(wave.size) & 1);
            if (!wave.unknown && end < bytes.size())
                wave.reference.resize(static_cast<size_t>(end));
            return wave;
        }
        const bool isDs64 = rf64 && ds64 == 0 && IdAt(bytes, at, "ds64");
        if (isDs64)
        {
            // A ds64 chunk too short for its sizes, or past 64 KiB, is refused.
            if (size < 28 || size > (64u << 10))
                return wave;
            ds64 = at;
        }
        else if (++chunks > kMostChunks + 1)
            return wave; // past the bound: may be refused before the data
        const bool firstFormat = IdAt(bytes, at, "fmt ") && format == 0;
        if (firstFormat)
        {
            if (size < 16 || size > (64u << 10) || at + 8 + 16 > bytes.size())
            {
                wave.headerCut = at + 8 + 16 > bytes.size();
                return wave;
            }
            format = at + 8;
        }
        if (!firstFormat && !isDs64 && !IdAt(bytes, at, "JUNK"))
            wave.reference.replace(at, 4, "JUNK", 4);
        if ((size & 1) != 0 && at + 8 + size < bytes.size())
        {
            const uint64_t padded = size + 1;
            for (int i = 0; i < 4; ++i)
                wave.reference[at + 4 + static_cast<size_t>(i)] =
                    static_cast<char>(padded >> (8 * (big ? 3 - i : i)));
        }
        at += static_cast<size_t>(8 + size + (size & 1));
    }
    // The input ended before a data chunk.
    wave.headerCut = true;
    return wave;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int block = 1 + static_cast<int>(size % 4096);
    for (Testing::EWayIn way : {Testing::EWayIn::kFile, Testing::EWayIn::kPipe})
    {
        const bool pipe = way == Testing::EWayIn::kPipe;
        const SWave wave = ReadWave(bytes, pipe);
        // An input plughost may refuse is no reference: the library is handed none of it, as
        // the header of such an input (chunks it resynchronises on byte by byte, a list it would
        // walk elsewhere than the chunks lead) can hold it for ever.
        const std::string reference =
            wave.refused && !wave.ownReference ? std::string() : wave.reference;
        const std::string referencePath =
            Fuzz::CTempFolder::WriteFile("reference.wav", reference.data(), reference.size());
        // The input as a file is written as the reference is: a disk too full for it ends the
        // run as the harness's failure, never with the file's checks left out.
        std::string inputPath;
        std::unique_ptr<Testing::CWayIn> in;
        if (pipe)
        {
            in.reset(new Testing::CWayIn(Fuzz::CTempFolder::Get() + "/input.wav", bytes, way));
            if (!in->IsValid())
            {
                std::fprintf(stderr,
                             "wave_input: the fuzz harness cannot bring the input "
                             "through a pipe (%s)\n",
                             std::strerror(errno));
                std::abort();
            }
            inputPath = in->Path();
        }
        else
            inputPath = Fuzz::CTempFolder::WriteFile("input.wav", data, size);
        const Testing::SInputEnd end = Testing::CompareWithLibrary(referencePath, inputPath, block);
        const char* const name = Testing::WayInName(way);
        // plughost refuses more than 64 channels in any format, as the library reads them (RF64
        // whose header is the library's to read, Wave64, AIFF), not only a WAV format chunk's.
        const bool mayRefuse = (pipe && (!wave.riff || wave.mpeg)) || wave.refused ||
                               wave.tooWide || LibraryChannels(referencePath) > kMostChannels;
        Check(end.opened || !end.libraryOpened || mayRefuse,
              "plughost refuses what the library reads", end, name);
        // A header cut before its audio is refused or said cut, never read as whole.
        Check(!end.opened || !wave.headerCut || end.cut,
              "an input cut inside its header, before its audio, is not said cut", end, name);
        if (!end.opened || !end.libraryOpened)
            continue;
        Check(end.difference.empty(), "plughost does not read what the library reads", end, name);
        Check(end.lengthKnown, "the input's length is not known once it was read", end, name);
        // The cut flag, where the input is a container whose data the library read without
        // failing. MPEG's frames are those its own header counts, not its data size's: one that
        // decodes fewer is cut whatever the size.
        const bool judged = wave.riff ? !wave.refused && !wave.mpeg : wave.judged;
        if (!judged || end.libraryFailed)
            continue;
        const long long held =
            static_cast<long long>(bytes.size()) - static_cast<long long>(wave.dataAt);
        const bool cut = wave.cutAfter || (!wave.unknown && held < wave.size);
        std::string what = cut ? "an input holding less than declared is not cut"
                               : "an input holding what it declares is cut";
        what += std::string(" (") + wave.container + ")";
        Check(end.cut == cut, what.c_str(), end, name);
        // The frames a cut input of samples declares are its header's bytes in frames ("rendered
        // N of the input's M frames"); once read whole, they are the frames read.
        if (wave.frameBytes <= 0 || wave.unknown)
            continue;
        what = std::string("the input's length is not ") +
               (cut ? "the frames its header declares" : "the frames read") + " (" +
               wave.container + ", " + std::to_string(end.length) + " frames where " +
               std::to_string(cut ? wave.size / wave.frameBytes : end.frames) + ")";
        Check(end.length == (cut ? wave.size / wave.frameBytes : end.frames), what.c_str(), end,
              name);
    }
    return 0;
}
