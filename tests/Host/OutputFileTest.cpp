// plughost's output file: a whole WAV file at every instant, read back by libsndfile, and RF64
// once its sizes no longer fit a WAV header (seen with the threshold lowered, not 4 GiB written).

#include "Host/OutputFile.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OutputFileTests
{

using PlugHost::COutputFile;
using Zephal::Testing::CTempFolder;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint64_t Little(const std::string& bytes, size_t at, int size)
{
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// What the file's header declares, checked for consistency with the file: the RIFF (or RF64)
// holds its chunks exactly, the data chunk last, and no byte is declared that the file lacks.
struct SDeclared
{
    bool whole = false;
    bool rf64 = false;
    uint64_t frames = 0;
    std::string why;
};

SDeclared Declared(const std::string& path, int channels)
{
    SDeclared d;
    const std::string bytes = ReadAll(path);
    if (bytes.size() < COutputFile::HeaderSize())
    {
        d.why = "shorter than a header: " + std::to_string(bytes.size());
        return d;
    }
    d.rf64 = bytes.compare(0, 4, "RF64") == 0;
    if (!d.rf64 && bytes.compare(0, 4, "RIFF") != 0)
    {
        d.why = "no RIFF";
        return d;
    }
    uint64_t riff = Little(bytes, 4, 4);
    uint64_t data = 0;
    size_t at = 12;
    size_t dataAt = 0;
    while (at + 8 <= bytes.size() && dataAt == 0)
    {
        const std::string id = bytes.substr(at, 4);
        uint64_t size = Little(bytes, at + 4, 4);
        if (id == "ds64")
        {
            riff = Little(bytes, at + 8, 8);
            data = Little(bytes, at + 16, 8);
        }
        if (id == "fmt " && (size < 18 || Little(bytes, at + 24, 2) != 0))
            d.why = "a float format without its size extension";
        if (id == "data")
        {
            dataAt = at + 8;
            if (!d.rf64)
                data = size;
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (dataAt == 0)
        d.why = "no data chunk";
    else if (dataAt + data != riff + 8)
        d.why = "the data chunk is not the RIFF's end: " + std::to_string(dataAt + data) + " vs " +
                std::to_string(riff + 8);
    else if (riff + 8 > bytes.size())
        d.why = "declares more than the file holds";
    else if (data % (4u * static_cast<uint64_t>(channels)) != 0)
        d.why = "a part of a frame";
    d.frames = data / (4u * static_cast<uint64_t>(channels));
    d.whole = d.why.empty();
    return d;
}

// libsndfile's reading: frames and samples (empty when it refuses the file).
std::vector<float> LibraryReads(const std::string& path, int* format, int64_t* frames)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples;
    *frames = -1;
    if (file == nullptr)
        return samples;
    *format = info.format & SF_FORMAT_TYPEMASK;
    *frames = info.frames;
    samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// Writes a block of a ramp (each channel its own), noting the samples written.
void WriteBlock(COutputFile& output, std::vector<std::vector<float>>& channels,
                std::vector<float>& expected, int64_t at, int count)
{
    const size_t block = channels.front().size();
    for (size_t f = 0; f < block; ++f)
        for (int ch = 0; ch < count; ++ch)
        {
            const float v = static_cast<float>((at + static_cast<int64_t>(f)) % 977) / 977.0f -
                            0.5f + 0.001f * static_cast<float>(ch);
            channels[static_cast<size_t>(ch)][f] = v;
            expected.push_back(v);
        }
    output.Write(channels, static_cast<int32_t>(block));
}

struct SOutputCase
{
    const char* name;
    int channels;
    uint64_t largestWave; // past it, RF64
    int seconds10;        // tenths of a second written
};

// At each instant (opened, before the first update, after updates, closed) the file is a whole
// WAV file that declares at most what it holds and at most a second less; closed, libsndfile
// reads every frame and sample back, as WAV or, past the threshold, as RF64.
TEST(OutputFileTest, TheFileIsWholeAtEveryInstant)
{
    const SOutputCase cases[] = {
        {"mono", 1, 0xFFFFFFFFu, 25},
        {"stereo", 2, 0xFFFFFFFFu, 25},
        {"three channels", 3, 0xFFFFFFFFu, 12},
        {"mono past the threshold", 1, 200000, 25},
        {"stereo, RF64 after its first second", 2, 100, 15},
    };
    const int rate = 8000;
    const int32_t block = 400;
    for (const SOutputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("output-file");
        ASSERT_TRUE(folder.IsValid());
        const std::string path = folder.Join("out.wav");
        COutputFile output;
        output.SetLargestWave(c.largestWave);
        ASSERT_TRUE(output.Open(path, rate, c.channels));
        std::vector<float> expected;
        std::vector<std::vector<float>> channels(static_cast<size_t>(c.channels),
                                                 std::vector<float>(block));
        const int64_t total = static_cast<int64_t>(c.seconds10) * rate / 10;
        for (int64_t written = 0; written <= total; written += block)
        {
            // Looked at every quarter of a second, and at the end.
            if (written % (rate / 4) != 0 && written != total)
            {
                WriteBlock(output, channels, expected, written, c.channels);
                continue;
            }
            const SDeclared now = Declared(path, c.channels);
            ASSERT_TRUE(now.whole) << now.why << " after " << written << " frames";
            EXPECT_LE(now.frames, static_cast<uint64_t>(written));
            EXPECT_LE(static_cast<uint64_t>(written) - now.frames, static_cast<uint64_t>(rate));
            SF_INFO info = {};
            SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
            EXPECT_NE(nullptr, file) << sf_strerror(nullptr) << " after " << written;
            if (file != nullptr)
                sf_close(file);
            EXPECT_EQ(static_cast<int64_t>(now.frames), info.frames) << "after " << written;
            if (written == total)
                break;
            WriteBlock(output, channels, expected, written, c.channels);
        }
        ASSERT_TRUE(output.Close());
        const SDeclared closed = Declared(path, c.channels);
        EXPECT_TRUE(closed.whole) << closed.why;
        EXPECT_EQ(static_cast<uint64_t>(total), closed.frames);
        const bool rf64 = COutputFile::HeaderSize() - 8 + expected.size() * 4 > c.largestWave;
        EXPECT_EQ(rf64, closed.rf64);
        int format = 0;
        int64_t frames = 0;
        const std::vector<float> samples = LibraryReads(path, &format, &frames);
        EXPECT_EQ(rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV, format);
        EXPECT_EQ(total, frames);
        EXPECT_TRUE(samples == expected) << "the samples read back differ";
    }
}

// Past 4 GiB the header is RF64 whatever the threshold: the sizes go to ds64 and the 32-bit
// fields say "see ds64"; just under, it is still a plain WAV header that does not wrap.
TEST(OutputFileTest, AHeaderPastFourGibibytesIsRF64)
{
    const uint64_t fits = 0xFFFFFFFFu - (COutputFile::HeaderSize() - 8);
    const uint64_t under = fits - fits % 8;
    const std::vector<unsigned char> wave = COutputFile::Header(48000, 2, under);
    const std::string w(wave.begin(), wave.end());
    EXPECT_EQ("RIFF", w.substr(0, 4));
    EXPECT_EQ(COutputFile::HeaderSize() - 8 + under, Little(w, 4, 4));
    EXPECT_EQ(under, Little(w, w.size() - 4, 4));

    const uint64_t past = 5ull << 30;
    const std::vector<unsigned char> big = COutputFile::Header(48000, 2, past);
    const std::string b(big.begin(), big.end());
    ASSERT_EQ(COutputFile::HeaderSize(), b.size());
    EXPECT_EQ("RF64", b.substr(0, 4));
    EXPECT_EQ(0xFFFFFFFFu, Little(b, 4, 4));
    EXPECT_EQ("ds64", b.substr(12, 4));
    EXPECT_EQ(COutputFile::HeaderSize() - 8 + past, Little(b, 20, 8));
    EXPECT_EQ(past, Little(b, 28, 8));
    EXPECT_EQ(past / 8, Little(b, 36, 8));
    EXPECT_EQ("data", b.substr(b.size() - 8, 4));
    EXPECT_EQ(0xFFFFFFFFu, Little(b, b.size() - 4, 4));
}

// Through a descriptor the process holds (standard output's file): the WAV starts where the
// descriptor stands, what was before it stays, and the descriptor is left past the WAV's end,
// as any program's output leaves it. A descriptor opened for appending, where the header could
// not be rewritten in place, is refused and its file left as it was.
TEST(OutputFileTest, ThroughADescriptorTheWaveStartsWhereItStands)
{
    CTempFolder folder("output-file-descriptor");
    ASSERT_TRUE(folder.IsValid());
    const std::string before = "what the descriptor wrote first\n";
    for (const bool append : {false, true})
    {
        SCOPED_TRACE(append ? "opened for appending" : "a file");
        const std::string path = folder.Join(append ? "appended" : "written");
        ASSERT_TRUE(folder.WriteFile(append ? "appended" : "written", before));
        const int fd = open(path.c_str(), O_WRONLY | (append ? O_APPEND : 0));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(static_cast<off_t>(before.size()), lseek(fd, 0, SEEK_END));
        COutputFile output;
        if (append)
        {
            EXPECT_FALSE(output.OpenDescriptor(fd, "standard output", 8000, 1));
            close(fd);
            EXPECT_EQ(before, ReadAll(path));
            continue;
        }
        ASSERT_TRUE(output.OpenDescriptor(fd, "standard output", 8000, 1));
        std::vector<std::vector<float>> channels(1, std::vector<float>(400));
        std::vector<float> expected;
        for (int64_t at = 0; at < 12000; at += 400)
            WriteBlock(output, channels, expected, at, 1);
        ASSERT_TRUE(output.Close());
        const off_t end = lseek(fd, 0, SEEK_CUR);
        close(fd);
        const std::string bytes = ReadAll(path);
        EXPECT_EQ(static_cast<off_t>(bytes.size()), end);
        ASSERT_EQ(0, bytes.compare(0, before.size(), before));
        const std::string wave = folder.Join("wave");
        ASSERT_TRUE(folder.WriteFile("wave", bytes.substr(before.size())));
        const SDeclared declared = Declared(wave, 1);
        EXPECT_TRUE(declared.whole) << declared.why;
        int format = 0;
        int64_t frames = 0;
        EXPECT_TRUE(LibraryReads(wave, &format, &frames) == expected);
        EXPECT_EQ(12000, frames);
    }
}

} // namespace OutputFileTests
