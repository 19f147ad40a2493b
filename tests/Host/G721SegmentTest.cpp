// G.721 read in segments (a stream of unknown length, a file past what one data chunk holds):
// plughost's input gives the samples the library decodes from the whole as one file, bit for
// bit, also across the boundaries of the chunks it is read in, where the audio is silence or a
// constant (which a decoder started again there does not decode as one that read the whole).
// Where one decoder cannot read it all, the run is told where its samples may differ.

#include "Host/Input.h"
#include "Host/WaveReading.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Named: the tests are built together (unity builds), and others' helpers have the same names.
namespace G721Segment
{

constexpr long kFrames = 96000;

// A G.721 WAV the library writes of the audio that a decoder started again does not forget:
// digital silence, a constant, tone bursts with silent gaps, speech-like bursts with pauses held
// at -1 LSB, and a constant of -1 LSB, in stretches of 8000 frames (over and over).
std::string G721Wave(const Zephal::Testing::CTempFolder& folder)
{
    const std::string path = folder.Join("written.wav");
    SF_INFO info = {};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_G721_32;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return std::string();
    const float lsb = 1.0f / 32768.0f;
    std::vector<float> samples(static_cast<size_t>(kFrames));
    for (long f = 0; f < kFrames; ++f)
    {
        const long at = f % 8000;
        float v = 0.0f;
        switch (f / 8000 % 5)
        {
        case 0:
            break;
        case 1:
            v = 0.25f;
            break;
        case 2:
            v = at % 2000 < 500 ? static_cast<float>(0.5 * std::sin(0.07 * f)) : 0.0f;
            break;
        case 3:
            v = at % 1600 < 700 ? static_cast<float>(0.3 * std::sin(0.031 * f) *
                                                     std::sin(0.0019 * f) * std::sin(0.23 * f))
                                : -lsb;
            break;
        default:
            v = -lsb;
        }
        samples[static_cast<size_t>(f)] = v;
    }
    const bool whole = sf_writef_float(file, samples.data(), kFrames) == kFrames;
    return sf_close(file) == 0 && whole ? Testing::FileBytesAt(path) : std::string();
}

using Testing::PutLittleEndian;

// The library's frames of the file given, read whole.
std::vector<float> LibraryFrames(const std::string& path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<float> frames(static_cast<size_t>(info.frames));
    frames.resize(static_cast<size_t>(sf_readf_float(file, frames.data(), info.frames)));
    sf_close(file);
    return frames;
}

struct SRead
{
    bool opened = false;
    std::vector<float> frames;
    std::string said; // what the input wrote on stderr
};

// The frames CInput reads from the path given, in blocks of 1000.
SRead InputFrames(const std::string& path, uint32_t segmentBytes,
                  long long decoderBytes = PlugHost::CInput::kDecoderBytes)
{
    SRead read;
    PlugHost::SOptions options;
    options.input = path;
    PlugHost::CInput input(segmentBytes, decoderBytes);
    testing::internal::CaptureStderr();
    read.opened = input.Open(options, 0) && input.Channels() == 1;
    std::vector<std::vector<float>> block(1, std::vector<float>(1000));
    for (int32_t n = 0; read.opened && (n = input.Read(block, 1000)) > 0;)
        read.frames.insert(read.frames.end(), block[0].begin(), block[0].begin() + n);
    read.said = testing::internal::GetCapturedStderr();
    return read;
}

// The samples that differ (bit for bit) and the first of them, said.
std::string Differences(const std::vector<float>& have, const std::vector<float>& want)
{
    if (have.size() != want.size())
        return std::to_string(have.size()) + " frames where the library reads " +
               std::to_string(want.size());
    long differ = 0;
    size_t first = 0;
    for (size_t i = have.size(); i-- > 0;)
        if (std::memcmp(&have[i], &want[i], sizeof(float)) != 0)
        {
            ++differ;
            first = i;
        }
    return differ == 0 ? std::string()
                       : std::to_string(differ) + " samples differ, the first at frame " +
                             std::to_string(first) + ": " + std::to_string(have[first]) +
                             " where the library reads " + std::to_string(want[first]);
}

class G721SegmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        m_Written = G721Wave(m_Folder);
        ASSERT_FALSE(m_Written.empty());
        m_Data = m_Written.find("data", 12) + 8;
        ASSERT_GT(m_Written.size(), m_Data + 40000);
        ASSERT_TRUE(m_Folder.WriteFile("reference.wav", m_Written));
        m_Library = LibraryFrames(m_Folder.Join("reference.wav"));
        ASSERT_GE(m_Library.size(), static_cast<size_t>(kFrames));
    }

    Zephal::Testing::CTempFolder m_Folder{"plughost-g721-segments"};
    std::string m_Written;
    size_t m_Data = 0;
    std::vector<float> m_Library;
};

// Read in data chunks of 4 KiB to 16 KiB (68 to 272 blocks of 60 bytes), the boundaries fall in
// every kind of stretch: a stream of unknown length, a file of unknown length and one of known
// length, each way in, give the library's samples of the whole file, and the run is told nothing.
TEST_F(G721SegmentTest, ReadsAsOneDecoderAcrossItsSegments)
{
    std::string unknown = m_Written;
    PutLittleEndian(unknown, 4, 0xFFFFFFFFu);
    PutLittleEndian(unknown, m_Data - 4, 0xFFFFFFFFu);
    for (uint32_t segmentBytes : {4096u, 9000u, 16384u})
        for (bool lengthKnown : {false, true})
            for (Testing::EWayIn way : {Testing::EWayIn::kPipe, Testing::EWayIn::kFile})
            {
                SCOPED_TRACE(std::to_string(segmentBytes) + "-byte segments, " +
                             (lengthKnown ? "length known, through " : "length unknown, through ") +
                             Testing::WayInName(way));
                Testing::CWayIn in(
                    m_Folder.Join(way == Testing::EWayIn::kFile ? "input.wav" : "input.fifo"),
                    lengthKnown ? m_Written : unknown, way);
                ASSERT_TRUE(in.IsValid());
                const SRead read = InputFrames(in.Path(), segmentBytes);
                ASSERT_TRUE(read.opened);
                EXPECT_EQ("", Differences(read.frames, m_Library));
                EXPECT_EQ("", read.said);
            }
}

// Where one decoder cannot read it all (here, given 8160 bytes at most: 136 blocks), the next
// goes on from the last bytes of the one before; what it decodes up to there is the library's,
// and the run is told once where the samples may differ.
TEST_F(G721SegmentTest, SaysWhereAnotherDecoderGoesOn)
{
    ASSERT_TRUE(m_Folder.WriteFile("input.wav", m_Written));
    const SRead read = InputFrames(m_Folder.Join("input.wav"), 4096, 8192);
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(m_Library.size(), read.frames.size());
    EXPECT_TRUE(std::equal(m_Library.begin(), m_Library.begin() + 136 * 120, read.frames.begin()));
    EXPECT_EQ("plughost: " + m_Folder.Join("input.wav") +
                  ": libsndfile decodes 16320 frames of it with one decoder; from frame 16320 on "
                  "(and every 8160 frames after) another goes on from the last 4080 bytes before, "
                  "and its samples may differ slightly from one decoder's after silence or a "
                  "constant\n",
              read.said);
}

} // namespace G721Segment
