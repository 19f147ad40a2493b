// plughost's input of the containers other than WAV (AIFF, AIFC, AU, CAF, Wave64), made here
// byte by byte: the audio is found wherever it starts, and its samples are the file's; a
// length a writer left as not known is read to the end; a file that ends before its header or
// its declared data does is said cut, in every header form.

#include "Host/Input.h"
#include "Host/WaveReading.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Named, not anonymous: the test files are compiled in batches, whose helpers' names may meet.
namespace ContainerInput
{

// The source's 16-bit samples (mono): each frame its own value, none silent.
int16_t Sample(long frame)
{
    return static_cast<int16_t>((frame * 7919) % 30000 - 15001);
}

std::string Number(unsigned long long value, int count, bool big)
{
    std::string bytes(static_cast<size_t>(count), '\0');
    for (int i = 0; i < count; ++i)
        bytes[static_cast<size_t>(big ? count - 1 - i : i)] =
            static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The frames given of the source, as samples of the bytes given (1: mu-law, of no source).
std::string Samples(long frames, bool big, int sampleBytes = 2)
{
    std::string bytes;
    for (long f = 0; f < frames; ++f)
        bytes += sampleBytes == 1 ? std::string(1, static_cast<char>(f & 0x7F))
                                  : Number(static_cast<uint16_t>(Sample(f)), 2, big);
    return bytes;
}

// Text, as taggers write it (cover art, notes): read as samples, it is no silence.
std::string Filler(size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += "cover art, as a tagger writes it; ";
    return text.substr(0, bytes);
}

// A file made here: its bytes, where its audio starts, and a frame's bytes.
struct SMade
{
    std::string bytes;
    size_t start = 0;
    int frameBytes = 2;
};

// The header forms: each 16-bit mono at 44.1 kHz (AIFC also mu-law), with a chunk of the bytes
// given before the audio (AU: an annotation that long), then the empty chunks given, declaring
// the data given (-1: the frames' own bytes).
enum class EForm
{
    kAiff,
    kAifc,
    kAifcUlaw,
    kAu,
    kAuLittle,
    kCaf,
    kWave64,
};

const char* FormName(EForm form)
{
    switch (form)
    {
    case EForm::kAiff:
        return "AIFF";
    case EForm::kAifc:
        return "AIFC";
    case EForm::kAifcUlaw:
        return "AIFC mu-law";
    case EForm::kAu:
        return "AU .snd";
    case EForm::kAuLittle:
        return "AU dns.";
    case EForm::kCaf:
        return "CAF";
    case EForm::kWave64:
        return "Wave64";
    }
    return "";
}

const std::string kW64Suffix = std::string("\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A", 12);
const std::string kW64Riff =
    std::string("riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00", 16);

SMade Make(EForm form, long frames, size_t before, long long declared = -1, int empty = 0)
{
    SMade made;
    const bool ulaw = form == EForm::kAifcUlaw;
    made.frameBytes = ulaw ? 1 : 2;
    const bool little = form == EForm::kAuLittle || form == EForm::kWave64;
    const std::string audio = Samples(frames, !little, made.frameBytes);
    const unsigned long long size =
        declared >= 0 ? static_cast<unsigned long long>(declared) : audio.size();
    std::string head;
    switch (form)
    {
    case EForm::kAiff:
    case EForm::kAifc:
    case EForm::kAifcUlaw:
    {
        const bool aifc = form != EForm::kAiff;
        std::string comm = Number(1, 2, true) + Number(static_cast<uint32_t>(frames), 4, true) +
                           Number(16, 2, true) +
                           std::string("\x40\x0E\xAC\x44\x00\x00\x00\x00\x00\x00", 10);
        if (aifc)
            comm += std::string(ulaw ? "ulaw" : "NONE") + std::string("\x04name\x00", 6);
        head = std::string(aifc ? "AIFC" : "AIFF");
        if (aifc)
            head += "FVER" + Number(4, 4, true) + "\xA2\x80\x51\x40";
        head += "COMM" + Number(comm.size(), 4, true) + comm;
        if (before > 0)
            head +=
                "ID3 " + Number(before, 4, true) + Filler(before) + std::string(before & 1, '\0');
        for (int i = 0; i < empty; ++i)
            head += "FLLR" + Number(0, 4, true);
        head += "SSND" + Number(size + 8, 4, true) + std::string(8, '\0');
        head = "FORM" + Number(head.size() + audio.size(), 4, true) + head;
        break;
    }
    case EForm::kAu:
    case EForm::kAuLittle:
        head = std::string(little ? "dns." : ".snd") + Number(24 + before, 4, !little) +
               Number(size, 4, !little) + Number(3, 4, !little) + Number(44100, 4, !little) +
               Number(1, 4, !little) + Filler(before);
        break;
    case EForm::kCaf:
        head = std::string("caff\0\1\0\0", 8) + "desc" + Number(32, 8, true) +
               std::string("\x40\xE5\x88\x80\0\0\0\0", 8) + "lpcm" + Number(0, 4, true) +
               Number(2, 4, true) + Number(1, 4, true) + Number(1, 4, true) + Number(16, 4, true);
        // sox's free space, then a chunk of text.
        if (before > 0)
            head += "free" + Number(4016, 8, true) + std::string(4016, '\0') + "uuid" +
                    Number(before, 8, true) + Filler(before);
        for (int i = 0; i < empty; ++i)
            head += "free" + Number(0, 8, true);
        head += "data" + Number(size + 4, 8, true) + Number(0, 4, true);
        break;
    case EForm::kWave64:
    {
        const std::string fmt = Number(1, 2, false) + Number(1, 2, false) +
                                Number(44100, 4, false) + Number(88200, 4, false) +
                                Number(2, 2, false) + Number(16, 2, false);
        head = std::string("wave") + kW64Suffix + "fmt " + kW64Suffix +
               Number(24 + fmt.size(), 8, false) + fmt;
        if (before > 0)
        {
            const size_t padded = (before + 7) & ~size_t(7);
            head += "junk" + kW64Suffix + Number(24 + before, 8, false) + Filler(before) +
                    std::string(padded - before, '\0');
        }
        for (int i = 0; i < empty; ++i)
            head += "junk" + kW64Suffix + Number(24, 8, false);
        head += "data" + kW64Suffix + Number(24 + size, 8, false);
        head = kW64Riff + Number(24 + head.size() + audio.size(), 8, false) + head;
        break;
    }
    }
    made.start = head.size();
    made.bytes = head + audio;
    return made;
}

// What CInput made of an input: whether it opened (said: what it wrote on its standard error),
// the length it announced, the frames it read (the first channel's) and whether it was cut.
struct SRead
{
    bool opened = false;
    std::string said;
    long long declared = -1;
    std::vector<float> frames;
    bool cut = false;
};

// The input at the path; its frames read where asked.
SRead ReadPath(const Zephal::Testing::CTempFolder& folder, const std::string& path,
               bool readFrames = true)
{
    SRead read;
    PlugHost::SOptions options;
    options.input = path;
    PlugHost::CInput input;
    // Its standard error, kept in a file while it opens.
    const std::string saidPath = folder.Join("said.txt");
    std::fflush(stderr);
    const int kept = dup(2);
    const int said = open(saidPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(said, 2);
    read.opened = input.Open(options, 0);
    std::fflush(stderr);
    dup2(kept, 2);
    close(kept);
    close(said);
    std::stringstream text;
    text << std::ifstream(saidPath).rdbuf();
    read.said = text.str();
    if (!read.opened)
        return read;
    read.declared = input.Frames();
    if (!readFrames)
        return read;
    std::vector<std::vector<float>> blocks(static_cast<size_t>(input.Channels()),
                                           std::vector<float>(512));
    for (int32_t n; (n = input.Read(blocks, 512)) > 0;)
        read.frames.insert(read.frames.end(), blocks[0].begin(), blocks[0].begin() + n);
    read.cut = input.IsCut();
    return read;
}

SRead ReadInput(const Zephal::Testing::CTempFolder& folder, const std::string& bytes,
                Testing::EWayIn way = Testing::EWayIn::kFile)
{
    Testing::CWayIn in(folder.Join("input"), bytes, way);
    return ReadPath(folder, in.Path());
}

// The first frame whose sample is not the source's (the frames' count where all are).
size_t FirstOtherSample(const std::vector<float>& frames)
{
    for (size_t f = 0; f < frames.size(); ++f)
        if (std::lround(frames[f] * 32768.0f) != Sample(static_cast<long>(f)))
            return f;
    return frames.size();
}

} // namespace ContainerInput

namespace
{

using namespace ContainerInput;

// Wherever the audio starts, past chunks of any size (cover art before an AIFF's SSND, free
// space and text before a CAF's data, an AU's annotation), the frames read are the source's, whole
// or cut short; a cut file says so. Through a pipe another format than WAV is refused.
TEST(ContainerInputTest, AudioAfterChunksOfAnySizeIsTheFiles)
{
    Zephal::Testing::CTempFolder folder("plughost-container-chunks");
    ASSERT_TRUE(folder.IsValid());
    const long kFrames = 4000;
    for (EForm form :
         {EForm::kAiff, EForm::kAifc, EForm::kAu, EForm::kAuLittle, EForm::kCaf, EForm::kWave64})
        for (size_t before :
             {size_t(0), size_t(30000), size_t(60000), size_t(600000), size_t(2) << 20})
            for (long cutBytes : {0l, 1000l})
            {
                SCOPED_TRACE(std::string(FormName(form)) + ", " + std::to_string(before) +
                             " bytes before the audio, " + std::to_string(cutBytes) + " bytes cut");
                const SMade made = Make(form, kFrames, before);
                const SRead read =
                    ReadInput(folder, made.bytes.substr(0, made.bytes.size() -
                                                               static_cast<size_t>(cutBytes)));
                EXPECT_TRUE(read.opened) << read.said;
                if (!read.opened)
                    continue;
                EXPECT_EQ(kFrames, read.declared);
                EXPECT_EQ(static_cast<size_t>(kFrames - cutBytes / 2), read.frames.size());
                EXPECT_EQ(read.frames.size(), FirstOtherSample(read.frames));
                EXPECT_EQ(cutBytes > 0, read.cut);
            }
    for (EForm form : {EForm::kAiff, EForm::kAu, EForm::kCaf, EForm::kWave64})
    {
        SCOPED_TRACE(std::string(FormName(form)) + " through a pipe");
        const SRead read = ReadInput(folder, Make(form, kFrames, 0).bytes, Testing::EWayIn::kPipe);
        EXPECT_FALSE(read.opened);
        EXPECT_NE(std::string::npos, read.said.find("a pipe is read only as WAV")) << read.said;
    }
}

// The headers writers leave where they cannot go back to write the real size (each written to
// a pipe, then kept in a file) are read to the end, whole, as the source's samples: sox's AIFF
// and AIFC marks, ffmpeg's AIFF sizes of 0, the AU size of 0xFFFFFFFF, ffmpeg's Wave64 mark, and
// the CAF and Wave64 headers sox writes again (through the sound-file library), with a copy at
// the end that is no audio.
TEST(ContainerInputTest, WritersMarksAreReadToTheEnd)
{
    Zephal::Testing::CTempFolder folder("plughost-container-marks");
    ASSERT_TRUE(folder.IsValid());
    const long kFrames = 3000;
    const std::string audio = Samples(kFrames, true);
    const std::string little = Samples(kFrames, false);
    const std::string rate80 = std::string("\x40\x0E\xAC\x44\x00\x00\x00\x00\x00\x00", 10);
    const std::string comt = "COMT" + Number(26, 4, true) +
                             std::string("\x00\x01\xE7\x48\x27\xBD\x00\x00\x00\x10", 10) +
                             "Processed by SoX";
    const std::string soxComm = "COMM" + Number(18, 4, true) + Number(1, 2, true) +
                                Number(0x3F800000, 4, true) + Number(16, 2, true) + rate80;
    const std::string soxAifcComm = "COMM" + Number(38, 4, true) + Number(1, 2, true) +
                                    Number(0x3F800000, 4, true) + Number(16, 2, true) + rate80 +
                                    "NONE" + std::string("\x0Enot compressed\0", 16);
    const std::string ssndMark = "SSND" + Number(0x7F000008, 4, true) + std::string(8, '\0');
    const std::string ffComm = "COMM" + Number(18, 4, true) + Number(1, 2, true) +
                               Number(0, 4, true) + Number(16, 2, true) + rate80;
    // sox's CAF: a header of 4096 bytes (free space before an empty data chunk), twice, the
    // audio, the header again with the data's real size.
    auto soxCaf = [](unsigned long long dataSize)
    {
        std::string head = std::string("caff\0\1\0\0", 8) + "desc" + Number(32, 8, true) +
                           std::string("\x40\xE5\x88\x80\0\0\0\0", 8) + "lpcm" +
                           Number(0, 4, true) + Number(2, 4, true) + Number(1, 4, true) +
                           Number(1, 4, true) + Number(16, 4, true);
        head += "free" + Number(4096 - head.size() - 12 - 16, 8, true);
        head += std::string(4096 - 16 - head.size(), '\0');
        return head + "data" + Number(dataSize, 8, true) + Number(0, 4, true);
    };
    // sox's Wave64: a header whose data chunk is of 23 bytes, one of 24, the audio, and one of
    // a size of -80.
    auto soxW64 = [](unsigned long long dataSize)
    {
        return kW64Riff + Number(0, 8, false) + "wave" + kW64Suffix + "fmt " + kW64Suffix +
               Number(40, 8, false) + Number(1, 2, false) + Number(1, 2, false) +
               Number(44100, 4, false) + Number(88200, 4, false) + Number(2, 2, false) +
               Number(16, 2, false) + "data" + kW64Suffix + Number(dataSize, 8, false);
    };
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    const SCase cases[] = {
        {"sox -t aiff",
         "FORM" + Number(0x7F000050, 4, true) + "AIFF" + comt + soxComm + ssndMark + audio},
        {"sox -t aifc", "FORM" + Number(0x7F00004E, 4, true) + "AIFC" + "FVER" +
                            Number(4, 4, true) + "\xA2\x80\x51\x40" + soxAifcComm + ssndMark +
                            audio},
        {"ffmpeg -f aiff", "FORM" + Number(0, 4, true) + "AIFF" + ffComm + "SSND" +
                               Number(0, 4, true) + std::string(8, '\0') + audio},
        {"sox -t au", ".snd" + Number(44, 4, true) + Number(0xFFFFFFFF, 4, true) +
                          Number(3, 4, true) + Number(44100, 4, true) + Number(1, 4, true) +
                          "Processed by SoX" + std::string(4, '\0') + audio},
        {"ffmpeg -f w64",
         kW64Riff + Number(~0ull, 8, false) + soxW64(0x7FFFFFFFFFFFFFFFull).substr(24) + little},
        {"sox -t caf", soxCaf(4) + soxCaf(4) + audio + soxCaf(4 + audio.size())},
        {"sox -t w64", soxW64(23) + soxW64(24) + little + soxW64(0xFFFFFFFFFFFFFFB0ull)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SRead read = ReadInput(folder, c.bytes);
        EXPECT_TRUE(read.opened) << read.said;
        if (!read.opened)
            continue;
        EXPECT_EQ(kFrames, read.declared);
        EXPECT_EQ(static_cast<size_t>(kFrames), read.frames.size());
        EXPECT_EQ(read.frames.size(), FirstOtherSample(read.frames));
        EXPECT_FALSE(read.cut);
    }
}

// A file that ends anywhere before its audio starts, or before its declared data ends, is said
// cut in every header form: refused where its header ends before its audio, said cut where it
// opens.
TEST(ContainerInputTest, EveryCutIsSaid)
{
    Zephal::Testing::CTempFolder folder("plughost-container-cuts");
    ASSERT_TRUE(folder.IsValid());
    const long kFrames = 400;
    for (EForm form : {EForm::kAiff, EForm::kAifc, EForm::kAifcUlaw, EForm::kAu, EForm::kAuLittle,
                       EForm::kCaf, EForm::kWave64})
    {
        const SMade made = Make(form, kFrames, 0);
        std::vector<size_t> cuts;
        for (size_t at = 1; at <= made.start + 2; ++at)
            cuts.push_back(at);
        cuts.push_back(made.bytes.size() - 1);
        for (size_t at : cuts)
        {
            SCOPED_TRACE(std::string(FormName(form)) + " cut at " + std::to_string(at));
            const SRead read = ReadInput(folder, made.bytes.substr(0, at));
            if (!read.opened)
            {
                // Once its first bytes say what it is, it is said to end before its audio.
                if (at >= 16)
                {
                    EXPECT_NE(std::string::npos,
                              read.said.find("header ends before its audio data"))
                        << read.said;
                }
                EXPECT_LT(at, made.start) << read.said;
                continue;
            }
            EXPECT_GE(at, made.start);
            EXPECT_EQ(kFrames, read.declared);
            EXPECT_EQ((at - made.start) / static_cast<size_t>(made.frameBytes), read.frames.size());
            EXPECT_TRUE(read.cut);
        }
    }
}

// The chunks of a header are walked as far as the page's bound and no further, in every walk of
// chunks: a file whose audio is its 4096th chunk is read, one whose audio is its 4097th is
// refused, said so. An AIFF whose audio is its first chunk and whose format chunk (COMM)
// follows it is refused for its format chunk, not its audio, where that comes past the bound.
TEST(ContainerInputTest, ChunksAreWalkedToTheBound)
{
    Zephal::Testing::CTempFolder folder("plughost-container-bound");
    ASSERT_TRUE(folder.IsValid());
    const long kFrames = 100;
    const int kBound = 4096;
    const std::string kNoAudio = "header has no audio data within its first 4096 chunks";
    const std::string kNoFormat = "header has no format (COMM) chunk within its first 4096 chunks";
    struct SCase
    {
        std::string name;
        int chunk; // the chunk (from 1) that is the audio, or the AIFF's COMM after it
        std::string bytes;
    };
    std::vector<SCase> cases;
    // The chunks before the audio that say the format: AIFC's FVER and COMM, the others' one.
    const std::pair<EForm, int> forms[] = {
        {EForm::kAiff, 1}, {EForm::kAifc, 2}, {EForm::kCaf, 1}, {EForm::kWave64, 1}};
    for (const auto& [form, formatChunks] : forms)
        for (int chunk : {kBound - 1, kBound, kBound + 1})
            cases.push_back({FormName(form), chunk,
                             Make(form, kFrames, 0, -1, chunk - 1 - formatChunks).bytes});
    const std::string audio = Samples(kFrames, true);
    const std::string comm = "COMM" + Number(18, 4, true) + Number(1, 2, true) +
                             Number(kFrames, 4, true) + Number(16, 2, true) +
                             std::string("\x40\x0E\xAC\x44\x00\x00\x00\x00\x00\x00", 10);
    for (int chunk : {kBound - 1, kBound, kBound + 1})
    {
        std::string chunks =
            "SSND" + Number(8 + audio.size(), 4, true) + std::string(8, '\0') + audio;
        for (int i = 2; i < chunk; ++i)
            chunks += "FLLR" + Number(0, 4, true);
        chunks += comm;
        cases.push_back({"AIFF, its COMM after its audio", chunk,
                         "FORM" + Number(4 + chunks.size(), 4, true) + "AIFF" + chunks});
    }
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name + ", its chunk " + std::to_string(c.chunk));
        const SRead read = ReadInput(folder, c.bytes);
        if (c.chunk > kBound)
        {
            EXPECT_FALSE(read.opened);
            const std::string& reason =
                c.name.find("COMM") != std::string::npos ? kNoFormat : kNoAudio;
            EXPECT_NE(std::string::npos, read.said.find(reason)) << read.said;
            continue;
        }
        EXPECT_TRUE(read.opened) << read.said;
        EXPECT_EQ(static_cast<size_t>(kFrames), read.frames.size());
        EXPECT_EQ(read.frames.size(), FirstOtherSample(read.frames));
        EXPECT_FALSE(read.cut);
    }
}

// A file of the header given, then a hole of the data's bytes (no disk spent on them), then
// the bytes after the data; whether it was written whole.
bool WriteSparse(const std::string& path, const std::string& head, long long data,
                 const std::string& after)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const off_t end = static_cast<off_t>(head.size()) + static_cast<off_t>(data);
    const bool whole =
        pwrite(file, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
        ftruncate(file, end) == 0 &&
        pwrite(file, after.data(), after.size(), end) == static_cast<ssize_t>(after.size());
    return close(file) == 0 && whole;
}

// sox's AIFF mark of a length not known (a data size of 0x7F000000 made whole frames) is one
// only where it can be: in a file where chunks follow that much data to the file's end (after
// the padding byte of an odd size, or without it), the size is the data's own and the chunks
// are no audio; where other bytes follow it, the audio goes on to the file's end. The files of
// 2 GiB are sparse, and only their length is asked.
TEST(ContainerInputTest, AMarkFollowedByChunksIsTheDatasSize)
{
    Zephal::Testing::CTempFolder folder("plughost-container-mark-sized");
    ASSERT_TRUE(folder.IsValid());
    const std::string id3 = "ID3 " + Number(8, 4, true) + std::string("ID3\x04\0\0\0\0", 8);
    struct SCase
    {
        const char* name;
        int channels;
        int bits;
        std::string after; // the bytes after the data (its padding byte included)
        bool sized;        // whether the mark is the data's size
    };
    const SCase cases[] = {
        {"16-bit stereo, an ID3 chunk after it", 2, 16, id3, true},
        {"24-bit mono (an odd size), its padding byte and an ID3 chunk", 1, 24,
         std::string(1, '\0') + id3, true},
        {"24-bit mono, an ID3 chunk with no padding byte before it", 1, 24, id3, true},
        {"16-bit stereo, audio after it", 2, 16, std::string("\x01\x80\x02\x81", 4), false},
        {"16-bit stereo, an ID3 chunk cut short after it", 2, 16, id3.substr(0, 12), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const long long frameBytes = c.channels * c.bits / 8;
        const long long declared = 0x7F000000ll - 0x7F000000ll % frameBytes;
        const std::string comm = "COMM" + Number(18, 4, true) + Number(c.channels, 2, true) +
                                 Number(declared / frameBytes, 4, true) + Number(c.bits, 2, true) +
                                 std::string("\x40\x0E\xAC\x44\x00\x00\x00\x00\x00\x00", 10);
        const std::string head = "FORM" + Number(0x7F000050, 4, true) + "AIFF" + comm + "SSND" +
                                 Number(8 + declared, 4, true) + std::string(8, '\0');
        const std::string path = folder.Join("sparse.aiff");
        ASSERT_TRUE(WriteSparse(path, head, declared, c.after));
        const SRead read = ReadPath(folder, path, false);
        EXPECT_TRUE(read.opened) << read.said;
        const long long audio = declared + (c.sized ? 0 : static_cast<long long>(c.after.size()));
        EXPECT_EQ(audio / frameBytes, read.declared);
        unlink(path.c_str());
    }
}

// The WAV forms' mark of 24-bit mono is odd (0x7FFFEFFF): the chunks that follow it start after
// its padding byte, or right after it where the writer left that out.
TEST(ContainerInputTest, AnOddWaveMarkFollowedByChunksIsTheDatasSize)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-mark-sized");
    ASSERT_TRUE(folder.IsValid());
    const uint32_t mark = 0x7FFFEFFF; // 0x7FFFF000 in whole 3-byte frames
    for (const bool big : {false, true})
    {
        const std::string id3 = "id3 " + Number(8, 4, big) + std::string("ID3\x04\0\0\0\0", 8);
        struct SCase
        {
            const char* name;
            std::string after; // the bytes after the data (its padding byte included)
            bool sized;        // whether the mark is the data's size
        };
        const SCase cases[] = {
            {"its padding byte and an id3 chunk", std::string(1, '\0') + id3, true},
            {"an id3 chunk with no padding byte before it", id3, true},
            {"audio after it", std::string("\x01\x80\x02\x81", 4), false},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(big ? "RIFX: " : "RIFF: ") + c.name);
            const std::string format = "fmt " + Number(16, 4, big) + Number(1, 2, big) +
                                       Number(1, 2, big) + Number(44100, 4, big) +
                                       Number(3 * 44100, 4, big) + Number(3, 2, big) +
                                       Number(24, 2, big);
            const std::string head = std::string(big ? "RIFX" : "RIFF") +
                                     Number(0xFFFFFFFFu, 4, big) + "WAVE" + format + "data" +
                                     Number(mark, 4, big);
            const std::string path = folder.Join("sparse.wav");
            ASSERT_TRUE(WriteSparse(path, head, mark, c.after));
            const SRead read = ReadPath(folder, path, false);
            EXPECT_TRUE(read.opened) << read.said;
            if (c.sized)
                EXPECT_EQ(mark / 3, read.declared);
            else
                EXPECT_NE(mark / 3, read.declared);
            unlink(path.c_str());
        }
    }
}

} // namespace
