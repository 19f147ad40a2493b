// plughost's reading of its input (CInput), in the test's process: WAV inputs of every
// encoding, channel count, layout, length and cut read as a file, through a FIFO and through a
// pipe give the frames and samples the sound-file library reads from the same bytes as a file,
// whatever the block; a stream of a codec's blocks of unknown length goes on past the data
// chunks it is given to the library in without a seam.

#include "Host/WaveReading.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Testing::CompareWithLibrary;
using Testing::CWayIn;
using Testing::EWayIn;
using Testing::SInputEnd;

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bytes of a WAV file the library writes in the encoding given: a sine in each channel,
// each channel its own; empty where the library does not write that encoding with that many
// channels.
std::string LibraryWave(const std::string& path, int encoding, int channels, long frames)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | encoding;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return std::string();
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(f * channels + c)] =
                static_cast<float>(0.6 * std::sin(0.013 * (c + 1) * static_cast<double>(f)));
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && whole ? FileBytes(path) : std::string();
}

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
                            frames = declared.frames;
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
// small chunks here) it goes on as one stream. Its end, inside a block or at one's end, is where
// the library ends the same bytes as a file.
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
                                   {EWayIn::kPipe});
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
