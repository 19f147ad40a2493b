// plughost's input as a user gives it: WAV headers of every shape, as files and as pipes,
// read as the sound-file library reads their frames, and what a pipe takes.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

namespace
{

using Testing::RunPlugHost;

// The fields of a WAV header, each as a test chooses it.
struct SWaveShape
{
    uint16_t format = 1; // PCM
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint16_t blockAlign = 2;
    uint32_t dataSize = 0;
    size_t padding = 0; // the bytes of a chunk before the fmt chunk ("JUNK")
};

// A header of the shape given followed by the frames given of the test's sine (the same in
// each channel), and the bytes given after them.
std::string ShapedWave(const SWaveShape& shape, long frames, const std::string& after = "")
{
    std::string bytes;
    auto put = [&bytes](uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "RIFF";
    put(0xFFFFFFFFu, 4);
    bytes += "WAVE";
    if (shape.padding > 0)
    {
        bytes += "JUNK";
        put(static_cast<uint32_t>(shape.padding), 4);
        bytes.append(shape.padding + (shape.padding & 1), '\0');
    }
    bytes += "fmt ";
    put(16, 4);
    put(shape.format, 2);
    put(shape.channels, 2);
    put(44100, 4);
    put(44100u * shape.channels * shape.bits / 8, 4);
    put(shape.blockAlign, 2);
    put(shape.bits, 2);
    bytes += "data";
    put(shape.dataSize, 4);
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < shape.channels; ++c)
            put(static_cast<uint16_t>(Testing::WaveSample(f)), 2);
    return bytes + after;
}

// An input handed to plughost as a file or through a FIFO.
class CInputFeed
{
public:
    CInputFeed(const std::string& path, const std::string& bytes, bool pipe) : m_Path(path)
    {
        if (pipe)
            m_Writer = std::make_unique<Testing::CFifoWriter>(path, bytes);
        else
            m_Valid = Testing::WriteBytes(path, bytes);
    }
    bool IsValid() const { return m_Writer ? m_Writer->IsValid() : m_Valid; }

private:
    std::string m_Path;
    std::unique_ptr<Testing::CFifoWriter> m_Writer;
    bool m_Valid = false;
};

// Runs the mono fixture on the input; answers the exit status, output and the frames written
// (-1: no output).
int RenderInput(const std::string& input, const std::string& output, std::string& out,
                long* written, const std::string& options = "")
{
    std::remove(output.c_str());
    const int status =
        RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO + "' --input '" + input +
                        "' --print-every 0 --output '" + output + "' " + options,
                    out, "env -u DISPLAY");
    FILE* file = std::fopen(output.c_str(), "rb");
    *written = file != nullptr ? static_cast<long>(Testing::WrittenFrames(output).size()) : -1;
    if (file != nullptr)
        std::fclose(file);
    return status;
}

// Writes frames of the test's sine with the sound-file library in the format given (in every
// channel).
bool WriteCodedWave(const std::string& path, int format, long frames, int channels = 1)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(f * channels + c)] = Testing::WaveSample(f) / 32768.0f;
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && whole;
}

// The first channel of a file as the sound-file library decodes it, every frame it counts.
std::vector<float> LibraryFrames(const std::string& path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> frames;
    if (file == nullptr || info.channels != 1)
        return frames;
    frames.resize(static_cast<size_t>(info.frames));
    frames.resize(static_cast<size_t>(
        std::max<sf_count_t>(0, sf_readf_float(file, frames.data(), info.frames))));
    sf_close(file);
    return frames;
}

} // namespace

