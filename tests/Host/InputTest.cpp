// plughost's reading of its input (CInput), in the test's process: WAV inputs of every
// encoding, channel count, layout, length and cut read as a file, through a FIFO and through a
// pipe give the frames and samples the sound-file library reads from the same bytes as a file,
// whatever the block; a stream of a codec's blocks of unknown length goes on past the data
// chunks it is given to the library in without a seam.

#include "Host/WaveHeader.h"
#include "Host/WaveReading.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Testing::CompareWithLibrary;
using Testing::CWayIn;
using Testing::EWayIn;
using Testing::SInputEnd;

using Testing::LibraryWave;
using Testing::PutLittleEndian;

// Where the data chunk's id is, and its fmt chunk's block align.
size_t DataChunk(const std::string& bytes)
{
    return bytes.find("data", 12);
}
uint32_t BlockAlign(const std::string& bytes)
{
    const size_t format = bytes.find("fmt ", 12);
    return static_cast<uint8_t>(bytes[format + 20]) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[format + 21])) << 8;
}

// A LIST chunk of an odd size (padded), as a writer adds one.
std::string ListChunk()
{
    std::string chunk("LIST\x11\0\0\0INFOICMT\x05\0\0\0note\0\0", 26);
    return chunk;
}

enum class ELayout
{
    kPlain,
    kChunkBefore, // another chunk between the fmt chunk and the data
    kChunkAfter,  // another chunk after the data
};

// The library's file laid out as given, its data of the length it holds or of a length not
// known (0xFFFFFFFF, as a program writing to a pipe leaves it).
std::string LaidOut(std::string bytes, ELayout layout, bool lengthKnown)
{
    size_t data = DataChunk(bytes);
    if (layout == ELayout::kChunkBefore)
        bytes.insert(data, ListChunk());
    else if (layout == ELayout::kChunkAfter)
        bytes += ListChunk();
    data = DataChunk(bytes);
    PutLittleEndian(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    if (!lengthKnown)
    {
        PutLittleEndian(bytes, 4, 0xFFFFFFFFu);
        PutLittleEndian(bytes, data + 4, 0xFFFFFFFFu);
    }
    return bytes;
}

struct SCut
{
    const char* name;
    // The bytes of the data kept, from the data's size and the block align (-1: all).
    long long (*kept)(long long dataBytes, long long align);
    // The file keeps all its bytes, and its header declares the data that long: the rest of
    // the audio follows the data chunk, and is no audio (a block the chunk's end cuts decodes
    // from the chunk's bytes alone, as the library decodes a file that ends there).
    bool declared = false;
};

const SCut kCuts[] = {
    {"whole", [](long long, long long) { return -1ll; }},
    {"header only", [](long long, long long) { return 0ll; }},
    {"one byte of data", [](long long, long long) { return 1ll; }},
    {"at a block's end", [](long long, long long align) { return 2 * align; }},
    {"inside a block", [](long long bytes, long long align) { return bytes / 3 + align / 2 + 1; }},
    {"declared to end inside a block, bytes after",
     [](long long bytes, long long align) { return bytes / 3 / align * align + align / 2 + 1; },
     true},
};

struct SEncoding
{
    const char* name;
    int encoding;
};

const SEncoding kEncodings[] = {
    {"PCM 16", SF_FORMAT_PCM_16},       {"PCM 24", SF_FORMAT_PCM_24},
    {"PCM 32", SF_FORMAT_PCM_32},       {"float", SF_FORMAT_FLOAT},
    {"A-law", SF_FORMAT_ALAW},          {"mu-law", SF_FORMAT_ULAW},
    {"IMA ADPCM", SF_FORMAT_IMA_ADPCM}, {"MS ADPCM", SF_FORMAT_MS_ADPCM},
    {"GSM 6.10", SF_FORMAT_GSM610},
};

// Checks one input read each way in against the library's reading of the reference bytes as a
// file (empty: the input's own bytes).
void ExpectReadAsTheLibrary(const Zephal::Testing::CTempFolder& folder, const std::string& bytes,
                            bool lengthKnown, bool cut, long long wholeFrames, int block,
                            uint32_t segmentBytes = PlugHost::CInput::kSegmentBytes,
                            std::initializer_list<EWayIn> ways = {EWayIn::kFile, EWayIn::kFifo,
                                                                  EWayIn::kPipe},
                            const std::string& referenceBytes = std::string())
{
    const std::string reference = folder.Join("reference.wav");
    ASSERT_TRUE(folder.WriteFile("reference.wav", referenceBytes.empty() ? bytes : referenceBytes));
    for (EWayIn way : ways)
    {
        SCOPED_TRACE(std::string("through ") + Testing::WayInName(way) + ", block " +
                     std::to_string(block));
        CWayIn in(way == EWayIn::kFile ? folder.Join("input.wav") : folder.Join("input.fifo"),
                  bytes, way);
        ASSERT_TRUE(in.IsValid());
        const SInputEnd end = CompareWithLibrary(reference, in.Path(), block, segmentBytes);
        EXPECT_EQ(end.libraryOpened, end.opened);
        EXPECT_EQ("", end.difference);
        if (!end.opened)
            continue;
        EXPECT_EQ(cut, end.cut) << end.frames << " frames";
        EXPECT_TRUE(end.lengthKnown);
        // The length said is the one the header declares, or the frames read where it did not
        // know it.
        EXPECT_EQ(lengthKnown ? wholeFrames : end.frames, end.length);
    }
}

} // namespace

