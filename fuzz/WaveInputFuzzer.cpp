// plughost's input (its CInput, compiled in): the input is written to a file and read by
// plughost as that file and through a pipe (/dev/fd/N, as /dev/stdin fed by a pipe is), a block
// at a time (the block's size taken from the input's length), and by the sound-file library as
// a reference file. The reference is made here from the bytes by the rules plughost.1 gives a
// WAV input, with a header reader of its own (not plughost's): of two fmt chunks the first (the
// others handed to the library as JUNK); a data size of 0 is an empty chunk where a chunk WAV
// files carry, whose size fits, follows it, or (in a file) a chain of chunks of printable ids to
// the file's end, and else a length not known (said as 0xFFFFFFFF), as is a data size of
// 0x7FFFF000 made whole blocks of the fmt chunk's block align, or of frames of samples (PCM,
// float, A-law, mu-law, extensible) 0x7FFF0000, 0x7FFFFFFF or 0x80000000, but where (in a
// file) such a chain follows that many bytes; a data chunk of known size ends the file (with
// its padding byte), whatever follows it. RF64 whose ds64 chunk declares no data and whose data
// size is 0xFFFFFFFF is the RIFF/WAVE header of a data size of 0 it would be (its ds64 chunk
// JUNK).
// Whatever the bytes:
// - plughost opens what the library opens, but for the refusals plughost.1 lists (a pipe that
//   is not RIFF/WAVE or is MPEG Layer III in WAV, a WAV header (RIFF, RF64 or RIFX) cut before its
//   data, without a usable fmt chunk before it, or whose data does not start within 1 MiB, more
//   than 64 channels);
// - where both open it, they read the same channels and frames, sample for sample (bit for
//   bit), GSM 6.10's partial block aside (no audio to plughost: see WaveReading.h), and once
//   read the input's length is known;
// - a WAV input is cut exactly where its data holds less than its header declares (a length
//   not known is never cut), wherever the library read it without a decoding error (but MPEG,
//   whose frames its own header counts).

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

constexpr size_t kBound = 1 << 20; // a header's data chunk starts within this many bytes
constexpr int kMostChannels = 64;  // plughost reads no more channels than these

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

// What the input is as a WAV header, read here.
struct SWave
{
    bool riff = false;     // starts with RIFF/WAVE
    bool refused = false;  // a header plughost refuses: cut, no usable fmt, data past the bound
    bool tooWide = false;  // more than 64 channels
    bool mpeg = false;     // MPEG Layer III (read only from a file)
    size_t dataAt = 0;     // where the audio starts
    uint32_t size = 0;     // the data chunk's size
    bool unknown = false;  // a length not known
    std::string reference; // the library's file
};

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

// Whether the bytes from the offset given to the end are chunks one after the other: ids of
// printable characters, sizes that fit, odd sizes padded (but perhaps the last).
bool IsChain(const std::string& bytes, long long at)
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
        const long long size = Word(bytes, static_cast<size_t>(at) + 4, 4);
        if (at + 8 + size > end)
            return false;
        at += 8 + size + (size & 1);
        if (at == end || at == end + 1)
            return true;
    }
    return false;
}

