#include "Host/WaveHeader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

uint32_t BigEndian(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Writes a number of the bytes given (4 or 8) at the offset.
void PutWord(std::string& bytes, size_t at, unsigned long long value, int count, bool bigEndian)
{
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<size_t>(bigEndian ? count - 1 - i : i)] =
            static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Whether the sizes of an RF64 header are those its writer leaves where it cannot go back to
// fill them in: its data chunk's size 0xFFFFFFFF (or 0), the ds64 chunk's data size 0 or all
// ones.
bool RF64LengthUnknown(unsigned long long ds64Size, uint32_t dataSize)
{
    return (dataSize == 0xFFFFFFFFu || dataSize == 0) &&
           (ds64Size == 0 || ds64Size == 0xFFFFFFFFFFFFFFFFull);
}

// Whether the 4 bytes at the offset are printable characters (space to tilde), as the library
// takes a chunk's id to be: at any other, it stops its walk of the header.
bool IsPrintableId(const std::string& bytes, size_t at)
{
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Whether the chunk at the offset is one the library is shown as it is: of the chunks before
// the audio, plughost needs it to read only the first fmt chunk and RF64's ds64 chunk (the data
// chunk ends the walk). The library parses many others on its way to the audio (fact, cue , smpl,
// acid, PEAK, cart, LIST and its sub-chunks, exif among them, and ids it may learn in any
// release), and some of them, where they do not hold what it reads of them, take its walk
// elsewhere than the chunks lead or make it refuse the header: every other chunk, known or not,
// inside a LIST or not, is shown as JUNK of the same size, which it skips by its size. Nothing
// of decoding is lost: the format is the fmt chunk's, the length the data chunk's (or ds64's).
bool ShownAsItIs(const std::string& made, size_t at, bool format, bool ds64)
{
    return format || ds64 || made.compare(at, 4, "JUNK") == 0;
}

// Reads the chunks of a RIFF/WAVE, RF64 or RIFX header up to its data chunk's size, made holding
// its first 12 bytes.
EWaveHeader ReadChunks(std::string& made, const WaveSource& read, SWaveData* wave, bool rf64,
                       bool bigEndian)
{
    auto word = [&made, bigEndian](size_t at, int count)
    { return bigEndian ? BigEndian(made, at, count) : LittleEndian(made, at, count); };
    size_t ds64At = 0;
    unsigned long long at = 12; // the next chunk, in the input
    for (int chunks = 0;; ++chunks)
    {
        const size_t keptAt = made.size();
        if (!read(made, at, 8))
            return EWaveHeader::kCut;
        const uint32_t size = word(keptAt + 4, 4);
        const unsigned long long bytes = 8ull + size + (size & 1);
        if (made.compare(keptAt, 4, "data") == 0)
        {
            wave->sizeAt = keptAt + 4;
            wave->size = size;
            wave->dataAt = at + 8;
            // The RIFF size (RF64's in its ds64 chunk) counts the bytes the header made holds.
            const size_t riffAt = ds64At > 0 ? ds64At + 8 : 4;
            const int riffBytes = ds64At > 0 ? 8 : 4;
            const unsigned long long riff =
                ds64At > 0
                    ? static_cast<unsigned long long>(word(riffAt + 4, 4)) << 32 | word(riffAt, 4)
                    : word(riffAt, 4);
            const unsigned long long most = ds64At > 0 ? ~0ull : 0xFFFFFFFFull;
            if (wave->dropped > 0 && riff != 0 && riff != most && riff >= wave->dropped)
                PutWord(made, riffAt, riff - wave->dropped, riffBytes, bigEndian);
            wave->bigEndian = bigEndian;
            if (rf64 && ds64At > 0 && RF64LengthUnknown(wave->ds64Size, size))
            {
                // A writer's marks: the RIFF/WAVE header of a data size of 0.
                made.replace(0, 4, "RIFF", 4);
                made.replace(ds64At, 4, "JUNK", 4);
                made.replace(keptAt + 4, 4, std::string(4, '\0'));
                wave->size = 0;
                wave->ds64 = false;
            }
            else if (rf64)
            {
                // The library reads a ds64 chunk only as the first: one that stood after others
                // is moved there, and the chunks it stood after follow it.
                wave->rf64 = true;
                // It is shown as the 28 bytes of its sizes and no table: the library reads a
                // table of as many entries as its count says whatever its size, and skips no byte
                // past the table (a ds64 chunk of 30 bytes, or of 28 counting 2 entries, would
                // take its walk elsewhere); the table's sizes are of other chunks than the data.
                const size_t length = ds64At > 0 ? 8 + word(ds64At + 4, 4) : 0;
                if (ds64At > 0 && (ds64At > 12 || length != 36 || word(ds64At + 8 + 24, 4) != 0))
                {
                    std::string ds64 = made.substr(ds64At, 8 + 24) + std::string(4, '\0');
                    PutWord(ds64, 4, 28, 4, false);
                    // The RIFF size counts the bytes the header made holds.
                    const unsigned long long riff =
                        static_cast<unsigned long long>(word(ds64At + 8 + 4, 4)) << 32 |
                        word(ds64At + 8, 4);
                    if (riff != 0 && riff != ~0ull && riff >= length - 36)
                        PutWord(ds64, 8, riff - (length - 36), 8, false);
                    made.erase(ds64At, length);
                    made.insert(12, ds64);
                    if (wave->formatAt < ds64At)
                        wave->formatAt += 36;
                    else
                        wave->formatAt = wave->formatAt - length + 36;
                    wave->sizeAt = wave->sizeAt - length + 36;
                    wave->altered = true;
                }
                if (wave->ds64)
                    wave->size = wave->ds64Size;
            }
            // Frames of samples of no bits are no format (the library refuses them too).
            const bool usable =
                wave->channels > 0 && (!wave->HoldsFrames() || wave->FrameBytes() > 0);
            return usable ? EWaveHeader::kWave : EWaveHeader::kNoFormat;
        }
        // The ds64 chunk, RF64's own, is not counted among the chunks walked.
        const bool ds64 = rf64 && ds64At == 0 && made.compare(keptAt, 4, "ds64") == 0;
        if (chunks - (ds64At > 0 ? 1 : 0) >= kMostHeaderChunks && !ds64)
            return EWaveHeader::kPastBound;
        const bool format = made.compare(keptAt, 4, "fmt ") == 0 && wave->formatBytes == 0;
        if (format && size > kMostFormatBytes)
            return EWaveHeader::kNoFormat;
        // The format chunk and the ds64 chunk are kept whatever came before them; any other chunk
        // while the header made stays within its bound.
        if (!format && !ds64 && keptAt + bytes > kKeptHeaderBytes)
        {
            made.resize(keptAt);
            wave->dropped += bytes;
            wave->altered = true;
            at += bytes;
            continue;
        }
        // The library reads a ds64 chunk's 28 bytes of sizes whatever its size says, and so
        // comes elsewhere than its chunks lead: such a file is not handed to it at all (it
        // would walk what follows the data, a list it loops in among them).
        if (ds64 && (size < 28 || size > kMostFormatBytes))
            return EWaveHeader::kBadSizes;
        if (!read(made, at + 8, static_cast<size_t>(bytes - 8)))
            return EWaveHeader::kCut;
        // A chunk of an odd size is said with its padding byte: RF64's reader skips none.
        if ((size & 1) != 0)
        {
            PutWord(made, keptAt + 4, size + 1ull, 4, bigEndian);
            wave->altered = true;
        }
        if (ds64)
        {
            // Its RIFF size, then its data size (64 bits each).
            ds64At = keptAt;
            wave->ds64 = true;
            wave->ds64Size = static_cast<unsigned long long>(word(keptAt + 8 + 12, 4)) << 32 |
                             word(keptAt + 8 + 8, 4);
        }
        // Of two format chunks, the first says the format (as other readers take it): the
        // library, which takes the later one or refuses the header, is shown the others as
        // JUNK; so is a second ds64 chunk, and every chunk plughost does not need (see
        // ShownAsItIs).
        if (!ShownAsItIs(made, keptAt, format, ds64))
        {
            made.replace(keptAt, 4, "JUNK", 4);
            wave->altered = true;
        }
        else if (format)
        {
            if (size < 16)
                return EWaveHeader::kNoFormat;
            wave->formatAt = keptAt;
            wave->formatBytes = static_cast<size_t>(bytes);
            wave->format = static_cast<uint16_t>(word(keptAt + 8, 2));
            wave->channels = static_cast<uint16_t>(word(keptAt + 8 + 2, 2));
            wave->blockAlign = static_cast<uint16_t>(word(keptAt + 8 + 12, 2));
            wave->bitsPerSample = static_cast<uint16_t>(word(keptAt + 8 + 14, 2));
        }
        at += bytes;
    }
}

} // namespace

EWaveHeader ReadWaveHeader(std::string& bytes, const WaveSource& read, SWaveData* wave)
{
    // An input that ends inside the first 12 bytes of a WAV form (RIFF, RF64 or RIFX, then WAVE)
    // is a WAV header cut short, however soon it ends.
    if (!read(bytes, 0, 12))
    {
        const std::string whole[] = {std::string("RIFF\0\0\0\0WAVE", 12),
                                     std::string("RF64\0\0\0\0WAVE", 12),
                                     std::string("RIFX\0\0\0\0WAVE", 12)};
        auto begins = [&bytes](const std::string& form)
        {
            for (size_t i = 0; i < bytes.size(); ++i)
                if ((i < 4 || i >= 8) && bytes[i] != form[i])
                    return false;
            return true;
        };
        return !bytes.empty() && std::any_of(std::begin(whole), std::end(whole), begins)
                   ? EWaveHeader::kCut
                   : EWaveHeader::kNotWave;
    }
    // RF64 whose writer, writing to a pipe, could not go back to fill in its sizes (ffmpeg's
    // -rf64 always leaves its ds64 chunk's sizes 0) is the RIFF/WAVE header of a data size of 0
    // it would be. Any other RF64 header stays RF64, and RIFX stays RIFX (its samples are
    // big-endian): the same rules make each.
    const bool rf64 = bytes.compare(0, 4, "RF64") == 0;
    const bool rifx = bytes.compare(0, 4, "RIFX") == 0;
    if ((bytes.compare(0, 4, "RIFF") != 0 && !rf64 && !rifx) || bytes.compare(8, 4, "WAVE") != 0)
        return EWaveHeader::kNotWave;
    return ReadChunks(bytes, read, wave, rf64, rifx);
}

EWaveHeader ReadWaveHeader(std::string& bytes,
                           const std::function<bool(std::string&, size_t)>& read, SWaveData* wave)
{
    std::string input;
    auto at = [&read, &input](std::string& to, unsigned long long from, size_t count)
    {
        const bool whole = read(input, static_cast<size_t>(from + count));
        if (input.size() > from)
            to.append(input, static_cast<size_t>(from),
                      std::min<size_t>(count, input.size() - static_cast<size_t>(from)));
        return whole;
    };
    return ReadWaveHeader(bytes, at, wave);
}

std::string RF64Header(const std::string& header, const SWaveData& wave, long long data)
{
    std::string made;
    auto put = [&made](unsigned long long value, int count)
    {
        for (int i = 0; i < count; ++i)
            made.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    made += "RF64";
    put(0xFFFFFFFFu, 4);
    made += "WAVEds64";
    put(28, 4);
    // The RIFF size: the file's bytes after its first 8 ("WAVE", the ds64 chunk, the fmt chunk,
    // the data chunk).
    put(static_cast<unsigned long long>(data) + 4 + 36 + wave.formatBytes + 8, 8);
    put(static_cast<unsigned long long>(data), 8);                     // data size
    put(static_cast<unsigned long long>(data / wave.FrameBytes()), 8); // frames
    put(0, 4);                                                         // no table
    // The fmt chunk with its padding byte counted in its size: the library's RF64 reader does
    // not skip the padding of an odd size.
    const size_t formatAt = made.size();
    made += header.substr(wave.formatAt, wave.formatBytes);
    for (int i = 0; i < 4; ++i)
        made[formatAt + 4 + static_cast<size_t>(i)] =
            static_cast<char>(((wave.formatBytes - 8) >> (8 * i)) & 0xFF);
    made += "data";
    put(0xFFFFFFFFu, 4);
    return made;
}

bool IsWaveChunkId(const std::string& bytes, size_t at)
{
    static const char* const kIds[] = {"LIST", "JUNK", "junk", "PAD ", "FLLR", "fact", "cue ",
                                       "plst", "smpl", "inst", "bext", "iXML", "axml", "id3 ",
                                       "ID3 ", "PEAK", "acid", "strc", "cart", "levl", "umid",
                                       "DISP", "afsp", "labl", "ltxt", "note", "fmt ", "data"};
    return bytes.size() >= at + 4 &&
           std::any_of(std::begin(kIds), std::end(kIds),
                       [&bytes, at](const char* id)
                       { return std::memcmp(bytes.data() + at, id, 4) == 0; });
}

bool IsWaveChunk(const std::string& bytes, size_t at, long long room, bool bigEndian)
{
    if (bytes.size() < at + 8 || !IsWaveChunkId(bytes, at))
        return false;
    const uint32_t size = bigEndian ? BigEndian(bytes, at + 4, 4) : LittleEndian(bytes, at + 4, 4);
    return static_cast<long long>(size) <= room;
}

void PutDataSize(std::string& header, const SWaveData& wave, unsigned long long bytes)
{
    if (wave.rf64 && wave.ds64)
        PutWord(header, 12 + 8 + 8, bytes, 8, false);
    else
        PutWord(header, wave.sizeAt, bytes & 0xFFFFFFFFull, 4, wave.bigEndian);
}

bool IsChunkChain(const std::function<bool(long long, size_t, char*)>& read, long long at,
                  long long end, bool bigEndian)
{
    if (at >= end)
        return false;
    for (int chunks = 0; chunks < kMostChainedChunks && at + 8 <= end; ++chunks)
    {
        char head[8];
        if (!read(at, sizeof(head), head))
            return false;
        const std::string bytes(head, sizeof(head));
        if (!IsPrintableId(bytes, 0))
            return false;
        const long long size = bigEndian ? BigEndian(bytes, 4, 4) : LittleEndian(bytes, 4, 4);
        if (at + 8 + size > end)
            return false;
        // The last chunk's padding byte may be left out.
        at += 8 + size + (size & 1);
        if (at == end || at == end + 1)
            return true;
    }
    return false;
}

} // namespace PlugHost