// A frame is what the sound-file library reads: a sample of each channel, as the fmt chunk's
// channels and bits per sample give it, whatever block align the header says. The length the
// header declares is counted in those frames, as a file and through a pipe alike: a whole
// input renders whole (exit 0), one cut short fails (exit 1) and says so (the bytes missing,
// where no whole frame is).
TEST(PlugHostInputTest, AFrameIsAsWideAsItsSamples)
{
    struct SCase
    {
        const char* name;
        uint16_t channels;
        uint16_t blockAlign;
        uint32_t dataSize;
        long held; // the frames the data holds
        int exitCode;
        const char* said; // nullptr: no word of the end
    };
    const SCase cases[] = {
        {"stereo_align_2_whole", 2, 2, 600 * 4, 600, 0, nullptr},
        {"mono_align_1_whole", 1, 1, 600 * 2, 600, 0, nullptr},
        {"stereo_align_8_cut", 2, 8, 600 * 4, 300, 1,
         "plughost: rendered 300 of the input's 600 frames: the input could not be read to"},
        {"stereo_align_8_whole", 2, 8, 600 * 4, 600, 0, nullptr},
        {"stereo_3_bytes_short", 2, 4, 600 * 4 + 3, 600, 1,
         "plughost: rendered 600 of the input's 600 frames: the input could not be read to its "
         "end: its data is 3 bytes shorter than its header declares"},
        {"stereo_align_0_unknown", 2, 0, 0, 600, 0, nullptr},
        {"mono_align_0_unknown", 1, 0, 0xFFFFFFFFu, 600, 0, nullptr},
    };
    Zephal::Testing::CTempFolder folder("plughost-frames");
    ASSERT_TRUE(folder.IsValid());
    for (const SCase& c : cases)
        for (bool pipe : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (pipe ? " through a pipe" : " as a file"));
            SWaveShape shape;
            shape.channels = c.channels;
            shape.blockAlign = c.blockAlign;
            shape.dataSize = c.dataSize;
            const std::string input = folder.Join(std::string(c.name) + (pipe ? ".fifo" : ".wav"));
            CInputFeed feed(input, ShapedWave(shape, c.held), pipe);
            ASSERT_TRUE(feed.IsValid());
            std::string out;
            long written = 0;
            EXPECT_EQ(c.exitCode, RenderInput(input, folder.Join("out.wav"), out, &written)) << out;
            EXPECT_EQ(c.held, written) << out;
            if (c.said != nullptr)
            {
                EXPECT_NE(std::string::npos, out.find(c.said)) << out;
            }
            else
                EXPECT_EQ(std::string::npos, out.find("plughost: rendered")) << out;
        }
}

// A header is read to its data, or the input is refused with a message (exit 1): one cut
// anywhere before its data (inside the data chunk's size field too), one with no usable fmt
// chunk (none, or samples of no bits),
// one whose data does not start within the bound plughost reads a header in (whatever size it
// declares). A data chunk of size 0 followed by another chunk is empty: the chunk after it is
// no audio.
TEST(PlugHostInputTest, HeadersCutOrEmpty)
{
    SWaveShape whole;
    whole.dataSize = 2 * 1000;
    const std::string wave = ShapedWave(whole, 1000);
    SWaveShape farUnknown = whole;
    farUnknown.padding = 1 << 20;
    farUnknown.dataSize = 0xFFFFFFFFu;
    SWaveShape farZero = farUnknown;
    farZero.dataSize = 0;
    SWaveShape empty = whole;
    empty.dataSize = 0;
    std::string list = "LIST";
    list += std::string("\x0C\0\0\0INFOICMT\x00\0\0\0", 16);
    list += std::string(1990, 'x');
    const std::string noFormat = std::string("RIFF\xFF\xFF\xFF\xFFWAVEdata\x04\0\0\0\1\0\1\0", 24);
    // PCM of 0 bits per sample, its length unknown: once handed to the library through a pipe,
    // which looked through the endless stream for chunks.
    const std::string noBits = std::string("RIFF\xFF\xFF\xFF\xFFWAVEfmt \x10\0\0\0\x01\0\x01\0"
                                           "\x40\x1F\0\0\x80\x3E\0\0\0\0\0\0data\0\0\0\0"
                                           "\x01\x04LIST",
                                           50);
    const char* const cut = "its WAV header ends before its audio data";
    struct SCase
    {
        const char* name;
        std::string bytes;
        int exitCode;
        long written; // -1: none
        const char* said;
    };
    const SCase cases[] = {
        {"cut_at_36", wave.substr(0, 36), 1, -1, cut},
        {"cut_at_40", wave.substr(0, 40), 1, -1, cut},
        {"cut_at_41", wave.substr(0, 41), 1, -1, cut},
        {"cut_at_43", wave.substr(0, 43), 1, -1, cut},
        {"no_format", noFormat, 1, -1, "no usable format (fmt) chunk"},
        {"no_bits", noBits, 1, -1, "no usable format (fmt) chunk"},
        {"far_unknown", ShapedWave(farUnknown, 1000), 0, 1000, nullptr},
        {"far_zero", ShapedWave(farZero, 1000), 0, 1000, nullptr},
        {"empty_then_list", ShapedWave(empty, 0, list), 0, 0, nullptr},
    };
    Zephal::Testing::CTempFolder folder("plughost-headers");
    ASSERT_TRUE(folder.IsValid());
    for (const SCase& c : cases)
        for (bool pipe : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (pipe ? " through a pipe" : " as a file"));
            const std::string input = folder.Join(std::string(c.name) + (pipe ? ".fifo" : ".wav"));
            CInputFeed feed(input, c.bytes, pipe);
            ASSERT_TRUE(feed.IsValid());
            std::string out;
            long written = 0;
            EXPECT_EQ(c.exitCode, RenderInput(input, folder.Join("out.wav"), out, &written)) << out;
            EXPECT_EQ(c.written, written) << out;
            if (c.said != nullptr)
            {
                EXPECT_NE(std::string::npos, out.find(c.said)) << out;
            }
        }
}