// Every encoding × channels × layout × known or unknown length × cut, each way in: the frames
// and samples the library reads from the same bytes as a file; an input holding less than its
// header declares is cut (a codec's block that lacks its end included), one whose length is
// not known ends where its data ends, and bytes after a data chunk of known length are no audio
// (the library reads a file that ends with the chunk).
TEST(InputTest, ReadsWhatTheLibraryReads)
{
    Zephal::Testing::CTempFolder folder("plughost-input");
    ASSERT_TRUE(folder.IsValid());
    const int blocks[] = {64, 500, 4096};
    int row = 0;
    for (const SEncoding& encoding : kEncodings)
        for (int channels : {1, 2, 3})
        {
            const std::string written =
                LibraryWave(folder.Join("written.wav"), encoding.encoding, channels, 3001);
            if (written.empty())
                continue; // the library writes GSM in mono, MS ADPCM in up to two channels
            for (ELayout layout : {ELayout::kPlain, ELayout::kChunkBefore, ELayout::kChunkAfter})
                for (bool lengthKnown : {true, false})
                {
                    // The chunks around the data in mono; a FIFO opens as a pipe reads.
                    if (layout != ELayout::kPlain && channels != 1)
                        continue;
                    const std::string whole = LaidOut(written, layout, lengthKnown);
                    const size_t data = DataChunk(whole) + 8;
                    const long long dataBytes =
                        static_cast<long long>(DataChunk(written) == std::string::npos
                                                   ? 0
                                                   : written.size() - DataChunk(written) - 8);
                    SF_INFO info = {};
                    ASSERT_TRUE(folder.WriteFile("whole.wav", whole));
                    SNDFILE* file = sf_open(folder.Join("whole.wav").c_str(), SFM_READ, &info);
                    ASSERT_NE(nullptr, file);
                    sf_close(file);
                    for (const SCut& cut : kCuts)
                    {
                        const long long kept = cut.kept(dataBytes, BlockAlign(whole));
                        if (kept >= dataBytes || (cut.declared && !lengthKnown))
                            continue;
                        SCOPED_TRACE(
                            std::string(encoding.name) + ", " + std::to_string(channels) +
                            " channels, " +
                            (layout == ELayout::kPlain         ? "plain"
                             : layout == ELayout::kChunkBefore ? "a chunk before the data"
                                                               : "a chunk after the data") +
                            (lengthKnown ? ", length known, " : ", length unknown, ") + cut.name);
                        std::string bytes =
                            kept < 0 ? whole : whole.substr(0, data + static_cast<size_t>(kept));
                        // A declared end: the library's file ends with the data chunk (and its
                        // padding byte), and its frames are the input's length.
                        std::string reference;
                        long long frames = info.frames;
                        if (cut.declared)
                        {
                            bytes = whole;
                            PutLittleEndian(bytes, data - 4, static_cast<uint32_t>(kept));
                            reference =
                                bytes.substr(0, data + static_cast<size_t>(kept + (kept & 1)));
                            ASSERT_TRUE(folder.WriteFile("declared.wav", reference));
                            SF_INFO declared = {};
                            SNDFILE* file =
                                sf_open(folder.Join("declared.wav").c_str(), SFM_READ, &declared);
                            ASSERT_NE(nullptr, file);
                            sf_close(file);
                            // GSM 6.10's partial block is no audio (where the library
                            // counts one).
                            const long long gsmFrames = Testing::WholeGsmFrames(reference);
                            frames = gsmFrames >= 0 ? gsmFrames : declared.frames;
                        }
                        const bool fifo = channels == 1 && layout == ELayout::kPlain;
                        ExpectReadAsTheLibrary(
                            folder, bytes, lengthKnown, lengthKnown && kept >= 0 && !cut.declared,
                            frames, blocks[row++ % 3], PlugHost::CInput::kSegmentBytes,
                            fifo ? std::initializer_list<EWayIn>{EWayIn::kFile, EWayIn::kFifo,
                                                                 EWayIn::kPipe}
                                 : std::initializer_list<EWayIn>{EWayIn::kFile, EWayIn::kPipe},
                            reference);
                        if (HasFailure())
                            return;
                    }
                }
        }
}

// The bytes of a stream of unknown length holding dataBytes of a codec's blocks: those the
// library writes, in another order each time round (no two stretches alike).
std::string LongStream(const Zephal::Testing::CTempFolder& folder, int encoding, int channels,
                       long long dataBytes)
{
    const std::string written = LibraryWave(folder.Join("written.wav"), encoding, channels, 30000);
    if (written.empty())
        return written;
    const size_t data = DataChunk(written) + 8;
    const uint32_t align = BlockAlign(written);
    const size_t blocks = (written.size() - data) / align;
    std::string bytes = LaidOut(written.substr(0, data), ELayout::kPlain, false);
    bytes.reserve(data + static_cast<size_t>(dataBytes));
    for (size_t i = 0; bytes.size() - data < static_cast<size_t>(dataBytes); ++i)
        bytes.append(written, data + (i * 7919 % blocks) * align, align);
    bytes.resize(data + static_cast<size_t>(dataBytes));
    return bytes;
}

// A stream of a codec's blocks whose length is not known is given to the library in data
// chunks as long as the library counts right; from one chunk to the next (many times over with
// small chunks here) it goes on as one stream, and so does a file too long for one chunk, read
// in order. Its end, inside a block or at one's end, is where the library ends the same bytes
// as a file.
TEST(InputTest, StreamsOfBlocksGoOnPastTheirSegments)
{
    Zephal::Testing::CTempFolder folder("plughost-segments");
    ASSERT_TRUE(folder.IsValid());
    struct SCase
    {
        const char* name;
        int encoding;
        int channels;
        long long dataBytes; // the stream's data, made of the written blocks over and over
        uint32_t segmentBytes;
    };
    const SCase cases[] = {
        {"IMA ADPCM, small segments", SF_FORMAT_IMA_ADPCM, 2, 70001, 8192},
        {"MS ADPCM, small segments", SF_FORMAT_MS_ADPCM, 1, 70000, 4096},
        // The library cannot seek in G.721, and reads blocks of its own.
        {"G.721, small segments", SF_FORMAT_G721_32, 1, 300001, 65536},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = LongStream(folder, c.encoding, c.channels, c.dataBytes);
        ASSERT_FALSE(bytes.empty());
        const uint32_t align = BlockAlign(bytes);
        for (bool cutInsideABlock : {true, false})
        {
            SCOPED_TRACE(cutInsideABlock ? "ending inside a block" : "ending at a block's end");
            const std::string input =
                cutInsideABlock ? bytes : bytes.substr(0, bytes.size() - (c.dataBytes % align));
            ExpectReadAsTheLibrary(folder, input, false, false, 0, 4096, c.segmentBytes,
                                   {EWayIn::kPipe, EWayIn::kFile});
            // Its length declared: read in segments all the same, as long as it declares, and
            // cut where it holds less.
            std::string known = input;
            const size_t data = DataChunk(known) + 8;
            PutLittleEndian(known, data - 4, static_cast<uint32_t>(input.size() - data));
            ASSERT_TRUE(folder.WriteFile("known.wav", known));
            SF_INFO info = {};
            SNDFILE* file = sf_open(folder.Join("known.wav").c_str(), SFM_READ, &info);
            ASSERT_NE(nullptr, file);
            sf_close(file);
            ExpectReadAsTheLibrary(folder, known, true, false, info.frames, 4096, c.segmentBytes,
                                   {EWayIn::kPipe, EWayIn::kFile});
            ExpectReadAsTheLibrary(folder, known.substr(0, known.size() - 3 * align), true, true,
                                   info.frames, 4096, c.segmentBytes,
                                   {EWayIn::kPipe, EWayIn::kFile});
            // Looped, a file read in segments starts again from its first frame.
            PlugHost::SOptions options;
            options.input = folder.Join("known.wav");
            PlugHost::CInput looped(c.segmentBytes);
            ASSERT_TRUE(looped.Open(options, 0));
            looped.SetAtEnd(PlugHost::CInput::kLoop);
            std::vector<std::vector<float>> channels(
                static_cast<size_t>(c.channels),
                std::vector<float>(static_cast<size_t>(info.frames) * 2));
            std::vector<std::vector<float>> block(static_cast<size_t>(c.channels),
                                                  std::vector<float>(4096));
            for (long long done = 0; done < 2 * info.frames;)
            {
                const int32_t n = looped.Read(block, 4096);
                ASSERT_GT(n, 0);
                for (int ch = 0; ch < c.channels; ++ch)
                    std::copy_n(block[static_cast<size_t>(ch)].begin(),
                                std::min<long long>(n, 2 * info.frames - done),
                                channels[static_cast<size_t>(ch)].begin() + done);
                done += n;
            }
            for (const std::vector<float>& channel : channels)
                EXPECT_TRUE(std::equal(channel.begin(), channel.begin() + info.frames,
                                       channel.begin() + info.frames));
        }
    }
}