// RF64 whose ds64 chunk (its first chunk here) declares no data and whose first data chunk's size
// is 0xFFFFFFFF, within the bound: the RIFF/WAVE bytes it is read as (RIFF, the ds64 chunk
// JUNK, a data size of 0); else the bytes as they are.
std::string AsRiff(const std::string& bytes)
{
    if (bytes.size() < 12 + 8 + 16 || bytes.compare(0, 4, "RF64") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0 || bytes.compare(12, 4, "ds64") != 0 ||
        Word(bytes, 16, 4) < 28 || Word(bytes, 28, 4) != 0 || Word(bytes, 32, 4) != 0)
        return bytes;
    for (size_t at = 12; at + 8 <= bytes.size() && at + 8 <= kBound;)
    {
        const uint32_t size = Word(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            if (size != 0xFFFFFFFFu)
                return bytes;
            std::string riff = bytes;
            riff.replace(0, 4, "RIFF");
            riff.replace(12, 4, "JUNK");
            riff.replace(at + 4, 4, std::string(4, '\0'));
            return riff;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return bytes;
}

// Whether plughost refuses an RF64 or RIFX header (one the library reads from a file) by
// walking its chunks under the rules of a RIFF one: a header cut before its data, no usable fmt
// chunk before it, or no data within the bound.
bool WalkRefuses(const std::string& bytes)
{
    const bool big = bytes.compare(0, 4, "RIFX") == 0;
    auto word = [&bytes, big](size_t at, int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = big ? value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)])
                        : value | static_cast<uint32_t>(
                                      static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]))
                                      << (8 * i);
        return value;
    };
    size_t format = 0;
    for (size_t at = 12;;)
    {
        if (at + 8 > kBound)
            return true;
        if (at + 8 > bytes.size())
            return true;
        const uint32_t size = word(at + 4, 4);
        // A ds64 chunk too short for its sizes makes no RF64 header plughost reads.
        if (!big && at == 12 && bytes.compare(at, 4, "ds64") == 0 &&
            (size < 28 || at + 8 + 16 > bytes.size()))
            return false;
        if (bytes.compare(at, 4, "data") == 0)
            return format == 0 || word(format + 2, 2) == 0;
        if (bytes.compare(at, 4, "fmt ") == 0 && format == 0)
        {
            if (size < 16)
                return true;
            if (at + 8 + 16 > kBound || at + 8 + 16 > bytes.size())
                return true;
            format = at + 8;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
}

SWave ReadWave(const std::string& input, bool pipe)
{
    SWave wave;
    const std::string bytes = AsRiff(input);
    wave.reference = bytes;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    {
        wave.reference = input;
        wave.refused = bytes.size() >= 12 && bytes.compare(8, 4, "WAVE") == 0 &&
                       (bytes.compare(0, 4, "RF64") == 0 || bytes.compare(0, 4, "RIFX") == 0) &&
                       WalkRefuses(bytes);
        return wave;
    }
    wave.riff = true;
    wave.refused = true;
    size_t format = 0;
    for (size_t at = 12; at + 8 <= bytes.size() && at + 8 <= kBound;)
    {
        const uint32_t size = Word(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            if (format == 0 || Word(bytes, format + 2, 2) == 0)
                return wave;
            wave.refused = false;
            wave.tooWide = Word(bytes, format + 2, 2) > kMostChannels;
            wave.mpeg = Word(bytes, format, 2) == 0x55;
            wave.dataAt = at + 8;
            wave.size = size;
            const long long after =
                static_cast<long long>(bytes.size()) - static_cast<long long>(wave.dataAt + 8);
            const bool empty =
                size == 0 && after >= 0 &&
                ((IsCarriedId(bytes, wave.dataAt) &&
                  static_cast<long long>(Word(bytes, wave.dataAt + 4, 4)) <= after &&
                  (!pipe || wave.dataAt + 8 + Word(bytes, wave.dataAt + 4, 4) <= kBound)) ||
                 (!pipe && IsChain(bytes, static_cast<long long>(wave.dataAt))));
            const uint32_t align = std::max<uint32_t>(1, Word(bytes, format + 12, 2));
            const uint32_t tag = Word(bytes, format, 2);
            const bool frames = tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE;
            const bool marked =
                (size == 0x7FFFF000u - 0x7FFFF000u % align ||
                 (frames && (size == 0x7FFF0000u || size == 0x7FFFFFFFu || size == 0x80000000u))) &&
                (pipe || !IsChain(bytes, static_cast<long long>(wave.dataAt) + size));
            wave.unknown = !empty && (size == 0 || size == 0xFFFFFFFFu || marked);
            if (wave.unknown)
                wave.reference.replace(at + 4, 4, "\xFF\xFF\xFF\xFF", 4);
            const size_t end = wave.dataAt + size + (size & 1);
            if (!wave.unknown && end < bytes.size())
                wave.reference.resize(end);
            return wave;
        }
        if (bytes.compare(at, 4, "fmt ") == 0)
        {
            if (format != 0)
                wave.reference.replace(at, 4, "JUNK", 4);
            else if (size < 16 || at + 8 + 16 > bytes.size())
                return wave;
            else
                format = at + 8;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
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
        const std::string referencePath = Fuzz::CTempFolder::WriteFile(
            "reference.wav", wave.reference.data(), wave.reference.size());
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
        if (!end.opened || !end.libraryOpened)
            continue;
        Check(end.difference.empty(), "plughost does not read what the library reads", end, name);
        Check(end.lengthKnown, "the input's length is not known once it was read", end, name);
        // The cut flag, where the input is a WAV whose data the library read without failing.
        // MPEG's frames are those its own header counts, not its data size's: one that decodes
        // fewer is cut whatever the size.
        if (!wave.riff || wave.refused || end.libraryFailed || wave.mpeg)
            continue;
        const long long held =
            static_cast<long long>(bytes.size()) - static_cast<long long>(wave.dataAt);
        const bool cut = !wave.unknown && held < static_cast<long long>(wave.size);
        Check(end.cut == cut,
              cut ? "an input holding less than declared is not cut"
                  : "an input holding what it declares is cut",
              end, name);
    }
    return 0;
}
