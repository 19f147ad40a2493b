#include "Host/ContainerHeader.h"

#include "Host/WaveHeader.h"

#include <algorithm>
#include <cstring>

namespace PlugHost
{

namespace
{

using FRead = std::function<bool(long long, size_t, char*)>;

// A number of the bytes given (at most 8), big- or little-endian.
unsigned long long NumberOf(const char* bytes, int count, bool big)
{
    unsigned long long value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[big ? i : count - 1 - i]);
    return value;
}

// Writes the number in the bytes given (at most 8) at the offset, big- or little-endian.
void PutNumberAt(std::string& bytes, size_t at, unsigned long long value, int count, bool big)
{
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<size_t>(big ? count - 1 - i : i)] =
            static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string NumberBytes(unsigned long long value, int count, bool big)
{
    std::string bytes(static_cast<size_t>(count), '\0');
    PutNumberAt(bytes, 0, value, count, big);
    return bytes;
}

// Reads count bytes at the offset of a file of fileBytes: false where it does not hold them.
bool ReadIn(const FRead& read, long long fileBytes, long long at, size_t count, char* to)
{
    return at >= 0 && at + static_cast<long long>(count) <= fileBytes && read(at, count, to);
}

// Whether the bytes at the offset are those given.
bool BytesAre(const FRead& read, long long fileBytes, long long at, const char* bytes, size_t count)
{
    std::string held(count, '\0');
    return ReadIn(read, fileBytes, at, count, &held[0]) && std::memcmp(&held[0], bytes, count) == 0;
}

// Reads the whole chunk of the bytes given at the offset (its header included).
bool ReadChunk(const FRead& read, long long fileBytes, long long at, long long bytes,
               std::string* to)
{
    to->assign(static_cast<size_t>(bytes), '\0');
    return ReadIn(read, fileBytes, at, to->size(), &(*to)[0]);
}

// A Wave64 file's first 16 bytes: the riff chunk's id.
const char kWave64Riff[16] = {'r',   'i',   'f',  'f',   0x2E, -0x6F, -0x31, 0x11,
                              -0x5B, -0x2A, 0x28, -0x25, 0x04, -0x3F, 0,     0};

SContainerData Walked(SContainerData data, EContainerWalk walk)
{
    data.walk = walk;
    return data;
}

// Where the audio of a length not known ends: before a copy of the header the writer added at
// the file's end (headerBytes long, its magic at its start and its data chunk's id dataIdAt
// into it), or at the file's end.
long long AudioEnd(const FRead& read, long long fileBytes, long long start, long long headerBytes,
                   const std::string& magic, long long dataIdAt)
{
    const long long copy = fileBytes - headerBytes;
    if (copy >= start && BytesAre(read, fileBytes, copy, magic.data(), magic.size()) &&
        BytesAre(read, fileBytes, copy + dataIdAt, "data", 4))
        return copy;
    return fileBytes;
}

SContainerData WalkAiff(const FRead& read, long long fileBytes, const char* type)
{
    SContainerData data;
    data.container = EContainer::kAiff;
    std::string comm;
    std::string fver;
    long long ssnd = -1;     // the SSND chunk's offset
    long long declared = -1; // its data's bytes (-1: a size of 0, not known)
    long long padding = 0;   // the byte that follows an SSND chunk of an odd size
    long long at = 12;
    for (int chunks = 0;; ++chunks)
    {
        // Past the audio, the bound is the format chunk's: the audio came within it.
        if (chunks >= kMostContainerChunks)
            return Walked(data, ssnd >= 0 ? EContainerWalk::kFormatPastBound
                                          : EContainerWalk::kPastBound);
        // Past the audio, the file's end without a format chunk is no cut but no format.
        char head[8];
        if (!ReadIn(read, fileBytes, at, sizeof(head), head))
            return Walked(data, ssnd >= 0 ? EContainerWalk::kNoFormat : EContainerWalk::kCut);
        const long long size = static_cast<long long>(NumberOf(head + 4, 4, true));
        if (std::memcmp(head, "SSND", 4) == 0 && ssnd < 0)
        {
            // Its offset and block size come before the audio.
            char offset[8];
            if (!ReadIn(read, fileBytes, at + 8, sizeof(offset), offset))
                return Walked(data, EContainerWalk::kCut);
            const long long skip = static_cast<long long>(NumberOf(offset, 4, true));
            data.start = at + 16 + skip;
            if (data.start > fileBytes)
                return Walked(data, EContainerWalk::kCut);
            if (size != 0 && size < 8 + skip)
                return Walked(data, EContainerWalk::kLibrary);
            declared = size == 0 ? -1 : size - 8 - skip;
            padding = size & 1;
            ssnd = at;
            // The format may follow the audio, past a size known.
            if (comm.empty() && declared < 0)
                return Walked(data, EContainerWalk::kNoFormat);
        }
        else if (std::memcmp(head, "COMM", 4) == 0 && comm.empty())
        {
            if (size < 18 || size > kMostKeptChunkBytes)
                return Walked(data, EContainerWalk::kNoFormat);
            if (!ReadChunk(read, fileBytes, at, 8 + size, &comm))
                return Walked(data, EContainerWalk::kCut);
        }
        else if (std::memcmp(head, "FVER", 4) == 0 && fver.empty() && size == 4)
        {
            if (!ReadChunk(read, fileBytes, at, 12, &fver))
                return Walked(data, EContainerWalk::kCut);
        }
        if (ssnd >= 0 && !comm.empty())
            break;
        at += 8 + size + (size & 1);
    }
    const unsigned channels = static_cast<unsigned>(NumberOf(&comm[8], 2, true));
    const unsigned bits = static_cast<unsigned>(NumberOf(&comm[14], 2, true));
    if (channels == 0)
        return Walked(data, EContainerWalk::kNoFormat);
    // The bytes of a frame: samples as wide as their bits, but an AIFC encoding's.
    long long sampleBytes = (bits + 7) / 8;
    if (std::memcmp(type, "AIFC", 4) == 0)
    {
        if (comm.size() < 30)
            return Walked(data, EContainerWalk::kNoFormat);
        const std::string encoding = comm.substr(26, 4);
        if (encoding == "fl32" || encoding == "FL32")
            sampleBytes = 4;
        else if (encoding == "fl64" || encoding == "FL64")
            sampleBytes = 8;
        else if (encoding == "ulaw" || encoding == "ULAW" || encoding == "alaw" ||
                 encoding == "ALAW")
            sampleBytes = 1;
        else if (encoding != "NONE" && encoding != "twos" && encoding != "sowt" &&
                 encoding != "raw " && encoding != "in24" && encoding != "in32")
            sampleBytes = 0;
    }
    data.frameBytes = sampleBytes * channels;
    // sox's mark, rounded down to a whole number of frames, but where chunks follow the data
    // it declares (after its padding byte, or without it) to the file's end: then the file's
    // SSND chunk holds just that many bytes, which no writer into a pipe left.
    if (declared >= 0 && declared <= kAiffLengthUnknownMark &&
        kAiffLengthUnknownMark - declared < std::max(1ll, data.frameBytes))
    {
        const long long after = data.start + declared;
        const bool sized = IsChunkChain(read, after + padding, fileBytes, true) ||
                           (padding != 0 && IsChunkChain(read, after, fileBytes, true));
        if (!sized)
            declared = -1;
    }
    data.size = declared;
    data.end = fileBytes;
    if (!fver.empty() && std::memcmp(type, "AIFC", 4) != 0)
        fver.clear();
    // A chunk of an odd size is followed by its padding byte.
    if (comm.size() % 2 != 0)
        comm.push_back('\0');
    data.header = std::string("FORM") + NumberBytes(0, 4, true) + std::string(type, 4) + fver +
                  comm + "SSND" + NumberBytes(8, 4, true) + NumberBytes(0, 8, true);
    return Walked(data, EContainerWalk::kFound);
}

SContainerData WalkAu(const FRead& read, long long fileBytes, bool big)
{
    SContainerData data;
    data.container = EContainer::kAu;
    char head[24];
    if (!ReadIn(read, fileBytes, 0, sizeof(head), head))
        return Walked(data, EContainerWalk::kCut);
    const long long start = static_cast<long long>(NumberOf(head + 4, 4, big));
    const unsigned long long size = NumberOf(head + 8, 4, big);
    const unsigned long long encoding = NumberOf(head + 12, 4, big);
    const long long channels = static_cast<long long>(NumberOf(head + 20, 4, big));
    // A header shorter than its fields is the library's to refuse.
    if (start < 24)
        return Walked(data, EContainerWalk::kLibrary);
    if (start > fileBytes)
        return Walked(data, EContainerWalk::kCut);
    long long sampleBytes = 0;
    switch (encoding)
    {
    case 1:  // mu-law
    case 2:  // 8-bit
    case 27: // A-law
        sampleBytes = 1;
        break;
    case 3:
        sampleBytes = 2;
        break;
    case 4:
        sampleBytes = 3;
        break;
    case 5:
    case 6: // float
        sampleBytes = 4;
        break;
    case 7: // double
        sampleBytes = 8;
        break;
    default:
        break;
    }
    data.start = start;
    data.size = size == kAuLengthUnknownMark ? -1 : static_cast<long long>(size);
    data.end = fileBytes;
    data.frameBytes = sampleBytes * channels;
    data.header.assign(head, sizeof(head));
    PutNumberAt(data.header, 4, 24, 4, big);
    return Walked(data, EContainerWalk::kFound);
}

SContainerData WalkCaf(const FRead& read, long long fileBytes)
{
    SContainerData data;
    data.container = EContainer::kCaf;
    static const char kMagic[8] = {'c', 'a', 'f', 'f', 0, 1, 0, 0};
    std::string desc;
    std::string chan;
    long long base = 0; // where the header being walked starts
    bool again = false; // the header was written again after an empty data chunk
    long long at = 8;
    for (int chunks = 0;; ++chunks)
    {
        if (chunks >= kMostContainerChunks)
            return Walked(data, EContainerWalk::kPastBound);
        char head[12];
        if (!ReadIn(read, fileBytes, at, sizeof(head), head))
            return Walked(data, EContainerWalk::kCut);
        const unsigned long long size = NumberOf(head + 4, 8, true);
        // -1 (a length not known, which the library refuses) and sizes past 2^62.
        if (size > (1ull << 62))
            return Walked(data, EContainerWalk::kLibrary);
        if (std::memcmp(head, "desc", 4) == 0)
        {
            if (size != 32)
                return Walked(data, EContainerWalk::kNoFormat);
            if (!ReadChunk(read, fileBytes, at, 44, &desc))
                return Walked(data, EContainerWalk::kCut);
        }
        else if (std::memcmp(head, "chan", 4) == 0 &&
                 static_cast<long long>(size) <= kMostKeptChunkBytes)
        {
            if (!ReadChunk(read, fileBytes, at, 12 + static_cast<long long>(size), &chan))
                return Walked(data, EContainerWalk::kCut);
        }
        else if (std::memcmp(head, "data", 4) == 0)
        {
            char edits[4];
            if (!ReadIn(read, fileBytes, at + 12, sizeof(edits), edits))
                return Walked(data, EContainerWalk::kCut);
            if (size < 4)
                return Walked(data, EContainerWalk::kLibrary);
            data.start = at + 16;
            // An empty data chunk, the header written again after it.
            if (size == 4 && BytesAre(read, fileBytes, data.start, kMagic, sizeof(kMagic)))
            {
                base = data.start;
                at = base + 8;
                again = true;
                desc.clear();
                chan.clear();
                continue;
            }
            if (desc.empty())
                return Walked(data, EContainerWalk::kNoFormat);
            data.size = size == 4 && again ? -1 : static_cast<long long>(size) - 4;
            data.end = data.size >= 0 ? fileBytes
                                      : AudioEnd(read, fileBytes, data.start, data.start - base,
                                                 std::string(kMagic, sizeof(kMagic)), at - base);
            data.header = std::string(kMagic, sizeof(kMagic)) + desc + chan + "data" +
                          NumberBytes(4, 8, true) + std::string(edits, sizeof(edits));
            break;
        }
        at += 12 + static_cast<long long>(size);
    }
    // Frames of samples (big- or little-endian integers, floats) and mu-law and A-law; the
    // library reads other encodings by chunks of their own.
    const std::string format = desc.substr(20, 4);
    const long long frameBytes = static_cast<long long>(NumberOf(&desc[28], 4, true));
    const long long framesPerPacket = static_cast<long long>(NumberOf(&desc[32], 4, true));
    if (format != "lpcm" && format != "ulaw" && format != "alaw")
        return Walked(data, EContainerWalk::kLibrary);
    data.frameBytes = framesPerPacket == 1 ? frameBytes : 0;
    return Walked(data, EContainerWalk::kFound);
}

SContainerData WalkWave64(const FRead& read, long long fileBytes)
{
    static const char kWave[16] = {'w',   'a',   'v', 'e',   -0x0D, -0x54, -0x2D, 0x11,
                                   -0x74, -0x2F, 0,   -0x40, 0x4F,  -0x72, -0x25, -0x76};
    SContainerData data;
    data.container = EContainer::kWave64;
    // The ids of the chunks here are four letters followed by the wave id's last 12 bytes.
    auto is = [](const char* chunk, const char* id)
    { return std::memcmp(chunk, id, 4) == 0 && std::memcmp(chunk + 4, kWave + 4, 12) == 0; };
    std::string fmt;
    std::string fact;
    long long base = 0;
    bool again = false;
    long long at = 40;
    for (int chunks = 0;; ++chunks)
    {
        if (chunks >= kMostContainerChunks)
            return Walked(data, EContainerWalk::kPastBound);
        char head[24];
        if (!ReadIn(read, fileBytes, at, sizeof(head), head))
            return Walked(data, EContainerWalk::kCut);
        const unsigned long long size = NumberOf(head + 16, 8, false);
        if (is(head, "data"))
        {
            data.start = at + 24;
            // An empty data chunk (sox's of 23 bytes among them), the header written again
            // after it.
            if (size <= 24 &&
                BytesAre(read, fileBytes, data.start, kWave64Riff, sizeof(kWave64Riff)) &&
                BytesAre(read, fileBytes, data.start + 24, kWave, sizeof(kWave)))
            {
                base = data.start;
                at = base + 40;
                again = true;
                fmt.clear();
                fact.clear();
                continue;
            }
            if (fmt.empty())
                return Walked(data, EContainerWalk::kNoFormat);
            if (size == kWave64LengthUnknownMark || (again && size <= 24))
                data.size = -1;
            else if (size < 24 || size > (1ull << 62))
                return Walked(data, EContainerWalk::kLibrary);
            else
                data.size = static_cast<long long>(size) - 24;
            data.end = data.size >= 0
                           ? fileBytes
                           : AudioEnd(read, fileBytes, data.start, data.start - base,
                                      std::string(kWave64Riff, sizeof(kWave64Riff)), at - base);
            break;
        }
        if (size < 24 || size > (1ull << 62))
            return Walked(data, EContainerWalk::kLibrary);
        const long long padded = static_cast<long long>((size + 7) & ~7ull);
        if (is(head, "fmt ") && fmt.empty())
        {
            if (size < 24 + 16 || static_cast<long long>(size) > kMostKeptChunkBytes)
                return Walked(data, EContainerWalk::kNoFormat);
            if (!ReadChunk(read, fileBytes, at, padded, &fmt) &&
                !ReadChunk(read, fileBytes, at, static_cast<long long>(size), &fmt))
                return Walked(data, EContainerWalk::kCut);
            fmt.resize(static_cast<size_t>(padded), '\0');
        }
        else if (is(head, "fact") && fact.empty() &&
                 static_cast<long long>(size) <= kMostKeptChunkBytes)
        {
            if (!ReadChunk(read, fileBytes, at, static_cast<long long>(size), &fact))
                return Walked(data, EContainerWalk::kCut);
            fact.resize(static_cast<size_t>(padded), '\0');
        }
        at += padded;
    }
    // The format chunk's frames, as a WAV one's: samples as wide as their bits (PCM, float,
    // extensible), a byte for A-law and mu-law, a codec's blocks otherwise.
    const unsigned tag = static_cast<unsigned>(NumberOf(&fmt[24], 2, false));
    const long long channels = static_cast<long long>(NumberOf(&fmt[26], 2, false));
    const long long bits = static_cast<long long>(NumberOf(&fmt[38], 2, false));
    if (channels == 0)
        return Walked(data, EContainerWalk::kNoFormat);
    if (tag == 6 || tag == 7)
        data.frameBytes = channels;
    else if (tag == 1 || tag == 3 || tag == 0xFFFE)
        data.frameBytes = channels * ((bits + 7) / 8);
    data.header = std::string(kWave64Riff, sizeof(kWave64Riff)) + NumberBytes(0, 8, false) +
                  std::string(kWave, sizeof(kWave)) + fmt + fact + "data" +
                  std::string(kWave + 4, 12) + NumberBytes(24, 8, false);
    return Walked(data, EContainerWalk::kFound);
}

} // namespace