// GSM 6.10's decoder keeps what it had from block to block: a stream of its blocks whose length
// is not known goes on as one stream past 16 MiB (where plughost once gave it to the library
// again, its decoder afresh), sample for sample as the library decodes the same bytes as a file.
// A suite of its own: decoding 80 million frames twice takes a while.
TEST(InputLongStreamTest, GsmGoesOnPast16MiB)
{
    Zephal::Testing::CTempFolder folder("plughost-long");
    ASSERT_TRUE(folder.IsValid());
    const std::string bytes = LongStream(folder, SF_FORMAT_GSM610, 1, (16ll << 20) + 65 * 100 + 30);
    ASSERT_FALSE(bytes.empty());
    ExpectReadAsTheLibrary(folder, bytes, false, false, 0, 4096, PlugHost::CInput::kSegmentBytes,
                           {EWayIn::kPipe});
}

namespace
{

// A header of the format given (an fmt chunk of 16 bytes) whose data chunk declares dataSize,
// and the data bytes given after it.
std::string ShapedHeaderWave(uint16_t format, uint16_t bits, uint32_t dataSize,
                             const std::string& data)
{
    std::string bytes("RIFF\xFF\xFF\xFF\xFFWAVEfmt \x10\0\0\0", 20);
    auto put = [&bytes](uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(format, 2);
    put(1, 2);
    put(8000, 4);
    put(8000u * bits / 8, 4);
    put(bits / 8, 2);
    put(bits, 2);
    bytes += "data";
    put(dataSize, 4);
    return bytes + data;
}

// The file the library writes, with a second fmt chunk (of two channels) after the first.
std::string WithSecondFormat(const std::string& bytes)
{
    const size_t format = bytes.find("fmt ", 12);
    const uint32_t size = static_cast<uint8_t>(bytes[format + 4]) |
                          static_cast<uint32_t>(static_cast<uint8_t>(bytes[format + 5])) << 8;
    std::string chunk = bytes.substr(format, 8 + size + (size & 1));
    chunk[10] = 2;
    std::string two = bytes;
    two.insert(format + chunk.size(), chunk);
    return two;
}

// The frames of IMA ADPCM's blocks of the align given for the data bytes given, as the library
// counts them (a partial block as a whole one), in 64 bits.
long long ImaFrames(long long bytes, long long align, long long channels)
{
    const long long perBlock = (align - 4 * channels) * 8 / (4 * channels) + 1;
    return (bytes + align - 1) / align * perBlock;
}

// The mono file at path, whose first bytes are start (its data chunk's size at sizeAt), opens
// saying its length, the frames given, and its first frames are those the library decodes from
// start with that size set to firstBytes.
void ExpectFramesAndTheLibrarysFirst(const Zephal::Testing::CTempFolder& folder,
                                     const std::string& path, std::string start, size_t sizeAt,
                                     uint32_t firstBytes, long long frames)
{
    PutLittleEndian(start, sizeAt, firstBytes);
    ASSERT_TRUE(folder.WriteFile("first.wav", start));
    SF_INFO info = {};
    SNDFILE* library = sf_open(folder.Join("first.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(nullptr, library);
    std::vector<float> expected(static_cast<size_t>(info.frames));
    ASSERT_EQ(info.frames, sf_readf_float(library, expected.data(), info.frames));
    sf_close(library);

    PlugHost::SOptions options;
    options.input = path;
    PlugHost::CInput input;
    ASSERT_TRUE(input.Open(options, 0));
    EXPECT_EQ(frames, input.Frames());
    EXPECT_TRUE(input.IsLengthKnown());
    std::vector<std::vector<float>> channels(1, std::vector<float>(expected.size()));
    ASSERT_EQ(static_cast<int32_t>(expected.size()),
              input.Read(channels, static_cast<int32_t>(expected.size())));
    EXPECT_TRUE(channels[0] == expected);
}

} // namespace

// Inputs whose reading once depended on the way in or on what their bytes look like, each as a
// file, through a FIFO and through a pipe: what follows a data size of 0 is a chunk only where
// it has an id WAV files carry and a size that fits (else it is audio of unknown length); a
// stream short of its header's last bytes is cut as the file is, and says the bytes; a partial
// GSM 6.10 block is no audio; of two format chunks the first gives the format, whatever the
// encoding; a header declaring more than 2^31 frames is read as far as it goes and says the
// length it declares.
TEST(InputTest, ReadTheSameEveryWayIn)
{
    Zephal::Testing::CTempFolder folder("plughost-same");
    ASSERT_TRUE(folder.IsValid());
    struct SCase
    {
        std::string name;
        std::string bytes;
        std::string reference; // what the library reads as a file (empty: the bytes)
        long long frames;      // read (-1: as the library reads the reference)
        bool cut;
        long long length;                   // said once read (-1: the frames read)
        std::string reason = std::string(); // a part of what the run says of the cut
    };
    std::vector<SCase> cases;
    auto unknownOf = [](std::string bytes)
    {
        PutLittleEndian(bytes, DataChunk(bytes) + 4, 0xFFFFFFFFu);
        return bytes;
    };
    // A data size of 0, then audio.
    const std::string quiet = ShapedHeaderWave(6, 8, 0, std::string(1000, '\x55'));
    cases.push_back(
        {"A-law of unknown length, quiet ('U')", quiet, unknownOf(quiet), 1000, false, -1});
    std::string list = ShapedHeaderWave(1, 8, 0, "LIST" + std::string(996, '\x80'));
    cases.push_back({"8-bit samples spelling LIST", list, unknownOf(list), 1000, false, -1});
    std::string junk = ShapedHeaderWave(1, 8, 0, std::string("JUNK\x00\x10\0\0", 8));
    junk += std::string(992, '\x80');
    // An id WAV files carry after a data size of 0 is a chunk, whatever its size: one that runs
    // past the input's end leaves the data chunk empty and the input cut short.
    cases.push_back({"8-bit samples spelling JUNK of more than follows", junk,
                     junk.substr(0, DataChunk(junk) + 8), 0, true, 0});
    const std::string empty = ShapedHeaderWave(1, 16, 0, ListChunk());
    cases.push_back({"an empty data chunk, then a LIST chunk", empty, "", 0, false, 0});
    // The audio is the first data chunk: a data chunk after an empty one is no audio, also
    // through a pipe (where it comes within the header's bound), nor is audio that spells "data"
    // and a size that fits. The library refuses the first file: its reference ends with the
    // empty chunk.
    const std::string pcm24000 = LibraryWave(folder.Join("w.wav"), SF_FORMAT_PCM_16, 1, 24000);
    std::string twoData = pcm24000.substr(0, DataChunk(pcm24000) + 8);
    PutLittleEndian(twoData, DataChunk(twoData) + 4, 0);
    twoData += pcm24000.substr(DataChunk(pcm24000));
    PutLittleEndian(twoData, 4, static_cast<uint32_t>(twoData.size() - 8));
    cases.push_back({"an empty data chunk, then a data chunk", twoData,
                     twoData.substr(0, DataChunk(twoData) + 8), 0, false, 0});
    const std::string spellsData =
        ShapedHeaderWave(6, 8, 0, std::string("data\x04\0\0\0", 8) + std::string(8, '\xD5'));
    cases.push_back({"A-law spelling data and a size that fits after a data size of 0", spellsData,
                     spellsData.substr(0, DataChunk(spellsData) + 8), 0, false, 0});
    // The data size some programs write to a pipe for a length they do not know (0x7FFFF000
    // made whole blocks, and a RIFF size to match): read to the data's end, frames or a codec's
    // blocks.
    auto markedOf = [](std::string bytes)
    {
        const uint32_t size =
            PlugHost::kWaveLengthUnknownMark - PlugHost::kWaveLengthUnknownMark % BlockAlign(bytes);
        PutLittleEndian(bytes, 4, size + static_cast<uint32_t>(DataChunk(bytes)));
        PutLittleEndian(bytes, DataChunk(bytes) + 4, size);
        return bytes;
    };
    cases.push_back({"PCM of the length-unknown mark 0x7FFFF000",
                     markedOf(LibraryWave(folder.Join("w.wav"), SF_FORMAT_PCM_16, 1, 8000)), "",
                     8000, false, -1});
    cases.push_back({"24-bit PCM of the length-unknown mark 0x7FFFEFFF",
                     markedOf(LibraryWave(folder.Join("w.wav"), SF_FORMAT_PCM_24, 1, 8000)), "",
                     8000, false, -1});
    for (const auto& codec : {std::make_pair("IMA ADPCM", SF_FORMAT_IMA_ADPCM),
                              std::make_pair("GSM 6.10", SF_FORMAT_GSM610)})
    {
        const std::string marked = markedOf(LibraryWave(
            folder.Join("w.wav"), codec.second, codec.second == SF_FORMAT_GSM610 ? 1 : 2, 8000));
        cases.push_back({std::string(codec.first) + " of the length-unknown mark", marked,
                         unknownOf(marked), -1, false, -1});
    }
    // A header declaring bytes that do not come, short of a whole frame or block.
    const std::string pcm = LibraryWave(folder.Join("w.wav"), SF_FORMAT_PCM_16, 2, 11062);
    std::string pcmShort = pcm;
    PutLittleEndian(pcmShort, DataChunk(pcm) + 4, 11062 * 4 + 3);
    cases.push_back(
        {"PCM declaring 3 bytes more", pcmShort, "", 11062, true, 11062, "3 bytes shorter"});
    const std::string ms = LibraryWave(folder.Join("w.wav"), SF_FORMAT_MS_ADPCM, 2, 11062);
    std::string msShort = ms;
    const size_t msData = DataChunk(ms);
    PutLittleEndian(msShort, msData + 4,
                    static_cast<uint32_t>(ms.size() - msData - 8 + BlockAlign(ms) / 2));
    cases.push_back({"MS ADPCM declaring part of a block more", msShort, "", -1, true, -1,
                     std::to_string(BlockAlign(ms) / 2) + " bytes shorter"});
    // GSM 6.10: 7 blocks (an odd size, padded), 40 of unknown length, a block cut.
    const std::string gsm = LibraryWave(folder.Join("w.wav"), SF_FORMAT_GSM610, 1, 2240);
    cases.push_back({"GSM 6.10, 7 blocks", gsm, "", 2240, false, 2240});
    const std::string gsm40 =
        unknownOf(LibraryWave(folder.Join("w.wav"), SF_FORMAT_GSM610, 1, 12800));
    cases.push_back({"GSM 6.10 of unknown length, 40 blocks", gsm40, "", 12800, false, -1});
    cases.push_back({"GSM 6.10 cut inside its 4th block", gsm.substr(0, DataChunk(gsm) + 8 + 230),
                     "", 960, true, 2240});
    // G.721, which the library reads in blocks of its own whatever the header's block align, with
    // a block align that divides them, of unknown length.
    std::string g721 = unknownOf(LibraryWave(folder.Join("w.wav"), SF_FORMAT_G721_32, 1, 44160));
    g721[g721.find("fmt ", 12) + 20] = 16;
    g721[g721.find("fmt ", 12) + 21] = 0;
    cases.push_back({"G.721 of block align 16, of unknown length", g721, "", 44160, false, -1});
    // Two format chunks before a data chunk of known size.
    const std::pair<const char*, int> encodings[] = {
        {"s16", SF_FORMAT_PCM_16},          {"u8", SF_FORMAT_PCM_U8},
        {"IMA ADPCM", SF_FORMAT_IMA_ADPCM}, {"GSM 6.10", SF_FORMAT_GSM610},
        {"s24", SF_FORMAT_PCM_24},          {"f32", SF_FORMAT_FLOAT},
        {"mu-law", SF_FORMAT_ULAW},         {"MS ADPCM", SF_FORMAT_MS_ADPCM}};
    for (const auto& encoding : encodings)
    {
        const std::string one = LibraryWave(folder.Join("w.wav"), encoding.second, 1, 3000);
        cases.push_back({std::string("two format chunks, ") + encoding.first, WithSecondFormat(one),
                         one, -1, false, -1});
    }
    // IMA ADPCM declaring more than 2^31 frames, holding 8 blocks.
    for (const auto& declared : {std::make_pair(2, 0xC0000000u), std::make_pair(1, 0x80000000u),
                                 std::make_pair(1, 0xFFFFFFF0u)})
    {
        const std::string ima =
            LibraryWave(folder.Join("w.wav"), SF_FORMAT_IMA_ADPCM, declared.first, 50000);
        const size_t data = DataChunk(ima);
        std::string big = ima.substr(0, data + 8 + 8 * BlockAlign(ima));
        PutLittleEndian(big, data + 4, declared.second);
        cases.push_back({"IMA ADPCM in " + std::to_string(declared.first) + " channels declaring " +
                             std::to_string(declared.second) + " bytes",
                         big, "", -1, true,
                         ImaFrames(declared.second, BlockAlign(ima), declared.first)});
    }
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.WriteFile("reference.wav", c.reference.empty() ? c.bytes : c.reference));
        for (EWayIn way : {EWayIn::kFile, EWayIn::kFifo, EWayIn::kPipe})
        {
            SCOPED_TRACE(std::string("through ") + Testing::WayInName(way));
            CWayIn in(way == EWayIn::kFile ? folder.Join("input.wav") : folder.Join("input.fifo"),
                      c.bytes, way);
            ASSERT_TRUE(in.IsValid());
            const SInputEnd end = CompareWithLibrary(folder.Join("reference.wav"), in.Path(), 512);
            EXPECT_TRUE(end.opened);
            EXPECT_TRUE(end.libraryOpened);
            EXPECT_EQ("", end.difference);
            if (c.frames >= 0)
            {
                EXPECT_EQ(c.frames, end.frames);
            }
            EXPECT_EQ(c.cut, end.cut) << end.cutReason;
            EXPECT_EQ(c.length >= 0 ? c.length : end.frames, end.length);
            EXPECT_TRUE(end.lengthKnown);
            EXPECT_NE(std::string::npos, end.cutReason.find(c.reason)) << end.cutReason;
        }
    }
}

// An IMA ADPCM file of more than 2^31 frames (a sparse file: blocks the library wrote, then
// silence) opens, of unknown length or declaring its length, and says the frames it holds,
// counted in 64 bits; its first blocks are those the library decodes. The library alone
// refuses such a file (its count of frames wraps).
TEST(InputTest, FilesPast2To31Frames)
{
    Zephal::Testing::CTempFolder folder("plughost-past");
    ASSERT_TRUE(folder.IsValid());
    const std::string written =
        LibraryWave(folder.Join("written.wav"), SF_FORMAT_IMA_ADPCM, 1, 30000);
    ASSERT_FALSE(written.empty());
    const size_t data = DataChunk(written) + 8;
    const long long align = BlockAlign(written);
    const long long blocks = (1ll << 31) / ImaFrames(align, align, 1) + 10;
    const long long dataBytes = blocks * align + 100;
    for (bool lengthKnown : {false, true})
    {
        SCOPED_TRACE(lengthKnown ? "its length declared" : "of unknown length");
        std::string start = written.substr(0, data + 10 * static_cast<size_t>(align));
        PutLittleEndian(start, data - 4,
                        lengthKnown ? static_cast<uint32_t>(dataBytes) : 0xFFFFFFFFu);
        const std::string path = folder.Join("past.wav");
        ASSERT_TRUE(folder.WriteFile("past.wav", start));
        ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(data + dataBytes)));
        // Against the library's reading of the first 10 blocks.
        ASSERT_NO_FATAL_FAILURE(ExpectFramesAndTheLibrarysFirst(folder, path, start, data - 4,
                                                                static_cast<uint32_t>(10 * align),
                                                                ImaFrames(dataBytes, align, 1)));
    }
}

