// plughost's reading of its input (CInput, in the test's process) of WAV as programs writing to
// a pipe leave it, saved to a file or through a pipe: their marks of a length not known, RF64
// whose sizes were left 0, and a stream so short that the library takes it in whole while it
// opens. Each reads the frames and samples the sound-file library reads from the same bytes as
// a file whose header says its length is not known (0xFFFFFFFF), whatever the block.

#include "Host/PipeWriters.h"
#include "Host/WaveInputs.h"
#include "Host/WaveReading.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Named, and holding the tests too: the unity build puts this file beside others with helpers
// of the same names.
namespace InputPipeWriters
{

using Testing::CWayIn;
using Testing::EWayIn;
using Testing::SInputEnd;

using Testing::PutLittleEndian;

// The audio data of a WAV file the library writes in the encoding given: a sine in each
// channel, each its own (empty where it cannot).
std::string LibraryData(const std::string& path, int encoding, int channels, long frames)
{
    const std::string bytes = Testing::LibraryWave(path, encoding, channels, frames, 0.011);
    const size_t data = bytes.find("data", 12);
    if (data == std::string::npos || bytes.size() < data + 8)
        return std::string();
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | static_cast<uint8_t>(bytes[data + 4 + static_cast<size_t>(i)]);
    return bytes.substr(data + 8, size);
}

// The frames and length a reading is expected to end with.
struct SExpected
{
    long long frames; // -1: as many as the library reads
    bool cut;
    long long length; // said once read (-1: the frames read)
};

// Reads the bytes each way in, every block given, against the library's reading of the
// reference bytes as a file.
void ExpectEveryWayIn(const Zephal::Testing::CTempFolder& folder, const std::string& bytes,
                      const std::string& reference, const SExpected& expected,
                      std::initializer_list<int> blocks)
{
    ASSERT_TRUE(folder.WriteFile("reference.wav", reference));
    for (EWayIn way : {EWayIn::kFile, EWayIn::kFifo, EWayIn::kPipe})
        for (int block : blocks)
        {
            SCOPED_TRACE(std::string("through ") + Testing::WayInName(way) + ", block " +
                         std::to_string(block));
            CWayIn in(way == EWayIn::kFile ? folder.Join("input.wav") : folder.Join("input.fifo"),
                      bytes, way);
            ASSERT_TRUE(in.IsValid());
            const SInputEnd end =
                Testing::CompareWithLibrary(folder.Join("reference.wav"), in.Path(), block);
            EXPECT_TRUE(end.opened);
            EXPECT_TRUE(end.libraryOpened);
            EXPECT_EQ("", end.difference);
            if (expected.frames >= 0)
            {
                EXPECT_EQ(expected.frames, end.frames);
            }
            EXPECT_EQ(expected.cut, end.cut) << end.cutReason;
            EXPECT_TRUE(end.lengthKnown);
            EXPECT_EQ(expected.length >= 0 ? expected.length : end.frames, end.length);
        }
}

// Each writer's mark, in each format it writes (its trailer after the data too), is a length
// not known: every frame is read, as the library reads the same bytes of a length not known,
// and nothing is cut. The same headers declaring a real length (two frames short of the mark:
// one short of 0x80000000 in 8-bit mono is 0x7FFFFFFF), whose data stops short of it, are cut
// and say that length.
TEST(InputPipeWritersTest, WritersMarksAreLengthsNotKnown)
{
    Zephal::Testing::CTempFolder folder("plughost-writers");
    ASSERT_TRUE(folder.IsValid());
    for (const Testing::SPipeWriterHeader& writer : Testing::PipeWriterHeaders())
    {
        SCOPED_TRACE(writer.name);
        const std::string data =
            LibraryData(folder.Join("written.wav"), writer.encoding, writer.channels, 3001);
        ASSERT_FALSE(data.empty());
        const std::string bytes = writer.header + data + writer.trailer;
        std::string unknown = bytes;
        PutLittleEndian(unknown, writer.header.size() - 4, 0xFFFFFFFFu);
        ASSERT_NO_FATAL_FAILURE(ExpectEveryWayIn(folder, bytes, unknown, {-1, false, -1}, {512}));
        if (HasFailure())
            return;
        const long long frameBytes = static_cast<long long>(data.size() / 3001);
        const uint32_t real = static_cast<uint32_t>((writer.mark / frameBytes - 2) * frameBytes);
        std::string declared = bytes;
        PutLittleEndian(declared, writer.header.size() - 4, real);
        SCOPED_TRACE("declaring " + std::to_string(real) + " bytes");
        ASSERT_NO_FATAL_FAILURE(
            ExpectEveryWayIn(folder, declared, declared, {-1, true, real / frameBytes}, {512}));
        if (HasFailure())
            return;
    }
}

// RF64 as ffmpeg writes it to a pipe, its ds64 sizes 0 and its data chunk's size 0xFFFFFFFF, is
// read to its data's end as a file and through a pipe, as the RIFF/WAVE header it would be
// (the ds64 chunk JUNK) of a length not known; followed by a chunk, it is an empty data chunk
// as a data size of 0 is. An RF64 input whose ds64 chunk declares its data is read as the library
// reads its file, through a pipe too.
TEST(InputPipeWritersTest, RF64OfSizesLeftZero)
{
    Zephal::Testing::CTempFolder folder("plughost-rf64-zero");
    ASSERT_TRUE(folder.IsValid());
    const std::string header = Testing::PipeRF64Header();
    const std::string data = LibraryData(folder.Join("written.wav"), SF_FORMAT_PCM_16, 2, 5003);
    ASSERT_FALSE(data.empty());
    std::string riff = header;
    riff.replace(0, 4, "RIFF");
    riff.replace(12, 4, "JUNK");
    {
        SCOPED_TRACE("audio");
        ASSERT_NO_FATAL_FAILURE(
            ExpectEveryWayIn(folder, header + data, riff + data, {5003, false, -1}, {64, 4096}));
    }
    {
        SCOPED_TRACE("an empty data chunk, then a LIST chunk");
        const std::string list = Testing::FromHex("4C49535404000000494E464F");
        std::string empty = riff;
        PutLittleEndian(empty, empty.size() - 4, 0);
        ASSERT_NO_FATAL_FAILURE(
            ExpectEveryWayIn(folder, header + list, empty, {0, false, 0}, {512}));
    }
    // The library's own RF64 file: read as the library reads it, as a file and through a pipe.
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    const std::string path = folder.Join("library.rf64");
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, file);
    std::vector<short> samples(3000, 1000);
    EXPECT_EQ(3000, sf_writef_short(file, samples.data(), 3000));
    sf_close(file);
    const SInputEnd asFile = Testing::CompareWithLibrary(path, path, 512);
    EXPECT_TRUE(asFile.opened);
    EXPECT_EQ("", asFile.difference);
    EXPECT_EQ(3000, asFile.frames);
    CWayIn pipe(folder.Join("input.fifo"), Testing::ReadBytes(path), EWayIn::kPipe);
    ASSERT_TRUE(pipe.IsValid());
    const SInputEnd asStream = Testing::CompareWithLibrary(path, pipe.Path(), 512);
    EXPECT_TRUE(asStream.opened);
    EXPECT_EQ("", asStream.difference);
    EXPECT_EQ(3000, asStream.frames);
    EXPECT_FALSE(asStream.cut);
}

// A stream the library takes in whole as it opens (3 frames of 8-bit mono) is read to its end
// at every block, through a pipe as in a file: of a length not known, and declaring 2 bytes
// more than come (cut where the file is).
TEST(InputPipeWritersTest, AStreamTakenInWhileOpening)
{
    Zephal::Testing::CTempFolder folder("plughost-tiny");
    ASSERT_TRUE(folder.IsValid());
    const std::string header = Testing::FromHex("52494646FFFFFFFF57415645666D7420"
                                                "100000000100010044AC000044AC0000"
                                                "0100080064617461FFFFFFFF");
    const std::string frames("\x10\xA0\xF0", 3);
    {
        SCOPED_TRACE("of a length not known");
        ASSERT_NO_FATAL_FAILURE(ExpectEveryWayIn(folder, header + frames, header + frames,
                                                 {3, false, -1}, {1, 2, 3, 4}));
    }
    {
        SCOPED_TRACE("declaring 5 bytes");
        std::string declared = header + frames;
        PutLittleEndian(declared, header.size() - 4, 5);
        ASSERT_NO_FATAL_FAILURE(
            ExpectEveryWayIn(folder, declared, declared, {3, true, 5}, {1, 2, 3, 4}));
    }
}

} // namespace InputPipeWriters