const char* SContainerData::Name() const
{
    switch (container)
    {
    case EContainer::kAiff:
        return "AIFF";
    case EContainer::kAu:
        return "AU";
    case EContainer::kCaf:
        return "CAF";
    case EContainer::kWave64:
        return "Wave64";
    case EContainer::kNone:
        break;
    }
    return "sound file";
}

SContainerData WalkContainer(const FRead& read, long long fileBytes)
{
    char magic[16] = {};
    const size_t held = static_cast<size_t>(std::clamp(fileBytes, 0ll, 16ll));
    if (held < 4 || !read(0, held, magic))
        return {};
    if (std::memcmp(magic, ".snd", 4) == 0 || std::memcmp(magic, "dns.", 4) == 0)
        return WalkAu(read, fileBytes, magic[0] == '.');
    if (std::memcmp(magic, "caff", 4) == 0)
        return WalkCaf(read, fileBytes);
    char type[4];
    if (std::memcmp(magic, "FORM", 4) == 0 && ReadIn(read, fileBytes, 8, 4, type) &&
        (std::memcmp(type, "AIFF", 4) == 0 || std::memcmp(type, "AIFC", 4) == 0))
        return WalkAiff(read, fileBytes, std::memcmp(type, "AIFF", 4) == 0 ? "AIFF" : "AIFC");
    if (held == 16 && std::memcmp(magic, kWave64Riff, sizeof(kWave64Riff)) == 0)
        return WalkWave64(read, fileBytes);
    return {};
}