// A G.721 file of unknown length holding more than 4 GiB (a sparse file: blocks the library
// wrote, then silence), whatever its header's block align, says the frames it holds, counted
// as the library counts them (its blocks of 60 bytes, 120 frames, a part of one as one), where
// the library alone stops at 4 GiB; one declaring its length (past 1 GiB) says what the library
// counts. Its first frames are those the library decodes.
TEST(InputTest, G721FilesPast4GiB)
{
    Zephal::Testing::CTempFolder folder("plughost-g721");
    ASSERT_TRUE(folder.IsValid());
    const std::string written =
        LibraryWave(folder.Join("written.wav"), SF_FORMAT_G721_32, 1, 30000);
    ASSERT_FALSE(written.empty());
    const size_t data = DataChunk(written) + 8;
    const size_t align = written.find("fmt ", 12) + 20;
    const long long past = (9ll << 29) + 48;
    struct SCase
    {
        const char* name;
        uint8_t align;
        uint32_t declared; // the data size its header declares
        long long bytes;   // its data
        long long frames;  // said once opened (-1: as the library counts the file)
    };
    const SCase cases[] = {
        {"of unknown length", 64, 0xFFFFFFFFu, past, (past + 59) / 60 * 120},
        {"of block align 16, of unknown length", 16, 0xFFFFFFFFu, past, (past + 59) / 60 * 120},
        {"of block align 16, declaring 3 GiB", 16, 3u << 30, 3ll << 30, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string start = written.substr(0, data + 600);
        start[align] = static_cast<char>(c.align);
        PutLittleEndian(start, data - 4, c.declared);
        const std::string path = folder.Join("past.wav");
        ASSERT_TRUE(folder.WriteFile("past.wav", start));
        ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(data + c.bytes)));
        long long frames = c.frames;
        if (frames < 0)
        {
            SF_INFO info = {};
            SNDFILE* library = sf_open(path.c_str(), SFM_READ, &info);
            ASSERT_NE(nullptr, library);
            sf_close(library);
            frames = info.frames;
        }
        // Against the library's reading of the first 600 bytes.
        ASSERT_NO_FATAL_FAILURE(
            ExpectFramesAndTheLibrarysFirst(folder, path, start, data - 4, 600, frames));
    }
}

