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

// Whether the library can walk the sub-chunks of the LIST chunk whose bytes (its list type on)
// are given: it counts what it read of them in 32 bits, a sub-chunk's size (with its padding
// byte) added, and a size that takes that count past 4 GiB takes it back, to where it was or
// before, where the library may walk the list without end. A sub-chunk that does not fit in
// the list ends the library's walk of it, as it ends this one; INFO and adtl are marks without
// a size.
bool ListWalkable(const std::string& bytes, size_t at, size_t end, bool bigEndian)
{
    for (unsigned long long read = 0; at + 4 <= end;)
    {
        if (bytes.compare(at, 4, "INFO") == 0 || bytes.compare(at, 4, "adtl") == 0)
        {
            at += 4;
            read += 4;
            continue;
        }
        if (at + 8 > end)
            return true;
        const unsigned long long size =
            bigEndian ? BigEndian(bytes, at + 4, 4) : LittleEndian(bytes, at + 4, 4);
        if (read + 8 + size + (size & 1) > 0xFFFFFFFFull)
            return false;
        if (at + 8 + size > end)
            return true;
        at += 8 + static_cast<size_t>(size + (size & 1));
        read += 8 + size + (size & 1);
    }
    return true;
}

// Reads the chunks of a RIFF/WAVE header (or an RF64 or RIFX one) up to its data chunk's size.
// An RF64 header is the RIFF/WAVE header it would be with a data size of 0 where its ds64 chunk
// (its first) declares no data (made JUNK) and its data chunk's size is 0xFFFFFFFF; any other
// RF64 header, and a RIFX one (big-endian), whose chunks lead to their data, are kNotWave.
EWaveHeader ReadChunks(std::string& bytes, const std::function<bool(std::string&, size_t)>& read,
                       SWaveData* wave, bool rf64, bool bigEndian)
{
    auto word = [&bytes, bigEndian](size_t at, int count)
    { return bigEndian ? BigEndian(bytes, at, count) : LittleEndian(bytes, at, count); };
    size_t ds64At = 0;
    bool noData = false; // the ds64 chunk declares no data
    for (size_t at = 12;;)
    {
        if (at + 8 > kWaveHeaderBound)
            return EWaveHeader::kPastBound;
        if (!read(bytes, at + 8))
            return EWaveHeader::kCut;
        const uint32_t size = word(at + 4, 4);
        if (rf64 && at == 12 && bytes.compare(at, 4, "ds64") == 0)
        {
            // The first chunk: its RIFF size, then its data size (64 bits each).
            if (size < 28 || !read(bytes, at + 8 + 16))
                return EWaveHeader::kNotWave;
            ds64At = at;
            noData = word(at + 8 + 8, 4) == 0 && word(at + 8 + 12, 4) == 0;
            wave->ds64Size =
                static_cast<unsigned long long>(word(at + 8 + 12, 4)) << 32 | word(at + 8 + 8, 4);
        }
        if (bytes.compare(at, 4, "data") == 0)
        {
            wave->sizeAt = at + 4;
            wave->size = size;
            if (bigEndian || (rf64 && (!noData || size != 0xFFFFFFFFu)))
                return EWaveHeader::kNotWave;
            if (rf64)
            {
                bytes.replace(0, 4, "RIFF", 4);
                bytes.replace(ds64At, 4, "JUNK", 4);
                bytes.replace(at + 4, 4, std::string(4, '\0'));
                wave->size = 0;
            }
            // Frames of samples of no bits are no format (the library refuses them too).
            const bool usable =
                wave->channels > 0 && (!wave->HoldsFrames() || wave->FrameBytes() > 0);
            return usable ? EWaveHeader::kWave : EWaveHeader::kNoFormat;
        }
        const size_t next = at + 8 + static_cast<size_t>(size) + (size & 1);
        // A list the library would walk without end is refused before it sees it (the chunk is
        // read whole: it ends before the data, within the bound).
        if (bytes.compare(at, 4, "LIST") == 0 && next + 8 <= kWaveHeaderBound)
        {
            if (!read(bytes, at + 8 + size))
                return EWaveHeader::kCut;
            if (!ListWalkable(bytes, at + 8, at + 8 + size, bigEndian))
                return EWaveHeader::kListLoops;
        }
        // Of two format chunks, the first says the format (as other readers take it).
        if (bytes.compare(at, 4, "fmt ") == 0 && wave->formatBytes > 0)
            wave->laterFormats.push_back(at);
        else if (bytes.compare(at, 4, "fmt ") == 0)
        {
            if (size < 16)
                return EWaveHeader::kNoFormat;
            if (at + 8 + 16 > kWaveHeaderBound)
                return EWaveHeader::kPastBound;
            if (!read(bytes, at + 8 + 16))
                return EWaveHeader::kCut;
            wave->formatAt = at;
            wave->formatBytes = next - at;
            wave->format = static_cast<uint16_t>(word(at + 8, 2));
            wave->channels = static_cast<uint16_t>(word(at + 8 + 2, 2));
            wave->blockAlign = static_cast<uint16_t>(word(at + 8 + 12, 2));
            wave->bitsPerSample = static_cast<uint16_t>(word(at + 8 + 14, 2));
        }
        at = next;
    }
}

} // namespace