std::string SizedContainerHeader(const SContainerData& data, long long dataBytes)
{
    std::string header = data.header;
    const unsigned long long bytes = static_cast<unsigned long long>(std::max(0ll, dataBytes));
    const size_t size = header.size();
    switch (data.container)
    {
    case EContainer::kAiff:
    {
        // The SSND chunk's size (its offset and block size, then the data), and the FORM's.
        const unsigned long long most = 0xFFFFFFFFull - size;
        const unsigned long long sized = std::min(bytes, most);
        PutNumberAt(header, size - 12, 8 + sized, 4, true);
        PutNumberAt(header, 4, size - 8 + sized + (sized & 1), 4, true);
        break;
    }
    case EContainer::kAu:
        PutNumberAt(header, 8, std::min<unsigned long long>(bytes, kAuLengthUnknownMark - 1), 4,
                    header[0] == '.');
        break;
    case EContainer::kCaf:
        // The data chunk's size holds its edit count.
        PutNumberAt(header, size - 12, 4 + bytes, 8, true);
        break;
    case EContainer::kWave64:
        PutNumberAt(header, size - 8, 24 + bytes, 8, false);
        PutNumberAt(header, 16, size + ((bytes + 7) & ~7ull), 8, false);
        break;
    case EContainer::kNone:
        break;
    }
    return header;
}

} // namespace PlugHost