// The RF64 header a header of unknown length is given to the library with declares the RIFF
// size of its bytes (all but the first 8), and the library reads its frames, also where the fmt
// chunk's size is odd (padded).
TEST(InputTest, RF64HeaderSaysItsSize)
{
    Zephal::Testing::CTempFolder folder("plughost-rf64");
    ASSERT_TRUE(folder.IsValid());
    std::string written = LibraryWave(folder.Join("written.wav"), SF_FORMAT_PCM_16, 2, 100);
    ASSERT_FALSE(written.empty());
    written.resize(DataChunk(written) + 8);
    const size_t format = written.find("fmt ", 12);
    ASSERT_EQ(16, static_cast<uint8_t>(written[format + 4]));
    std::string odd = written;
    odd[format + 4] = 17;
    odd.insert(format + 8 + 16, std::string(2, '\0'));
    for (const std::string& header : {written, odd})
    {
        SCOPED_TRACE(&header == &odd ? "an odd fmt chunk" : "a fmt chunk of 16 bytes");
        PlugHost::SWaveData wave;
        std::string read;
        auto from = [&header](std::string& to, size_t wanted)
        {
            to = header.substr(0, std::min(wanted, header.size()));
            return to.size() == wanted;
        };
        ASSERT_EQ(PlugHost::EWaveHeader::kWave, PlugHost::ReadWaveHeader(read, from, &wave));
        const long long data = 4000;
        const std::string made = PlugHost::RF64Header(header, wave, data);
        unsigned long long riff = 0;
        for (int i = 7; i >= 0; --i)
            riff = riff << 8 | static_cast<uint8_t>(made[20 + static_cast<size_t>(i)]);
        EXPECT_EQ(made.size() + data - 8, riff);
        ASSERT_TRUE(folder.WriteFile("made.wav", made + std::string(data, '\x01')));
        SF_INFO info = {};
        SNDFILE* file = sf_open(folder.Join("made.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(data / 4, info.frames);
        sf_close(file);
    }
}

namespace
{
const char kReportWhileOpening[] = "a report written while the input opened\n";

void WriteReportAndEnd(int)
{
    const ssize_t written = ::write(2, kReportWhileOpening, sizeof(kReportWhileOpening) - 1);
    ::_exit(written > 0 ? 0 : 3);
}

// Writes the header, silentBytes zero bytes, then the tail into the pipe's write end, and closes it
// when done or when nobody reads any more (a failed test ends the writing, not the test's process).
std::thread WriteIntoPipe(int writeEnd, std::string header, long long silentBytes, std::string tail)
{
    return std::thread(
        [writeEnd, header = std::move(header), silentBytes, tail = std::move(tail)]()
        {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &set, nullptr);
            auto writeAll = [writeEnd](const char* bytes, size_t count)
            {
                for (size_t done = 0; done < count;)
                {
                    const ssize_t n = ::write(writeEnd, bytes + done, count - done);
                    if (n <= 0)
                        return false;
                    done += static_cast<size_t>(n);
                }
                return true;
            };
            const std::string silence(1 << 20, '\0');
            bool open = writeAll(header.data(), header.size());
            for (long long left = silentBytes; open && left > 0;
                 left -= static_cast<long long>(silence.size()))
                open = writeAll(silence.data(),
                                static_cast<size_t>(std::min<long long>(left, 1 << 20)));
            if (open)
                writeAll(tail.data(), tail.size());
            ::close(writeEnd);
        });
}
} // namespace

// The comparison with the library quiets what CInput says as it opens (why it refuses an input,
// on the C stream stderr), not standard error itself: a report written there while an input
// opens, as a fuzzer's timeout, a sanitizer's error or a deadly signal writes one, reaches it.
// The wave input fuzz target reads every input through this comparison.
TEST(InputTest, AReportWhileTheComparedInputOpensReachesStandardError)
{
    Zephal::Testing::CTempFolder folder("plughost-input-report");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(folder.WriteFile("refused.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)));
    const std::string refused = folder.Join("refused.wav");
    // A FIFO whose writer never comes: its opening waits until the alarm ends the process.
    const std::string waiting = folder.Join("waiting.fifo");
    ASSERT_EQ(0, ::mkfifo(waiting.c_str(), 0600));
    const std::string said = folder.Join("stderr.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const int log = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log < 0 || ::dup2(log, 2) < 0)
            ::_exit(2);
        const SInputEnd end = CompareWithLibrary(refused, refused, 64);
        if (end.opened)
            ::_exit(4);
        ::signal(SIGALRM, WriteReportAndEnd);
        ::alarm(1);
        CompareWithLibrary(refused, waiting, 64);
        ::_exit(5);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status))
        << "2 no log, 3 the report not written, 4 the input opened, 5 its opening ended";
    const std::string text = Testing::FileBytesAt(said);
    EXPECT_NE(std::string::npos, text.find(kReportWhileOpening)) << text;
    EXPECT_EQ(std::string::npos, text.find("plughost:")) << text;
}

// After a data size of 0, a file whose rest is a chain of chunks to its end (each an id of
// printable characters and a size that fits, padded to an even size but perhaps the last) holds
// metadata, whatever the ids: no audio, as the library reads it. Anything else there is audio
// of unknown length, whatever it spells (quiet A-law among it): as the library reads the same
// bytes said as 0xFFFFFFFF.
TEST(InputTest, ChunksAfterAnEmptyDataChunkInAFile)
{
    Zephal::Testing::CTempFolder folder("plughost-chain");
    ASSERT_TRUE(folder.IsValid());
    auto chunk = [](const std::string& id, const std::string& body, bool padded = true)
    {
        std::string bytes = id + std::string(4, '\0') + body;
        PutLittleEndian(bytes, 4, static_cast<uint32_t>(body.size()));
        return padded && body.size() % 2 == 1 ? bytes + '\0' : bytes;
    };
    const std::string md5 = chunk("MD5 ", std::string("\x1d\x8c\xd9\x8f\x00\xb2\x04\xe9\x80\x09"
                                                      "\x98\xec\xf8\x42\x7e\x01",
                                                      16));
    // Of an odd size.
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>\n";
    const std::string minf = chunk("minf", std::string(16, '\x02'));
    std::string overrun = md5;
    PutLittleEndian(overrun, 4, 17);
    struct SCase
    {
        const char* name;
        std::string after; // the bytes after the data size of 0
        bool chunks;
    };
    const SCase cases[] = {
        {"an MD5 chunk", md5, true},
        {"minf and _PMX chunks, the last of an odd size, padded", minf + chunk("_PMX", xmp), true},
        {"minf and _PMX chunks, the last one's padding left out", minf + chunk("_PMX", xmp, false),
         true},
        {"an MD5 chunk, then a byte", md5 + '\x01', false},
        {"an _PMX chunk's padding left out before another chunk", chunk("_PMX", xmp, false) + minf,
         false},
        {"an id of a character that is not printable", chunk(std::string("MD5\x7F"), "abcd"),
         false},
        {"a size one byte past the file's end", overrun, false},
        {"quiet A-law", std::string(8000, '\xD5'), false},
        {"quiet A-law ('U')", std::string(8000, '\x55'), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = ShapedHeaderWave(6, 8, 0, c.after);
        const size_t dataAt = DataChunk(bytes) + 8;
        std::string reference = bytes.substr(0, dataAt);
        if (!c.chunks)
        {
            reference = bytes;
            PutLittleEndian(reference, dataAt - 4, 0xFFFFFFFFu);
        }
        ASSERT_TRUE(folder.WriteFile("reference.wav", reference));
        ASSERT_TRUE(folder.WriteFile("input.wav", bytes));
        const SInputEnd end =
            CompareWithLibrary(folder.Join("reference.wav"), folder.Join("input.wav"), 512);
        EXPECT_TRUE(end.opened);
        EXPECT_TRUE(end.libraryOpened);
        EXPECT_EQ("", end.difference);
        const long long frames = c.chunks ? 0 : static_cast<long long>(c.after.size());
        EXPECT_EQ(frames, end.frames);
        EXPECT_EQ(frames, end.length);
        EXPECT_FALSE(end.cut) << end.cutReason;
    }
}

// A file whose data size is the length-unknown mark 0x7FFFF000 (a sparse file here, past 2 GiB):
// its data goes on to the file's end, past that size too, and its length is known; chunks after a
// data chunk of just that size (to the file's end) show that it is its true size.
TEST(InputTest, LengthUnknownMarkInFilesPast2GiB)
{
    Zephal::Testing::CTempFolder folder("plughost-marked");
    ASSERT_TRUE(folder.IsValid());
    const std::string written = LibraryWave(folder.Join("written.wav"), SF_FORMAT_PCM_16, 1, 1000);
    ASSERT_FALSE(written.empty());
    const size_t data = DataChunk(written) + 8;
    const long long mark = PlugHost::kWaveLengthUnknownMark;
    struct SCase
    {
        const char* name;
        long long dataBytes;  // the file's bytes after the data chunk's header
        std::string atTheEnd; // its last bytes
        long long frames;
    };
    const SCase cases[] = {
        {"2000 bytes past the size", mark + 2000, "", (mark + 2000) / 2},
        {"just the size", mark, "", mark / 2},
        {"just the size, then a LIST chunk", mark + 26, ListChunk(), mark / 2},
        {"just the size, then 6 bytes", mark + 6, std::string(6, '\x10'), (mark + 6) / 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string start = written;
        PutLittleEndian(start, 4, PlugHost::kWaveLengthUnknownMark + 36);
        PutLittleEndian(start, data - 4, PlugHost::kWaveLengthUnknownMark);
        const std::string path = folder.Join("marked.wav");
        ASSERT_TRUE(folder.WriteFile("marked.wav", start));
        ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(data + c.dataBytes)));
        if (!c.atTheEnd.empty())
        {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(data + c.dataBytes - c.atTheEnd.size()));
            file << c.atTheEnd;
            ASSERT_TRUE(static_cast<bool>(file));
        }
        SF_INFO info = {};
        SNDFILE* library = sf_open(folder.Join("written.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(nullptr, library);
        std::vector<float> expected(1000);
        ASSERT_EQ(1000, sf_readf_float(library, expected.data(), 1000));
        sf_close(library);

        PlugHost::SOptions options;
        options.input = path;
        PlugHost::CInput input;
        ASSERT_TRUE(input.Open(options, 0));
        EXPECT_EQ(c.frames, input.Frames());
        EXPECT_TRUE(input.IsLengthKnown());
        std::vector<std::vector<float>> channels(1, std::vector<float>(1000));
        ASSERT_EQ(1000, input.Read(channels, 1000));
        EXPECT_TRUE(channels[0] == expected);
        EXPECT_FALSE(input.IsCut());
    }
}

// A stream whose data size is the length-unknown mark 0x7FFFF000, as a program writing to a pipe
// leaves it, goes on past that size to its end (4 hours 40 minutes of 64-bit float stereo at 8 kHz
// here, its frames past the size marked), and its length is the frames read, not cut. A suite of
// its own: 2 GiB through a pipe take a while.
TEST(InputLongStreamTest, LengthUnknownMarkGoesOnPast2GiBThroughAPipe)
{
    const uint16_t channels = 2;
    std::string header("RIFF\x24\xF0\xFF\x7FWAVEfmt \x10\0\0\0", 20);
    for (const uint32_t value : {0x00020003u, 8000u, 8000u * 8 * channels, 0x00400010u})
        for (int i = 0; i < 4; ++i)
            header.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    header += "data";
    for (int i = 0; i < 4; ++i)
        header.push_back(static_cast<char>((PlugHost::kWaveLengthUnknownMark >> (8 * i)) & 0xFF));
    // Silence, then frames past the size whose samples are 0.5.
    const long long frameBytes = 8 * channels;
    const long long past = 1000;
    const long long frames = PlugHost::kWaveLengthUnknownMark / frameBytes + past;
    int ends[2];
    ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
    const std::vector<double> marks(static_cast<size_t>(past * channels), 0.5);
    std::thread writer = WriteIntoPipe(
        ends[1], header, (frames - past) * frameBytes,
        std::string(reinterpret_cast<const char*>(marks.data()), marks.size() * sizeof(double)));
    PlugHost::SOptions options;
    options.input = "/dev/fd/" + std::to_string(ends[0]);
    PlugHost::CInput input;
    const bool opened = input.Open(options, 0);
    long long read = 0;
    long long marked = 0;
    const int32_t block = 1 << 16;
    std::vector<std::vector<float>> blocks(channels, std::vector<float>(block));
    for (int32_t n = 0; opened && (n = input.Read(blocks, block)) > 0; read += n)
        marked += std::count(blocks[1].begin(), blocks[1].begin() + n, 0.5f);
    ::close(ends[0]);
    writer.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(frames, read);
    EXPECT_EQ(past, marked);
    EXPECT_EQ(frames, input.Frames());
    EXPECT_FALSE(input.IsCut()) << input.CutReason();
    EXPECT_TRUE(input.IsLengthKnown());
}

namespace
{

// The bytes of a WAV header of 64-bit float in 8 channels at 8 kHz in the form given, of a
// length not known (RIFF and RIFX: a data size of 0xFFFFFFFF) or, in RF64, declaring the data's
// bytes given.
std::string LongHeader(const char* form, unsigned long long dataBytes)
{
    const bool big = std::string(form) == "RIFX";
    std::string bytes;
    auto put = [&bytes, big](unsigned long long value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * (big ? count - 1 - i : i))) & 0xFF));
    };
    bytes += form;
    put(0xFFFFFFFFu, 4);
    bytes += "WAVE";
    if (std::string(form) == "RF64")
    {
        bytes += "ds64";
        put(28, 4);
        put(dataBytes + 4 + 36 + 24 + 8, 8);
        put(dataBytes, 8);
        put(dataBytes / 64, 8);
        put(0, 4);
    }
    bytes += "fmt ";
    put(16, 4);
    put(3, 2);
    put(8, 2);
    put(8000, 4);
    put(8000 * 64, 4);
    put(64, 2);
    put(64, 2);
    bytes += "data";
    put(0xFFFFFFFFu, 4);
    return bytes;
}

} // namespace