// WAV files in compressed formats, written whole by the sound-file library, render whole and
// as the library decodes them, as files and through pipes (the library counts their frames by
// the codec's blocks), also when the header does not know the length; cut to half they fail,
// saying the frames their header declares. Whatever the block, the frames rendered are those
// the library decodes from the same bytes as a file, and no more: none past the data's end of
// a stream whose length is not known, none invented past a cut inside a block. GSM 6.10 departs
// from the library: a partial block is no audio (the library decodes one from an odd data
// size's padding byte, and from the bytes of a block cut short).
TEST(PlugHostInputTest, CompressedWavesRenderWhole)
{
    struct SCase
    {
        const char* name;
        int format;
        long long wholeBlockBytes; // the blocks of a codec whose partial block is no audio
    };
    const SCase cases[] = {
        {"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0},
        {"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 0},
        {"gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 65},
    };
    // GSM 6.10's frames of the data bytes given: its whole blocks' (320 frames in 65 bytes).
    auto wholeBlocks = [](const SCase& c, long long bytes, long long frames)
    { return c.wholeBlockBytes > 0 ? bytes / c.wholeBlockBytes * 320 : frames; };
    enum EShape
    {
        kWhole,
        kLengthUnknown,
        kHalf
    };
    Zephal::Testing::CTempFolder folder("plughost-coded");
    ASSERT_TRUE(folder.IsValid());
    const std::string output = folder.Join("out.wav");
    for (const SCase& c : cases)
    {
        const std::string file = folder.Join(std::string(c.name) + ".wav");
        ASSERT_TRUE(WriteCodedWave(file, c.format, 20000));
        const std::string bytes = Testing::ReadBytes(file);
        std::string unknown = bytes;
        const size_t data = unknown.find("data");
        ASSERT_NE(std::string::npos, data);
        const long long dataSize = static_cast<uint8_t>(bytes[data + 4]) |
                                   static_cast<uint8_t>(bytes[data + 5]) << 8 |
                                   static_cast<uint8_t>(bytes[data + 6]) << 16;
        const long frames = static_cast<long>(
            wholeBlocks(c, dataSize, static_cast<long long>(LibraryFrames(file).size())));
        ASSERT_GE(frames, 20000);
        unknown.replace(data + 4, 4, "\xFF\xFF\xFF\xFF", 4);
        // Cut inside a block, as half the bytes of a file mostly are.
        const std::string half = bytes.substr(0, bytes.size() / 2 + 1);
        for (EShape shape : {kWhole, kLengthUnknown, kHalf})
        {
            const std::string& input = shape == kWhole           ? bytes
                                       : shape == kLengthUnknown ? unknown
                                                                 : half;
            // What the library decodes from these bytes as a file.
            const std::string reference = folder.Join("reference.wav");
            ASSERT_TRUE(Testing::WriteBytes(reference, input));
            std::vector<float> decoded = LibraryFrames(reference);
            ASSERT_FALSE(decoded.empty());
            decoded.resize(static_cast<size_t>(
                wholeBlocks(c,
                            std::min<long long>(dataSize, static_cast<long long>(input.size()) -
                                                              static_cast<long long>(data + 8)),
                            static_cast<long long>(decoded.size()))));
            // Through /dev/stdin fed by a pipe, as a program writing WAV gives it.
            if (shape != kWhole)
            {
                SCOPED_TRACE(std::string(c.name) + " through /dev/stdin");
                std::remove(output.c_str());
                std::string out;
                EXPECT_EQ(shape == kHalf ? 1 : 0,
                          RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                          "' --input /dev/stdin --block 4096 --print-every 0 "
                                          "--output '" +
                                          output + "'",
                                      out, "cat '" + reference + "' | env -u DISPLAY"))
                    << out;
                EXPECT_EQ(decoded.size(), Testing::WrittenFrames(output).size()) << out;
            }
            for (bool pipe : {false, true})
                for (int block : {64, 512, 4096})
                {
                    // Every block through a pipe, where the stream's end is found as it comes.
                    if (block != 512 && (!pipe || shape == kWhole))
                        continue;
                    SCOPED_TRACE(std::string(c.name) +
                                 (shape == kWhole           ? " whole"
                                  : shape == kLengthUnknown ? " of unknown length"
                                                            : " cut to half") +
                                 (pipe ? " through a pipe" : " as a file") + ", block " +
                                 std::to_string(block));
                    const std::string path =
                        folder.Join(std::string(c.name) + (pipe ? ".in.fifo" : ".in.wav"));
                    CInputFeed feed(path, input, pipe);
                    ASSERT_TRUE(feed.IsValid());
                    std::string out;
                    long written = 0;
                    const int status = RenderInput(path, output, out, &written,
                                                   "--block " + std::to_string(block));
                    EXPECT_EQ(std::string::npos, out.find("4294967295")) << out;
                    EXPECT_EQ(static_cast<long>(decoded.size()), written) << out;
                    if (shape == kHalf)
                    {
                        EXPECT_EQ(1, status) << out;
                        EXPECT_NE(std::string::npos,
                                  out.find(" of the input's " + std::to_string(frames) +
                                           " frames: the input could not be read to its end"))
                            << out;
                    }
                    else
                    {
                        EXPECT_EQ(0, status) << out;
                        EXPECT_EQ(std::string::npos, out.find("plughost: rendered")) << out;
                    }
                    // The frames in order, at the fixture's gain.
                    const std::vector<float> rendered = Testing::WrittenFrames(output);
                    const size_t compared = std::min(rendered.size(), decoded.size());
                    size_t loudest = 0;
                    for (size_t f = 0; f < std::min<size_t>(compared, 1000); ++f)
                        if (std::fabs(decoded[f]) > std::fabs(decoded[loudest]))
                            loudest = f;
                    if (compared == 0 || decoded[loudest] == 0.0f)
                        continue;
                    const float gain = rendered[loudest] / decoded[loudest];
                    EXPECT_GT(gain, 0.1f);
                    for (size_t f = 0; f < compared; ++f)
                    {
                        EXPECT_NEAR(gain * decoded[f], rendered[f], 1e-4) << f;
                        if (HasFailure())
                            break;
                    }
                }
        }
    }
}

// MPEG Layer III frames the library writes, in a WAV file (format tag 0x55); empty where the
// library does not write them.
std::string MpegInWave(const Zephal::Testing::CTempFolder& folder, long frames)
{
    const std::string path = folder.Join("input.mp3");
    if (!WriteCodedWave(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, frames))
        return std::string();
    const std::string mpeg = Testing::ReadBytes(path);
    std::string bytes;
    auto put = [&bytes](uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const uint32_t padded = static_cast<uint32_t>(mpeg.size() + (mpeg.size() & 1));
    bytes += "RIFF";
    put(4 + 8 + 30 + 8 + padded, 4);
    bytes += "WAVEfmt ";
    put(30, 4);
    put(0x55, 2);
    put(1, 2);
    put(44100, 4);
    put(16000, 4);
    put(1, 2);
    put(0, 2);
    // MPEG Layer III's 12 bytes: id, flags, block size, frames per block, codec delay.
    put(12, 2);
    put(1, 2);
    put(2, 4);
    put(418, 2);
    put(1, 2);
    put(1393, 2);
    bytes += "data";
    put(static_cast<uint32_t>(mpeg.size()), 4);
    return bytes + mpeg + std::string(mpeg.size() & 1, '\0');
}

// A pipe is read only as WAV: another stream is refused with a message (exit 1) before any
// decoder of the sound-file library sees it, so bytes that would crash one do no harm. The
// same bytes as a file go to the library's detection, which refuses them; another format as a
// file is read. So is MPEG Layer III in WAV, which the library decodes otherwise through a pipe
// (it looks for a tag at a file's end first): a pipe refuses it and says so.
TEST(PlugHostInputTest, APipeTakesOnlyWave)
{
    Zephal::Testing::CTempFolder folder("plughost-pipes");
    ASSERT_TRUE(folder.IsValid());
    const std::string twelve("\xff\xff\x54\xb4\xfa\x8e\x63\x80\x52\x52\x46\x46", 12);
    const std::string flac = folder.Join("input.flac");
    ASSERT_TRUE(WriteCodedWave(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3000));
    const std::string mpeg = MpegInWave(folder, 44100);
    ASSERT_FALSE(mpeg.empty());
    ASSERT_TRUE(folder.WriteFile("mpeg.wav", mpeg));
    const std::string output = folder.Join("out.wav");
    const char* const refused = "a pipe is read only as WAV";
    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const SCase cases[] = {
        {"twelve_bytes", twelve, refused},
        {"flac", Testing::ReadBytes(flac), refused},
        {"empty", "", "it is empty: no bytes came to read"},
        {"mpeg_layer_3_in_wav", mpeg,
         "it is MPEG Layer III in WAV, which plughost reads only from a file"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string input = folder.Join(std::string(c.name) + ".bin");
        ASSERT_TRUE(Testing::WriteBytes(input, c.bytes));
        std::string out;
        EXPECT_EQ(1,
                  RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                  "' --input /dev/stdin --print-every 0 --output '" + output + "'",
                              out, "cat '" + input + "' |"))
            << out;
        EXPECT_NE(std::string::npos, out.find(c.said)) << out;
    }
    std::string out;
    long written = 0;
    EXPECT_EQ(1, RenderInput(folder.Join("twelve_bytes.bin"), output, out, &written)) << out;
    EXPECT_NE(std::string::npos, out.find("plughost: cannot open")) << out;
    EXPECT_EQ(0, RenderInput(flac, output, out, &written)) << out;
    EXPECT_EQ(3000, written) << out;
    EXPECT_EQ(0, RenderInput(folder.Join("mpeg.wav"), output, out, &written)) << out;
    EXPECT_EQ(44100, written) << out;
}

// A file cut short in a format plughost does not read itself fails as cut (exit 1), saying the
// frames its header declares, having rendered what the library reads from it: the length the
// file declares is compared with what was decoded, whatever the format.
TEST(PlugHostInputTest, FilesCutShortInEveryFormatFail)
{
    struct SCase
    {
        const char* name;
        int format;
    };
    const SCase cases[] = {
        {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
        {"rifx", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG},
        {"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
        {"au", SF_FORMAT_AU | SF_FORMAT_PCM_16},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    };
    Zephal::Testing::CTempFolder folder("plughost-formats");
    ASSERT_TRUE(folder.IsValid());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string whole = folder.Join(std::string(c.name) + ".whole");
        ASSERT_TRUE(WriteCodedWave(whole, c.format, 20000));
        const std::string bytes = Testing::ReadBytes(whole);
        const std::string cut = folder.Join(std::string(c.name) + ".cut");
        ASSERT_TRUE(Testing::WriteBytes(cut, bytes.substr(0, bytes.size() / 2)));
        const long held = static_cast<long>(LibraryFrames(cut).size());
        ASSERT_GT(held, 0);
        std::string out;
        long written = 0;
        EXPECT_EQ(1, RenderInput(cut, folder.Join("out.wav"), out, &written)) << out;
        EXPECT_EQ(held, written) << out;
        EXPECT_NE(std::string::npos,
                  out.find("plughost: rendered " + std::to_string(held) +
                           " of the input's 20000 frames: the input could not be read to its end"))
            << out;
        EXPECT_EQ(0, RenderInput(whole, folder.Join("out.wav"), out, &written)) << out;
        EXPECT_EQ(20000, written) << out;
    }
}

// Inputs plughost cannot read are refused with a message that says what they are (exit 1), and
// no run says a length its input does not have; a header's second data chunk is no audio, in a
// file as in a pipe, and of two format chunks the first is the input's.
TEST(PlugHostInputTest, OddInputsSaidAsTheyAre)
{
    Zephal::Testing::CTempFolder folder("plughost-odd");
    ASSERT_TRUE(folder.IsValid());
    const std::string output = folder.Join("out.wav");
    const std::string wide = folder.Join("wide.wav");
    ASSERT_TRUE(WriteCodedWave(wide, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100, 65));
    const std::string ogg = folder.Join("cut.ogg");
    ASSERT_TRUE(WriteCodedWave(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 20000));
    const std::string oggBytes = Testing::ReadBytes(ogg);
    ASSERT_TRUE(Testing::WriteBytes(ogg, oggBytes.substr(0, oggBytes.size() * 9 / 10)));
    struct SCase
    {
        const char* name;
        std::string input;
        const char* said;
    };
    const SCase cases[] = {
        {"a folder", folder.GetPath(), "it is a folder, not a sound file"},
        {"/dev/null", "/dev/null", "it is empty: no bytes came to read"},
        {"/dev/zero", "/dev/zero", "it is not WAV (it does not start with RIFF/WAVE)"},
        {"65 channels", wide, "has 65 channels: plughost reads at most 64 channels"},
        {"a cut Ogg file", ogg, "frames of the input (its length unknown): the input could not"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string out;
        long written = 0;
        EXPECT_EQ(1, RenderInput(c.input, output, out, &written)) << out;
        EXPECT_NE(std::string::npos, out.find(c.said)) << out;
        EXPECT_EQ(std::string::npos, out.find("9223372036854775807")) << out;
        EXPECT_EQ(std::string::npos, out.find("a pipe is read only")) << out;
    }

    // fmt (mono), data of 100 frames, data of 50 frames; and fmt (mono), fmt (stereo), data of
    // unknown length holding 100 mono frames.
    std::string twoData = Testing::WaveBytes(100, 200);
    twoData += "data";
    twoData += std::string("\x64\0\0\0", 4) + std::string(100, '\x10');
    std::string twoFormats = Testing::WaveBytes(100, Testing::kUnknownWaveLength);
    std::string stereo = twoFormats.substr(12, 24);
    stereo[10] = 2;
    twoFormats.insert(36, stereo);
    struct SShape
    {
        const char* name;
        std::string bytes;
    };
    const SShape shapes[] = {{"two data chunks", twoData}, {"two format chunks", twoFormats}};
    for (const SShape& shape : shapes)
        for (bool pipe : {false, true})
        {
            SCOPED_TRACE(std::string(shape.name) + (pipe ? " through a pipe" : " as a file"));
            const std::string input = folder.Join(pipe ? "input.fifo" : "input.wav");
            CInputFeed feed(input, shape.bytes, pipe);
            ASSERT_TRUE(feed.IsValid());
            std::string out;
            long written = 0;
            EXPECT_EQ(0, RenderInput(input, output, out, &written)) << out;
            EXPECT_EQ(100, written) << out;
        }
}

// An input's sample rate is held to the range of --rate, as a file and through a pipe: outside
// it the input is refused with a message that says so (exit 1, nothing written); at its edges
// it is read whole. Below it, every instance would grow the analyzer's tables to their cap
// whatever the input's length (a one-frame file of 1 Hz took 152 MB a stereo instance).
TEST(PlugHostInputTest, AnInputsRateIsHeldToTheRangeOfRate)
{
    Zephal::Testing::CTempFolder folder("plughost-rate");
    ASSERT_TRUE(folder.IsValid());
    const std::string output = folder.Join("out.wav");
    struct SCase
    {
        uint32_t rate;
        bool read;
    };
    const SCase cases[] = {{1, false},     {999, false},    {1000, true},
                           {768000, true}, {768001, false}, {0x7FFFFFFF, false}};
    for (const SCase& c : cases)
        for (bool pipe : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.rate) + " Hz" +
                         (pipe ? " through a pipe" : " as a file"));
            std::string bytes = Testing::WaveBytes(100, 200);
            for (int i = 0; i < 4; ++i)
            {
                bytes[24 + static_cast<size_t>(i)] = static_cast<char>(c.rate >> (8 * i) & 0xFF);
                bytes[28 + static_cast<size_t>(i)] =
                    static_cast<char>((2ull * c.rate) >> (8 * i) & 0xFF);
            }
            const std::string input = folder.Join(pipe ? "input.fifo" : "input.wav");
            CInputFeed feed(input, bytes, pipe);
            ASSERT_TRUE(feed.IsValid());
            std::string out;
            long written = 0;
            const int status = RenderInput(input, output, out, &written);
            if (c.read)
            {
                EXPECT_EQ(0, status) << out;
                EXPECT_EQ(100, written) << out;
                continue;
            }
            EXPECT_EQ(1, status) << out;
            EXPECT_EQ(-1, written) << out;
            const std::string said = "its sample rate, " + std::to_string(c.rate) +
                                     " Hz, is outside the rates the instances are run at (1000 "
                                     "to 768000 Hz)";
            EXPECT_NE(std::string::npos, out.find(said)) << out;
        }
}

#endif