EWaveHeader ReadWaveHeader(std::string& bytes,
                           const std::function<bool(std::string&, size_t)>& read, SWaveData* wave)
{
    if (!read(bytes, 12))
        return bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0 ? EWaveHeader::kCut
                                                                     : EWaveHeader::kNotWave;
    // RF64 is read here only where its writer, writing to a pipe, could not go back to fill in
    // its sizes (ffmpeg's -rf64 always leaves its ds64 chunk's sizes 0): it is then read as the
    // RIFF/WAVE header of a data size of 0 it would be, under the same rules. Any other RF64 is
    // another format, which the library reads from a file (whatever came short of its data), as
    // is RIFX; their chunks are walked all the same, under the same rules, so that the library
    // is never handed a chain of chunks it would walk without end.
    const bool rf64 = bytes.compare(0, 4, "RF64") == 0;
    const bool rifx = bytes.compare(0, 4, "RIFX") == 0;
    if ((bytes.compare(0, 4, "RIFF") != 0 && !rf64 && !rifx) || bytes.compare(8, 4, "WAVE") != 0)
        return EWaveHeader::kNotWave;
    return ReadChunks(bytes, read, wave, rf64, rifx);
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

bool IsWaveChunk(const std::string& bytes, size_t at, long long room)
{
    static const char* const kIds[] = {"LIST", "JUNK", "junk", "PAD ", "FLLR", "fact", "cue ",
                                       "plst", "smpl", "inst", "bext", "iXML", "axml", "id3 ",
                                       "ID3 ", "PEAK", "acid", "strc", "cart", "levl", "umid",
                                       "DISP", "afsp", "labl", "ltxt", "note", "fmt ", "data"};
    if (bytes.size() < at + 8)
        return false;
    const bool known = std::any_of(std::begin(kIds), std::end(kIds),
                                   [&bytes, at](const char* id)
                                   { return std::memcmp(bytes.data() + at, id, 4) == 0; });
    return known && static_cast<long long>(LittleEndian(bytes, at + 4, 4)) <= room;
}

bool IsChunkChain(const std::function<bool(long long, size_t, char*)>& read, long long at,
                  long long end)
{
    if (at >= end)
        return false;
    for (int chunks = 0; chunks < kMostChainedChunks && at + 8 <= end; ++chunks)
    {
        char head[8];
        if (!read(at, sizeof(head), head))
            return false;
        if (!std::all_of(head, head + 4, [](char c) { return c >= 0x20 && c <= 0x7E; }))
            return false;
        const long long size = LittleEndian(std::string(head, sizeof(head)), 4, 4);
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