// RIFF and RIFX of a length not known, and RF64 declaring it, go on past 4 GiB to their data's
// end, as a file and through a pipe alike: the same frames (silence, then frames past 4 GiB whose
// samples are 0.5), and that many said, whole. The six readings run side by side (4 GiB each take a
// while); the files are sparse.
TEST(InputLongStreamTest, EveryFormGoesOnPast4GiB)
{
    Zephal::Testing::CTempFolder folder("plughost-past-4-gib");
    ASSERT_TRUE(folder.IsValid());
    const long long frameBytes = 64;
    const long long past = 1000;
    const long long silentBytes = (4ll << 30) + (64 << 10);
    const long long frames = silentBytes / frameBytes + past;
    const long long dataBytes = frames * frameBytes;
    struct SRun
    {
        std::string form;
        bool pipe = false;
        bool opened = false;
        long long read = 0;
        long long marked = 0;
        long long length = 0;
        bool cut = false;
        bool lengthKnown = false;
    };
    std::vector<SRun> runs;
    for (const char* form : {"RIFF", "RIFX", "RF64"})
        for (bool pipe : {false, true})
        {
            SRun run;
            run.form = form;
            run.pipe = pipe;
            runs.push_back(run);
        }
    // The frames past 4 GiB: samples of 0.5.
    auto marks = [](bool big)
    {
        std::string bytes;
        const double half = 0.5;
        uint64_t bits = 0;
        std::memcpy(&bits, &half, sizeof(bits));
        for (long long i = 0; i < 8 * past; ++i)
            for (int b = 0; b < 8; ++b)
                bytes.push_back(static_cast<char>((bits >> (8 * (big ? 7 - b : b))) & 0xFF));
        return bytes;
    };
    auto read = [&](SRun& run)
    {
        const std::string header = LongHeader(run.form.c_str(), dataBytes);
        const std::string tail = marks(run.form == "RIFX");
        int ends[2] = {-1, -1};
        std::thread writer;
        PlugHost::SOptions options;
        if (run.pipe)
        {
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return;
            options.input = "/dev/fd/" + std::to_string(ends[0]);
            writer = WriteIntoPipe(ends[1], header, silentBytes, tail);
        }
        else
        {
            options.input = folder.Join(run.form + ".wav");
            const int fd = ::open(options.input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const off_t at = static_cast<off_t>(header.size() + silentBytes);
            const bool written =
                fd >= 0 &&
                ::write(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size()) &&
                ::pwrite(fd, tail.data(), tail.size(), at) == static_cast<ssize_t>(tail.size());
            if (fd >= 0)
                ::close(fd);
            if (!written)
                return;
        }
        {
            // Gone before the writer is waited for: its copy of the pipe would keep a writer
            // whose stream was not read to its end writing.
            PlugHost::CInput input;
            run.opened = input.Open(options, 0);
            const int32_t block = 1 << 16;
            std::vector<std::vector<float>> blocks(8, std::vector<float>(block));
            for (int32_t n = 0; run.opened && (n = input.Read(blocks, block)) > 0; run.read += n)
                run.marked += std::count(blocks[1].begin(), blocks[1].begin() + n, 0.5f);
            run.length = input.Frames();
            run.cut = input.IsCut();
            run.lengthKnown = input.IsLengthKnown();
        }
        if (run.pipe)
        {
            ::close(ends[0]);
            writer.join();
        }
        else
            ::unlink(options.input.c_str());
    };
    std::vector<std::thread> readers;
    for (SRun& run : runs)
        readers.emplace_back(read, std::ref(run));
    for (std::thread& reader : readers)
        reader.join();
    for (const SRun& run : runs)
    {
        SCOPED_TRACE(run.form + (run.pipe ? ", through a pipe" : ", a file"));
        ASSERT_TRUE(run.opened);
        EXPECT_EQ(frames, run.read);
        EXPECT_EQ(past, run.marked);
        EXPECT_EQ(frames, run.length);
        EXPECT_FALSE(run.cut);
        EXPECT_TRUE(run.lengthKnown);
    }
}
